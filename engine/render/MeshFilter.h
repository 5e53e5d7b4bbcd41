#pragma once
// Holds the mesh that the MeshRenderer on the same object draws.
#include <memory>

#include "engine/core/Component.h"
#include "engine/render/Mesh.h"

namespace engine {

class MeshFilter : public Component {
public:
    std::shared_ptr<Mesh> sharedMesh;

    MeshFilter() = default;
    explicit MeshFilter(std::shared_ptr<Mesh> mesh) : sharedMesh(std::move(mesh)) {}

    // The mesh as this filter's own copy, made on the first call, so changing it leaves the
    // other filters alone. Null when there is no mesh.
    std::shared_ptr<Mesh> InstanceMesh();

private:
    std::shared_ptr<Mesh> _instanceOf;
};

} // namespace engine
