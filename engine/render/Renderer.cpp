/*
 * Keeps the list of enabled renderers and works out materials, bounds and world matrices for them.
 * OnEnable and OnDisable maintain the list that AllEnabled exposes. WorldBounds asks the subclass
 * for its mesh through DrawnMesh and moves that mesh's box by the world matrix, which is cached
 * against the transform's version.
 */
#include "engine/render/Renderer.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"

namespace engine {

namespace {
std::vector<Renderer*>& Enabled()
{
    static std::vector<Renderer*> renderers;
    return renderers;
}
} // namespace

Matrix4x4 LocalToWorldMatrix(const Transform* t)
{
    Matrix4x4 m = Matrix4x4::TRS(t->LocalPosition(), t->LocalRotation(), t->LocalScale());
    // Ancestors multiply from the left: for C under P under R the result is R * P * C.
    for (const Transform* p = t->Parent(); p; p = p->Parent()) {
        m = Matrix4x4::TRS(p->LocalPosition(), p->LocalRotation(), p->LocalScale()) * m;
    }
    return m;
}

void Renderer::SetSharedMaterial(std::shared_ptr<Material> material)
{
    if (_materials.empty()) {
        _materials.push_back(std::move(material));
    } else {
        _materials[0] = std::move(material);
    }
}

std::shared_ptr<Material> Renderer::InstanceMaterial()
{
    if (_materials.empty() || !_materials[0]) {
        return nullptr;
    }
    // A copy stays ours until someone puts another material in its place.
    if (_instanceOf && _materials[0] == _instanceOf) {
        return _materials[0];
    }
    auto copy = _materials[0]->Clone();
    copy->name += " (Instance)";
    _materials[0] = copy;
    _instanceOf = copy;
    return copy;
}

Bounds Renderer::LocalBounds() const
{
    auto mesh = DrawnMesh();
    return mesh ? mesh->bounds : Bounds{};
}

Bounds Renderer::WorldBounds() const
{
    auto mesh = DrawnMesh();
    if (!mesh) {
        return Bounds{transform->Position(), Vector3::Zero()};
    }
    return mesh->bounds.Transformed(LocalToWorldMatrix());
}

Matrix4x4 Renderer::LocalToWorldMatrix() const
{
    uint64_t v = transform->Version();
    // The matrix depends on the whole parent chain, so Version() has to change when an ancestor
    // moves too.
    if (v != _matrixVersion) {
        _matrix = engine::LocalToWorldMatrix(transform);
        _matrixVersion = v;
    }
    return _matrix;
}

const std::vector<Renderer*>& Renderer::AllEnabled()
{
    return Enabled();
}

void Renderer::OnEnable()
{
    auto& all = Enabled();
    // Inserting at the sorted place keeps InstanceId order however often a renderer is switched
    // off and on.
    auto at = std::lower_bound(all.begin(), all.end(), this,
                               [](const Renderer* a, const Renderer* b) { return a->InstanceId() < b->InstanceId(); });
    all.insert(at, this);
}

void Renderer::OnDisable()
{
    // AllEnabled() returns this same vector, so enabling or disabling a renderer while looping
    // over it can invalidate the loop's iterators.
    auto& all = Enabled();
    all.erase(std::remove(all.begin(), all.end(), this), all.end());
}

} // namespace engine
