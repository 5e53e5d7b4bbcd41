#include "game/Art/PlatformArt.h"

#include <string>
#include <vector>

#include "engine/core/Log.h"

#include "game/Art/ArtColor.h"
#include "game/Art/MeshBuilder.h"

using engine::Color;
using engine::Vector2;
using engine::Vector3;

namespace {

const Color kTileSide = Color::Hex("#6E7F96");
const Color kTileTop = Color::Hex("#93A5BC");
const Color kTileInset = Color::Hex("#A2B4CA");
const Color kSandSide = Color::Hex("#A67C48");
const Color kSandTop = Color::Hex("#C9A46A");
const Color kSandInset = Color::Hex("#D4B27D");
const Color kCrack = Color::Hex("#5C4024");
const Color kRim = Color::Hex("#5B6B80");
const Color kPit = Color::Hex("#0F1622");

constexpr float kS = PlatformArt::kSize, kT = PlatformArt::kThickness;

void Square(MeshBuilder& b, float size, float y, Color color)
{
    float h = size / 2;
    b.AddPolygon({Vector3(-h, y, -h), Vector3(h, y, -h), Vector3(h, y, h), Vector3(-h, y, h)}, Vector3::Up(), color);
}

void Slab(MeshBuilder& b, Color side, Color top, Color inset)
{
    b.Box(Vector3(0, -kT / 2, 0), Vector3(kS, kT, kS), side, 0.06f);
    Square(b, kS - 0.12f, 0.001f, top);
    Square(b, kS - 0.26f, 0.003f, inset);
}

// The cracks in the order they appear: each runs from near the middle out to an edge.
const std::vector<std::vector<Vector2>>& Cracks()
{
    static const std::vector<std::vector<Vector2>> cracks{
        {{0.02f, 0.03f}, {0.12f, -0.04f}, {0.2f, 0.02f}, {0.3f, -0.06f}, {0.43f, -0.03f}},
        {{-0.02f, 0.02f}, {-0.08f, 0.13f}, {-0.03f, 0.22f}, {-0.12f, 0.32f}, {-0.08f, 0.43f}},
        {{0.0f, -0.02f}, {-0.1f, -0.1f}, {-0.2f, -0.07f}, {-0.27f, -0.17f}, {-0.42f, -0.2f}},
        {{0.03f, -0.01f}, {0.07f, -0.14f}, {0.16f, -0.2f}, {0.14f, -0.31f}, {0.22f, -0.43f}},
    };
    return cracks;
}

// Short side branches, one per crack, so the later stages look more broken, not just busier.
const std::vector<std::vector<Vector2>>& Branches()
{
    static const std::vector<std::vector<Vector2>> branches{
        {{0.2f, 0.02f}, {0.26f, 0.12f}, {0.34f, 0.15f}},
        {{-0.03f, 0.22f}, {0.07f, 0.27f}, {0.1f, 0.36f}},
        {{-0.2f, -0.07f}, {-0.28f, 0.02f}, {-0.38f, 0.04f}},
        {{0.16f, -0.2f}, {0.27f, -0.18f}, {0.33f, -0.26f}},
    };
    return branches;
}

void CrackingPlatform(MeshBuilder& b, int cracks)
{
    // Each crack darkens the stone a little more.
    float wear = 1.0f - 0.035f * cracks;
    Slab(b, ArtColor::Shade(kSandSide, wear), ArtColor::Shade(kSandTop, wear), ArtColor::Shade(kSandInset, wear));
    // Corner studs mark the platform as the fragile kind even before its first crack.
    for (float x : {-0.36f, 0.36f}) {
        for (float z : {-0.36f, 0.36f}) {
            b.Box(Vector3(x, 0.004f, z), Vector3(0.05f, 0.008f, 0.05f), ArtColor::Shade(kSandSide, 0.9f));
        }
    }
    for (int k = 0; k < cracks; ++k) {
        b.FlatLine(Cracks()[k], 0.006f, 0.026f, kCrack);
        b.FlatLine(Branches()[k], 0.006f, 0.016f, kCrack);
        // The crack also runs down the platform's side where it meets the edge.
        Vector2 end = Cracks()[k].back();
        Vector3 n = std::abs(end.x) > std::abs(end.y) ? Vector3(end.x > 0 ? 1.0f : -1.0f, 0, 0)
                                                      : Vector3(0, 0, end.y > 0 ? 1.0f : -1.0f);
        // Below the bevel, where the side stands upright.
        Vector3 at(end.x, -0.058f, end.y);
        if (n.x != 0) {
            at.x = n.x * (kS / 2 + 0.002f);
        } else {
            at.z = n.z * (kS / 2 + 0.002f);
        }
        Vector3 across = n.x != 0 ? Vector3(0, 0, 0.012f) : Vector3(0.012f, 0, 0);
        b.AddPolygon({at - across, at + across, at + across * 0.4f + Vector3(0, -0.11f, 0)}, n, kCrack);
    }
    if (cracks >= 3) {
        // A chip knocked out where the cracks meet.
        b.AddPolygon({Vector3(-0.05f, 0.007f, -0.03f), Vector3(0.04f, 0.007f, -0.05f), Vector3(0.06f, 0.007f, 0.03f),
                      Vector3(-0.01f, 0.007f, 0.06f), Vector3(-0.06f, 0.007f, 0.02f)},
                     Vector3::Up(), ArtColor::Shade(kCrack, 0.8f));
    }
}

void Hole(MeshBuilder& b)
{
    // A frame around a dark pit.
    const float h = kS / 2, rim = 0.09f, depth = 0.3f, inner = h - rim;
    for (int side = 0; side < 4; ++side) {
        bool alongX = side < 2;
        float sign = side % 2 ? 1.0f : -1.0f;
        Vector3 center = alongX ? Vector3(0, -0.04f, sign * (h - rim / 2)) : Vector3(sign * (h - rim / 2), -0.04f, 0);
        Vector3 size = alongX ? Vector3(kS, 0.08f, rim) : Vector3(rim, 0.08f, kS - 2 * rim + 0.004f);
        b.Box(center, size, kRim, 0.025f);
    }
    // The pit walls fade into the dark, so the hole reads as deep.
    const Color top = ArtColor::Shade(kRim, 0.55f);
    const Vector3 corners[4] = {{-inner, 0, -inner}, {inner, 0, -inner}, {inner, 0, inner}, {-inner, 0, inner}};
    for (int k = 0; k < 4; ++k) {
        Vector3 a = corners[k], c = corners[(k + 1) % 4];
        Vector3 inward = (Vector3(0, 0, 0) - (a + c) * 0.5f).Normalized();
        Vector3 down(0, -0.08f - depth, 0);
        Vector3 a0 = a + Vector3(0, -0.08f, 0), c0 = c + Vector3(0, -0.08f, 0);
        uint32_t i0 = b.AddVertex(a0, inward, top);
        uint32_t i1 = b.AddVertex(c0, inward, top);
        uint32_t i2 = b.AddVertex(c + down, inward, kPit);
        uint32_t i3 = b.AddVertex(a + down, inward, kPit);
        // The walls face the middle of the pit.
        b.AddTriangle(i0, i2, i1);
        b.AddTriangle(i0, i3, i2);
    }
    Square(b, 2 * inner, -0.08f - depth, kPit);
}

} // namespace

std::shared_ptr<engine::Mesh> PlatformArt::Build(int index)
{
    MeshBuilder b;
    if (index == kHoleIndex) {
        Hole(b);
        return b.Build("Platform_Hole");
    }
    if (index == kNormalIndex) {
        Slab(b, kTileSide, kTileTop, kTileInset);
        return b.Build("Platform");
    }
    if (index >= kFirstCrackIndex && index < kCount) {
        int cracks = index - kFirstCrackIndex;
        CrackingPlatform(b, cracks);
        return b.Build("Platform_Crack" + std::to_string(cracks));
    }
    engine::Log::Error("Art: there is no platform mesh " + std::to_string(index) + " (0..6 by slot level + 2)");
    return nullptr;
}
