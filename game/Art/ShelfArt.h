#pragma once
// The supply shelf: a wooden board with a front trim and a pad under each of its places. Its top
// is at y = 0, centred on the origin, the places along x. ArtLibrary caches it
// (ArtLibrary::ShelfMesh); the shelf's platform object (the one that slides) carries it.
#include <memory>

#include "engine/render/Mesh.h"

class ShelfArt {
public:
    static constexpr int kPlaces = 3;
    static constexpr float kPlaceSpacing = 1.1f;
    static constexpr float kDepth = 1.2f;
    static constexpr float kThickness = 0.2f;
    // Whole length: the places and a margin at both ends.
    static constexpr float kLength = kPlaceSpacing * kPlaces + 0.2f;

    static std::shared_ptr<engine::Mesh> Build();
};
