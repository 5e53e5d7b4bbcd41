// Every good can be told from every other by a player without full colour vision: two goods of
// one shape differ in body colour by a CIE Lab ΔE of at least 30 under each simulated dichromacy
// (deuteranopia, protanopia, tritanopia), measured on the board as the game draws it.
#include <array>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "support/TempDir.h"

#include "engine/app/OffscreenCapture.h"
#include "engine/core/Screen.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/Png.h"

#include "game/Art/ArtLibrary.h"
#include "game/Game/GameSetup.h"
#include "game/LevelSceneFixture.h"

using namespace engine;

namespace {

bool GlRequired()
{
    const char* v = std::getenv("CRATE_SORT_REQUIRE_GL");
    return v && *v && std::string(v) != "0";
}

using Rgb = std::array<float, 3>;
using Matrix = std::array<Rgb, 3>;

// Full dichromacy (Machado, Oliveira and Fernandes 2009, severity 1), on linear RGB.
struct Simulation {
    const char* name;
    Matrix m;
};
constexpr Simulation kSimulations[] = {
    {"deuteranopia",
     {{{0.367322f, 0.860646f, -0.227968f}, {0.280085f, 0.672501f, 0.047413f}, {-0.011820f, 0.042940f, 0.968881f}}}},
    {"protanopia",
     {{{0.152286f, 1.052583f, -0.204868f}, {0.114503f, 0.786281f, 0.099216f}, {-0.003882f, -0.048116f, 1.051998f}}}},
    {"tritanopia",
     {{{1.255528f, -0.076749f, -0.178779f}, {-0.078411f, 0.930809f, 0.147602f}, {0.004733f, 0.691367f, 0.303900f}}}},
};
constexpr float kLeastDeltaE = 30;

float Linear(float srgb)
{
    float c = srgb / 255.0f;
    return c <= 0.04045f ? c / 12.92f : std::pow((c + 0.055f) / 1.055f, 2.4f);
}

// CIE L*a*b* (D65) of a linear RGB colour.
Rgb Lab(Rgb l)
{
    float x = (0.4124f * l[0] + 0.3576f * l[1] + 0.1805f * l[2]) / 0.95047f;
    float y = 0.2126f * l[0] + 0.7152f * l[1] + 0.0722f * l[2];
    float z = (0.0193f * l[0] + 0.1192f * l[1] + 0.9505f * l[2]) / 1.08883f;
    auto f = [](float t) { return t > 0.008856f ? std::cbrt(t) : 7.787f * t + 16.0f / 116; };
    return {116 * f(y) - 16, 500 * (f(x) - f(y)), 200 * (f(y) - f(z))};
}

Rgb Simulated(Rgb srgb, const Matrix& m)
{
    Rgb l{Linear(srgb[0]), Linear(srgb[1]), Linear(srgb[2])};
    Rgb out{};
    for (int i = 0; i < 3; ++i) {
        out[i] = std::clamp(m[i][0] * l[0] + m[i][1] * l[1] + m[i][2] * l[2], 0.0f, 1.0f);
    }
    return out;
}

float DeltaE(Rgb a, Rgb b)
{
    return std::sqrt((a[0] - b[0]) * (a[0] - b[0]) + (a[1] - b[1]) * (a[1] - b[1]) + (a[2] - b[2]) * (a[2] - b[2]));
}

struct Good {
    std::string id;
    std::string mesh;
    std::string primary, secondary;
};

class GoodsForEveryEyeGlTest : public LevelSceneTest {
protected:
    void SetUp() override
    {
        LevelSceneTest::SetUp();
        SetUpGame();
    }

    // Every good a box can hold, with the shape it is drawn in.
    static std::vector<Good> EveryGood()
    {
        std::vector<Good> out;
        for (const ItemCategory& category : Catalogue()) {
            for (const ItemTemplate& t : category.templates) {
                if (t.item && t.item->isMatchable) {
                    out.push_back({t.item->ID, t.look.mesh, t.look.primaryColor, t.look.secondaryColor});
                }
            }
        }
        return out;
    }

    // Where a good is drawn on the screen: the bounds of its outline (pixels from the top-left).
    struct Bounds {
        int x0, y0, x1, y1;
    };
    static Bounds OnScreen(const RgbaImage& image, const Item& item)
    {
        Transform* visual = item.transform->Find(ArtLibrary::kGoodVisualName);
        auto* filter = visual ? visual->GetComponent<MeshFilter>() : nullptr;
        auto* renderer = visual ? visual->GetComponent<MeshRenderer>() : nullptr;
        if (!filter || !filter->sharedMesh || !renderer) {
            return {0, 0, -1, -1};
        }
        Matrix4x4 toWorld = renderer->LocalToWorldMatrix();
        float minX = 1e9f, maxX = -1e9f, minY = 1e9f, maxY = -1e9f;
        for (Vector3 v : filter->sharedMesh->Vertices()) {
            Vector3 s = Camera::Main()->WorldToScreenPoint(toWorld.MultiplyPoint3x4(v));
            minX = std::min(minX, s.x);
            maxX = std::max(maxX, s.x);
            minY = std::min(minY, s.y);
            maxY = std::max(maxY, s.y);
        }
        auto clampX = [&](float v) { return std::clamp(static_cast<int>(v), 0, image.width - 1); };
        auto clampY = [&](float v) { return std::clamp(image.height - 1 - static_cast<int>(v), 0, image.height - 1); };
        return {clampX(minX), clampY(maxY), clampX(maxX), clampY(minY)};
    }

