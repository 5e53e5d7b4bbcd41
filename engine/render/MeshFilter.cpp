/*
 * Gives a filter a private mesh once; assigning another sharedMesh later makes the next
 * InstanceMesh call copy again.
 */
#include "engine/render/MeshFilter.h"

namespace engine {

std::shared_ptr<Mesh> MeshFilter::InstanceMesh()
{
    if (!sharedMesh) {
        return nullptr;
    }
    if (_instanceOf && sharedMesh == _instanceOf) {
        return sharedMesh;
    }
    auto copy = std::make_shared<Mesh>(*sharedMesh);
    copy->name += " (Instance)";
    sharedMesh = copy;
    _instanceOf = copy;
    return copy;
}

} // namespace engine
