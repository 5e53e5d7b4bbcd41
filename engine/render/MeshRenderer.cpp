/*
 * Looks the filter up on each call, so a replaced mesh shows at once; null without object or
 * filter.
 */
#include "engine/render/MeshRenderer.h"

#include "engine/core/GameObject.h"
#include "engine/render/MeshFilter.h"

namespace engine {

std::shared_ptr<const Mesh> MeshRenderer::DrawnMesh() const
{
    MeshFilter* filter = gameObject ? gameObject->GetComponent<MeshFilter>() : nullptr;
    return filter ? filter->sharedMesh : nullptr;
}

} // namespace engine
