#pragma once
// A renderer of a deformable mesh: the mesh's blend shapes mixed by per-renderer weights. The
// current shape can be baked into a plain mesh (for measuring or for a static copy).
#include <memory>
#include <vector>

#include "engine/render/Renderer.h"

namespace engine {

class SkinnedMeshRenderer : public Renderer {
public:
    std::shared_ptr<Mesh> sharedMesh;

    // Weights run from 0 (shape off) to 100 (full offset); other values extrapolate.
    void SetBlendShapeWeight(int index, float weight);
    float GetBlendShapeWeight(int index) const;

    // Writes the current shape into `out`: positions and normals with the weighted blend
    // shapes applied, colours, texture coordinates and triangles copied, bounds recalculated.
    // Without a mesh, `out` is cleared.
    void BakeMesh(Mesh& out) const;

    std::shared_ptr<const Mesh> DrawnMesh() const override;

private:
    std::vector<float> _weights;
    mutable std::shared_ptr<Mesh> _baked;
    mutable uint64_t _bakedMeshId = 0;
    mutable uint64_t _bakedMeshVersion = 0;
    mutable bool _weightsChanged = true;
};

} // namespace engine
