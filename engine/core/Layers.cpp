/*
 * Translates layer names into numbers and bit masks through one fixed table of 32 names.
 */
#include "engine/core/Layers.h"

#include <array>

namespace engine {

namespace {
// The engine's own layers; the game's named layers follow them.
std::array<std::string, 32>& Names()
{
    static std::array<std::string, 32> names = [] {
        std::array<std::string, 32> n{};
        n[0] = "Default";
        n[1] = "TransparentFX";
        n[2] = "Ignore Raycast";
        n[4] = "Water";
        n[5] = "UI";
        n[6] = "Platform";
        n[7] = "Box";
        n[8] = "Sphere";
        return n;
    }();
    return names;
}
} // namespace

int LayerMask::NameToLayer(const std::string& name)
{
    auto& names = Names();
    for (int i = 0; i < 32; ++i) {
        // Unnamed slots hold empty strings, so without the first test an empty name would match
        // slot 3.
        if (!name.empty() && names[i] == name) {
            return i;
        }
    }
    return -1;
}

int LayerMask::GetMask(std::initializer_list<const char*> names)
{
    int mask = 0;
    for (const char* n : names) {
        int l = NameToLayer(n);
        if (l >= 0) {
            // "Default" and "Box" give 1 << 0 | 1 << 7 = 129.
            mask |= 1 << l;
        }
    }
    return mask;
}

} // namespace engine
