#pragma once
// Meshes of the board's platforms, by slot level + 2 (the order of Slot::slotMeshes): 0 the hole,
// 1 the normal platform, 2..6 the cracking platform with 0..4 cracks. A platform is a slab whose
// top is at y = 0, about one slot wide. ArtLibrary caches them (ArtLibrary::PlatformMeshes).
#include <memory>

#include "engine/render/Mesh.h"

class PlatformArt {
public:
    static constexpr int kCount = 7;
    static constexpr int kHoleIndex = 0;
    static constexpr int kNormalIndex = 1;
    static constexpr int kFirstCrackIndex = 2;
    static constexpr float kSize = 0.96f;
    static constexpr float kThickness = 0.2f;

    // Null (with one error line) for an index outside 0..6.
    static std::shared_ptr<engine::Mesh> Build(int index);
};
