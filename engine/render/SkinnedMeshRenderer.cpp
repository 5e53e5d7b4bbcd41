/*
 * Mixes the mesh's blend shapes into a plain mesh, using weights kept per renderer. DrawnMesh
 * hands out the shared mesh itself while all weights are 0 or it has no shapes, and otherwise a
 * cached mesh that BakeMesh refills when stale. SetBlendShapeWeight marks that cache stale only
 * when a value really changes.
 */
#include "engine/render/SkinnedMeshRenderer.h"

#include <algorithm>

namespace engine {

void SkinnedMeshRenderer::SetBlendShapeWeight(int index, float weight)
{
    if (index < 0) {
        return;
    }
    // The list grows on demand with zeros in the gap: setting index 3 on an empty list leaves four
    // weights.
    if (static_cast<size_t>(index) >= _weights.size()) {
        _weights.resize(static_cast<size_t>(index) + 1, 0.0f);
    }
    if (_weights[static_cast<size_t>(index)] != weight) {
        _weights[static_cast<size_t>(index)] = weight;
        _weightsChanged = true;
    }
}

float SkinnedMeshRenderer::GetBlendShapeWeight(int index) const
{
    return index >= 0 && static_cast<size_t>(index) < _weights.size() ? _weights[static_cast<size_t>(index)] : 0.0f;
}

void SkinnedMeshRenderer::BakeMesh(Mesh& out) const
{
    if (!sharedMesh) {
        out.Clear();
        return;
    }
    const Mesh& src = *sharedMesh;
    std::vector<Vector3> positions = src.Vertices();
    std::vector<Vector3> normals = src.Normals();
    bool bentNormals = false;
    for (int s = 0; s < src.BlendShapeCount(); ++s) {
        // Weight 50 adds half of each offset and 150 adds one and a half times it.
        float w = GetBlendShapeWeight(s) / 100.0f;
        if (w == 0) {
            continue;
        }
        const auto& dv = src.BlendShapeVertices(s);
        for (size_t i = 0; i < positions.size(); ++i) {
            positions[i] += dv[i] * w;
        }
        const auto& dn = src.BlendShapeNormals(s);
        if (!dn.empty() && !normals.empty()) {
            for (size_t i = 0; i < normals.size(); ++i) {
                normals[i] += dn[i] * w;
            }
            bentNormals = true;
        }
    }
    // Added offsets change a normal's length, so the normals return to unit length once, after all
    // shapes are in.
    if (bentNormals) {
        for (Vector3& n : normals) {
            n = n.Normalized();
        }
    }
    // `out` must not be sharedMesh itself, because src is still read below for its colours,
    // texture coordinates and triangles.
    out.Clear();
    out.name = src.name;
    out.SetVertices(std::move(positions));
    out.SetNormals(std::move(normals));
    out.SetColors(src.Colors());
    out.SetUV(src.UV());
    out.SetSubMeshCount(src.SubMeshCount());
    for (int s = 0; s < src.SubMeshCount(); ++s) {
        out.SetTriangles(src.GetTriangles(s), s);
    }
    out.RecalculateBounds();
}

std::shared_ptr<const Mesh> SkinnedMeshRenderer::DrawnMesh() const
{
    if (!sharedMesh) {
        return nullptr;
    }
    bool anyWeight = std::any_of(_weights.begin(), _weights.end(), [](float w) { return w != 0; });
    if (!anyWeight || sharedMesh->BlendShapeCount() == 0) {
        return sharedMesh;
    }
    // Re-bake only when the mesh or the weights changed since the last bake.
    if (!_baked || _weightsChanged || _bakedMeshId != sharedMesh->Id() || _bakedMeshVersion != sharedMesh->Version()) {
        // One Mesh object is reused for each bake, so a pointer returned earlier shows the new
        // shape as well.
        if (!_baked) {
            _baked = std::make_shared<Mesh>();
        }
        BakeMesh(*_baked);
        // Both are needed: the id tells another mesh apart, the version an edit of the same one.
        _bakedMeshId = sharedMesh->Id();
        _bakedMeshVersion = sharedMesh->Version();
        _weightsChanged = false;
    }
    return _baked;
}

} // namespace engine
