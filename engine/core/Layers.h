#pragma once
// Named object layers (0..31) and layer masks. Physics filters raycasts and contacts by them.
#include <initializer_list>
#include <string>

namespace engine {

class LayerMask {
public:
    static constexpr int kAll = ~0;
    // Layer number of a name, or -1 when the name is not a layer.
    static int NameToLayer(const std::string& name);
    // Mask with the bits of the named layers; unknown names are skipped.
    static int GetMask(std::initializer_list<const char*> names);
};

} // namespace engine