    // The body's colour: the mean of the pixels the good itself covers (those that change when
    // it is not drawn) that are drawn in its body's colour rather than its label's, told apart
    // by hue, which the light does not change.
    static Rgb BodyColour(const RgbaImage& with, const RgbaImage& without, Bounds b, Rgb primary, Rgb secondary)
    {
        auto hue = [](Rgb c) {
            float top = std::max({c[0], c[1], c[2], 1.0f});
            return Rgb{c[0] / top, c[1] / top, c[2] / top};
        };
        const Rgb body = hue(primary);
        const Rgb label = hue(secondary);
        Rgb total{0, 0, 0};
        int n = 0;
        for (int y = b.y0; y <= b.y1; ++y) {
            for (int x = b.x0; x <= b.x1; ++x) {
                const uint8_t* p = with.Pixel(x, y);
                const uint8_t* q = without.Pixel(x, y);
                if (std::abs(p[0] - q[0]) + std::abs(p[1] - q[1]) + std::abs(p[2] - q[2]) < 24) {
                    continue;
                }
                Rgb c{static_cast<float>(p[0]), static_cast<float>(p[1]), static_cast<float>(p[2])};
                Rgb h = hue(c);
                if (DeltaE(h, body) > DeltaE(h, label)) {
                    continue;
                }
                for (size_t k = 0; k < 3; ++k) {
                    total[k] += c[k];
                }
                ++n;
            }
        }
        for (float& v : total) {
            v /= static_cast<float>(std::max(n, 1));
        }
        return total;
    }

    static Rgb Hex(const std::string& hex)
    {
        auto channel = [&](size_t at) { return static_cast<float>(std::stoi(hex.substr(at, 2), nullptr, 16)); };
        return {channel(1), channel(3), channel(5)};
    }
};

} // namespace

TEST_F(GoodsForEveryEyeGlTest, GoodsOfOneShapeDifferInColourUnderEverySimulation)
{
    OffscreenCapture capture;
    if (!capture.Open(540, 960)) {
        if (GlRequired()) {
            FAIL() << "no OpenGL 3.3 context, and CRATE_SORT_REQUIRE_GL is set";
        }
        GTEST_SKIP() << "no OpenGL 3.3 context";
    }
    Screen::SetSize(540, 960);
    const std::vector<Good> goods = EveryGood();
    ASSERT_LE(goods.size(), 24u) << "one good per slot of a 4 x 6 board";
    std::string slots(24, 'D');
    std::string levels;
    for (int i = 0; i < 24; ++i) {
        levels += (i ? ",-1" : "-1");
    }
    Start(Record(R"({"level": 9, "gridSize": "Grid_4x6", "gridSlots": ")" + slots + R"(", "gridSlotLevel": [)" +
                 levels + R"(], "subLevels": [{"time": 90, "goals": [{"itemID": "Cola", "count": 2}]}],
                 "itemsTypesInLevel": ["Drink", "ProcessedFood", "RawFood"], "maxItemsInLevel": 12})"));
    for (size_t i = 0; i < 24; ++i) {
        // A lone good per box, so none hides another; the slots past the goods stay boxes of water.
        level->scriptedBoard[static_cast<int>(i)] = {i < goods.size() ? goods[i].id : "Water"};
    }
    ASSERT_TRUE(UntilReady());
    Seconds(0.3f);
    const std::string path = testsupport::TempDir::ForProgram() / "goods-every-eye.png";
    ASSERT_TRUE(capture.Save(path));
    Result<RgbaImage> with = Png::Read(path);
    ASSERT_TRUE(with) << with.Message();

    std::vector<const Item*> items;
    for (size_t i = 0; i < goods.size(); ++i) {
        Slot* slot = Board()->slots[i].Get();
        ASSERT_TRUE(slot && slot->DefaultBox && slot->DefaultBox->items[0]);
        const Item* item = slot->DefaultBox->items[0].Get();
        ASSERT_EQ(item->ID, goods[i].id);
        items.push_back(item);
    }
    // The same frame without the goods tells which pixels each good covers.
    std::vector<Bounds> bounds;
    for (const Item* item : items) {
        bounds.push_back(OnScreen(*with, *item));
        item->transform->Find(ArtLibrary::kGoodVisualName)->gameObject->SetActive(false);
    }
    Frames(2);
    const std::string bare = testsupport::TempDir::ForProgram() / "goods-every-eye-bare.png";
    ASSERT_TRUE(capture.Save(bare));
    Result<RgbaImage> without = Png::Read(bare);
    ASSERT_TRUE(without) << without.Message();
    std::map<std::string, Rgb> body;
    for (size_t i = 0; i < items.size(); ++i) {
        body[items[i]->ID] = BodyColour(*with, *without, bounds[i], Hex(goods[i].primary), Hex(goods[i].secondary));
    }
    int pairs = 0;
    for (size_t a = 0; a < goods.size(); ++a) {
        for (size_t b = a + 1; b < goods.size(); ++b) {
            if (goods[a].mesh != goods[b].mesh) {
                continue; // told apart by shape
            }
            ++pairs;
            for (const Simulation& s : kSimulations) {
                float de = DeltaE(Lab(Simulated(body[goods[a].id], s.m)), Lab(Simulated(body[goods[b].id], s.m)));
                EXPECT_GE(de, kLeastDeltaE)
                    << goods[a].id << " and " << goods[b].id << " (" << goods[a].mesh << ") under " << s.name;
            }
        }
    }
    EXPECT_GT(pairs, 0) << "the catalogue has goods of one shape to compare";
}
