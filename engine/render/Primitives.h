#pragma once
// Built-in meshes: unit cube, sphere, quad and cylinder, centred on the origin. Each call returns
// the same shared mesh, so every renderer using it batches together; copy it before changing it.
#include <memory>

#include "engine/render/Mesh.h"

namespace engine {

struct Primitives {
    // 1 × 1 × 1, hard edges.
    static std::shared_ptr<Mesh> Cube();
    // Diameter 1.
    static std::shared_ptr<Mesh> Sphere();
    // 1 × 1 in the xy plane, facing +z (towards the default camera).
    static std::shared_ptr<Mesh> Quad();
    // Diameter 1, height 2 along y, capped.
    static std::shared_ptr<Mesh> Cylinder();

    // Fresh meshes with a chosen resolution.
    static std::shared_ptr<Mesh> MakeSphere(int segments, int rings);
    static std::shared_ptr<Mesh> MakeCylinder(int segments);
};

} // namespace engine
