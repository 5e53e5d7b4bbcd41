/*
 * Assembles the shelf from overlapping boxes in one MeshBuilder, so board, grain, trim and pads
 * end up as a single vertex-coloured mesh.
 */
#include "game/Art/ShelfArt.h"

#include "game/Art/ArtColor.h"
#include "game/Art/MeshBuilder.h"

using engine::Color;
using engine::Vector3;

std::shared_ptr<engine::Mesh> ShelfArt::Build()
{
    const Color wood = Color::Hex("#9C7450");
    const Color trim = Color::Hex("#6F4E33");
    const Color pad = Color::Hex("#B78C62");
    MeshBuilder b;
    b.Box(Vector3(0, -kThickness / 2, 0), Vector3(kLength, kThickness, kDepth), wood, 0.04f);
    // Grain: a few darker boards along the length.
    for (float z : {-0.33f, 0.0f, 0.33f}) {
        b.Box(Vector3(0, 0.001f, z), Vector3(kLength - 0.1f, 0.002f, 0.012f), ArtColor::Shade(wood, 0.82f));
    }
    b.Box(Vector3(0, -0.09f, kDepth / 2 + 0.03f), Vector3(kLength + 0.04f, 0.2f, 0.06f), trim, 0.02f);
    for (int k = 0; k < kPlaces; ++k) {
        // Centres the places on x = 0: with three places 1.1 apart, k = 0, 1, 2 gives -1.1, 0 and
        // 1.1.
        float x = (k - (kPlaces - 1) / 2.0f) * kPlaceSpacing;
        b.Box(Vector3(x, 0.004f, 0), Vector3(1.02f, 0.008f, 1.02f), pad, 0.003f);
    }
    return b.Build("Shelf");
}
