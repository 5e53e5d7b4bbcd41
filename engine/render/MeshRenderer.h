#pragma once
// Draws the mesh of the MeshFilter on the same object with its materials.
#include "engine/render/Renderer.h"

namespace engine {

class MeshFilter;

class MeshRenderer : public Renderer {
public:
    MeshRenderer() = default;
    explicit MeshRenderer(std::shared_ptr<Material> material) { SetSharedMaterial(std::move(material)); }

    std::shared_ptr<const Mesh> DrawnMesh() const override;
};

} // namespace engine
