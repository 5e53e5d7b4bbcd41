#pragma once
// Measures used by the art tests: geometry fingerprints, palettes, winding checks, bounds of a
// posed mesh and masks of pictures, plus a fixture with the repository's catalogue and a fresh
// art library.
#include <cstdint>
#include <set>
#include <string>
#include <vector>

#include "GameTestSupport.h"

#include "engine/render/Mesh.h"
#include "engine/render/Texture2D.h"

#include "game/Art/ArtLibrary.h"

namespace arttest {

// Positions and triangles only: two meshes with the same shape but other colours hash alike.
inline uint64_t GeometryHash(const engine::Mesh& mesh)
{
    uint64_t h = 1469598103934665603ull;
    auto mix = [&h](int64_t v) {
        h ^= static_cast<uint64_t>(v);
        h *= 1099511628211ull;
    };
    for (const engine::Vector3& v : mesh.Vertices()) {
        mix(std::llround(v.x * 10000));
        mix(std::llround(v.y * 10000));
        mix(std::llround(v.z * 10000));
    }
    for (uint32_t i : mesh.GetTriangles(0)) {
        mix(i);
    }
    return h;
}

inline uint32_t Pack(engine::Color c)
{
    auto b = [](float v) { return static_cast<uint32_t>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255)); };
    return b(c.r) << 16 | b(c.g) << 8 | b(c.b);
}

inline std::set<uint32_t> Palette(const engine::Mesh& mesh)
{
    std::set<uint32_t> out;
    for (const engine::Color& c : mesh.Colors()) {
        out.insert(Pack(c));
    }
    return out;
}

// Share of the surface (by area) whose triangles wind counter-clockwise towards the side their
// vertex normals face; the rest would be culled from the wrong side or lit inside out.
inline float OutwardShare(const engine::Mesh& mesh)
{
    const auto& v = mesh.Vertices();
    const auto& n = mesh.Normals();
    const auto& idx = mesh.GetTriangles(0);
    double good = 0, total = 0;
    for (size_t t = 0; t + 2 < idx.size(); t += 3) {
        engine::Vector3 a = v[idx[t]], b = v[idx[t + 1]], c = v[idx[t + 2]];
        engine::Vector3 cross = engine::Vector3::Cross(b - a, c - a);
        double area = cross.Length() / 2;
        if (area < 1e-9) {
            continue;
        }
        engine::Vector3 normal = n[idx[t]] + n[idx[t + 1]] + n[idx[t + 2]];
        total += area;
        if (engine::Vector3::Dot(cross, normal) > 0) {
            good += area;
        }
    }
    return total > 0 ? static_cast<float>(good / total) : 0.0f;
}

// The box around the mesh after rotating it and moving it.
inline engine::Bounds PosedBounds(const engine::Mesh& mesh, engine::Quaternion rotation, engine::Vector3 offset)
{
    engine::Vector3 lo(1e9f, 1e9f, 1e9f), hi(-1e9f, -1e9f, -1e9f);
    for (const engine::Vector3& p : mesh.Vertices()) {
        engine::Vector3 q = rotation * p + offset;
        lo = engine::Vector3(std::min(lo.x, q.x), std::min(lo.y, q.y), std::min(lo.z, q.z));
        hi = engine::Vector3(std::max(hi.x, q.x), std::max(hi.y, q.y), std::max(hi.z, q.z));
    }
    return engine::Bounds::FromMinMax(lo, hi);
}

// Which pixels are at least half opaque.
inline std::vector<bool> OpaqueMask(const engine::Texture2D& texture)
{
    std::vector<bool> mask;
    const auto& px = texture.Pixels32();
    for (size_t i = 3; i < px.size(); i += 4) {
        mask.push_back(px[i] >= 128);
    }
    return mask;
}

inline float OpaqueShare(const engine::Texture2D& texture)
{
    std::vector<bool> mask = OpaqueMask(texture);
    size_t on = std::count(mask.begin(), mask.end(), true);
    return mask.empty() ? 0.0f : static_cast<float>(on) / mask.size();
}

// Intersection over union of two masks of equal size.
inline float Overlap(const std::vector<bool>& a, const std::vector<bool>& b)
{
    size_t both = 0, either = 0;
    for (size_t i = 0; i < a.size() && i < b.size(); ++i) {
        both += a[i] && b[i];
        either += a[i] || b[i];
    }
    return either ? static_cast<float>(both) / either : 1.0f;
}

class ArtTest : public gametest::GameTest {
protected:
    void SetUp() override
    {
        GameTest::SetUp();
        ArtLibrary::Get().Clear();
        ArtLibrary::Get().SetCatalogue(Catalogue());
    }

    void TearDown() override
    {
        ItemTemplate::SetVisualBuilder({});
        ArtLibrary::Get().Clear();
        GameTest::TearDown();
    }

    // Every catalogue good but the empty placeholder.
    static std::vector<const ItemTemplate*> Goods()
    {
        std::vector<const ItemTemplate*> out;
        for (const ItemCategory& category : Catalogue()) {
            for (const ItemTemplate& t : category.templates) {
                if (t.item && t.item->ID != Item::kEmptyID) {
                    out.push_back(&t);
                }
            }
        }
        return out;
    }

    static ArtLibrary& Art() { return ArtLibrary::Get(); }
};

} // namespace arttest
