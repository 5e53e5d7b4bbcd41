#pragma once
// Base of the components that draw a mesh: the materials (one per sub-mesh, shared between
// renderers and swappable per renderer), shadow flags and bounds in world space. Enabled
// renderers on active objects are what the render pass draws.
#include <memory>
#include <vector>

#include "engine/core/Component.h"
#include "engine/render/Bounds.h"
#include "engine/render/Material.h"
#include "engine/render/Matrix4x4.h"
#include "engine/render/Mesh.h"

namespace engine {

class Renderer : public Component {
public:
    bool castShadows = true;
    bool receiveShadows = true;

    const std::vector<std::shared_ptr<Material>>& SharedMaterials() const { return _materials; }
    void SetSharedMaterials(std::vector<std::shared_ptr<Material>> materials) { _materials = std::move(materials); }
    // The first material, or null.
    std::shared_ptr<Material> SharedMaterial() const { return _materials.empty() ? nullptr : _materials[0]; }
    // Replaces the first material (adds one when there is none).
    void SetSharedMaterial(std::shared_ptr<Material> material);
    // The first material as this renderer's own copy, made on the first call, so changing it
    // leaves the other renderers alone. Null when there is no material.
    std::shared_ptr<Material> InstanceMaterial();

    // The mesh drawn this frame (null draws nothing).
    virtual std::shared_ptr<const Mesh> DrawnMesh() const = 0;
    // The drawn mesh's bounds in its own coordinates; empty without a mesh.
    Bounds LocalBounds() const;
    // The axis-aligned box around the drawn mesh in the world.
    Bounds WorldBounds() const;
    Matrix4x4 LocalToWorldMatrix() const;

    // Enabled renderers on active objects, in creation order.
    static const std::vector<Renderer*>& AllEnabled();

    void OnEnable() override;
    void OnDisable() override;

private:
    std::vector<std::shared_ptr<Material>> _materials;
    std::shared_ptr<Material> _instanceOf; // the shared material InstanceMaterial() copied
    mutable Matrix4x4 _matrix;
    mutable uint64_t _matrixVersion = ~uint64_t{0};
};

// World matrix of a transform: the parent chain of translation, rotation and scale.
Matrix4x4 LocalToWorldMatrix(const Transform* transform);

} // namespace engine
