/*
 * Checks the pictures that ArtLibrary hands out by name, namely interface sprites, language flags
 * and goods' icons, and the renderer that turns a mesh into an icon. Most tests fetch a texture
 * through Art().Sprite and judge it by size, by sampled pixels or by its mask of opaque pixels.
 * Uniqueness is tested by putting pixels or samples in a set, or by comparing masks in pairs. The
 * last test goes past the library and renders small meshes from MeshBuilder, whose faces are
 * known.
 */
#include <set>
#include <string>
#include <vector>

#include "ArtTestSupport.h"

#include "game/Art/IconRenderer.h"
#include "game/Art/MeshBuilder.h"
#include "game/Art/UiSprites.h"

using arttest::ArtTest;

class ArtSpritesTest : public ArtTest {};

TEST_F(ArtSpritesTest, EveryInterfaceSpriteIsPaintedAtItsSize)
{
    struct Case {
        std::string name;
        int width, height;
    };
    const std::vector<Case> cases{
        {"panel", 128, 128},      {"button", 128, 128},     {"bar_track", 128, 32},     {"bar_fill", 128, 32},
        {"circle", 128, 128},     {"glow", 64, 64},         {"checkmark", 128, 128},    {"star", 128, 128},
        {"clock", 128, 128},      {"snowflake", 128, 128},  {"bomb", 128, 128},         {"dice", 128, 128},
        {"reroll", 128, 128},     {"pause", 128, 128},      {"hand", 128, 128},         {"flag_en", 96, 64},
        {"flag_ru", 96, 64},      {"flag_sk", 96, 64},      {"flag_de", 96, 64},        {"flag_es", 96, 64},
        {"flag_fr", 96, 64},      {"board_full", 128, 128}, {"hand_pressed", 128, 128}, {"lock", 128, 128},
        {"plus_badge", 128, 128}, {"particle", 64, 64},
    };
    // Together with the lookups in the loop this keeps the table complete: a sprite added to
    // UiSprites needs a row here too.
    EXPECT_EQ(UiSprites::All().size(), cases.size());
    // Pixels kept as byte strings: told apart by value, and GCC 12 at -O3 mistakes a set of byte
    // vectors for an over-long read.
    std::set<std::string> pictures;
    for (const Case& c : cases) {
        auto sprite = Art().Sprite(c.name);
        ASSERT_TRUE(sprite) << c.name;
        EXPECT_EQ(sprite->Width(), c.width) << c.name;
        EXPECT_EQ(sprite->Height(), c.height) << c.name;
        EXPECT_EQ(sprite->name, c.name);
        // Something is painted, and the corners (outside the rounded shapes) stay see-through.
        EXPECT_GT(arttest::OpaqueShare(*sprite), 0.05f) << c.name;
        // The glow is exempt from the corner check. For the others two opposite corners are
        // sampled.
        if (c.name != "glow") {
            EXPECT_LT(sprite->GetPixel(0, 0).a, 0.05f) << c.name;
            EXPECT_LT(sprite->GetPixel(c.width - 1, c.height - 1).a, 0.05f) << c.name;
        }
        const std::vector<uint8_t>& pixels = sprite->Pixels32();
        // The iterator pair copies every byte, zeros included, so a 128 by 128 sprite gives a
        // string of 65536 bytes at four bytes a pixel.
        pictures.emplace(pixels.begin(), pixels.end());
        EXPECT_EQ(Art().Sprite(c.name), sprite) << c.name << " is painted once";
    }
    // The set drops duplicates, so a smaller count means that two names share one picture.
    EXPECT_EQ(pictures.size(), cases.size());
    EXPECT_GT(UiSprites::Border("panel"), 0);
    EXPECT_EQ(UiSprites::Border("star"), 0);
}

TEST_F(ArtSpritesTest, EveryLanguageHasAFlagAndFlagsDifferInColour)
{
    std::set<uint32_t> middles;
    for (const char* code : {"en", "ru", "sk", "de", "es", "fr"}) {
        ASSERT_TRUE(UiSprites::Has(UiSprites::FlagName(code))) << code;
        auto flag = Art().Sprite(UiSprites::FlagName(code));
        ASSERT_TRUE(flag) << code;
        // Flags fill nearly their whole rectangle, unlike the other sprites, which need only a
        // twentieth.
        EXPECT_GT(arttest::OpaqueShare(*flag), 0.9f) << code;
        // Sampled a little off centre and off the top, where the flags' stripes differ.
        middles.insert(arttest::Pack(flag->GetPixel(20, 48)) ^ arttest::Pack(flag->GetPixel(48, 30)) << 1);
    }
    // Each flag adds one number made of two samples. The shift binds tighter than the xor, so only
    // the second sample is shifted; without it, a flag with the same colour at both points would
    // always give 0, whatever the colour.
    EXPECT_EQ(middles.size(), 6u);
}

TEST_F(ArtSpritesTest, EveryGoodHasAGoalIconDrawnFromItsMeshThatReadsOnItsOwn)
{
    // Filled in step with ids, so that the pairs compared after the loop can be named by index.
    std::vector<std::vector<bool>> masks;
    std::vector<std::string> ids;
    for (const ItemTemplate* t : Goods()) {
        const std::string& icon = t->item->icon;
        auto picture = Art().Sprite(icon);
        ASSERT_TRUE(picture) << icon;
        EXPECT_EQ(picture->Width(), UiSprites::kIconSize) << icon;
        EXPECT_EQ(picture->Height(), UiSprites::kIconSize) << icon;
        float share = arttest::OpaqueShare(*picture);
        EXPECT_GT(share, 0.12f) << icon;
        EXPECT_LT(share, 0.9f) << icon;
        // The border is left free, so icons never touch their frames.
        for (int i = 0; i < UiSprites::kIconSize; ++i) {
            EXPECT_LT(picture->GetPixel(i, 0).a, 0.05f) << icon;
            EXPECT_LT(picture->GetPixel(0, i).a, 0.05f) << icon;
        }
        // The good's own colour shows in the middle of its picture somewhere.
        engine::Result<engine::Color> parsed = engine::Color::Parse(t->look.primaryColor);
        ASSERT_TRUE(parsed) << parsed.Message();
        engine::Color primary = *parsed;
        bool found = false;
        // Both loop conditions test found, so the search ends at the first matching pixel and a
        // later one cannot overwrite the result.
        for (int y = 16; y < 112 && !found; ++y) {
            for (int x = 16; x < 112 && !found; ++x) {
                engine::Color p = picture->GetPixel(x, y);
                // Shading scales a colour: compare the hue direction, not the brightness.
                float lp = primary.r + primary.g + primary.b, lq = p.r + p.g + p.b;
                // Skips see-through and blended edge pixels, and nearly black ones, whose tiny sum
                // would make the shares below meaningless.
                if (p.a > 0.9f && lq > 0.05f) {
                    // Each channel is taken as a share of its colour's sum. A primary of (0.8,
                    // 0.2, 0.2) and its half-lit (0.4, 0.1, 0.1) both give 0.667, 0.167, 0.167, so
                    // d is 0; a grey pixel gives 0.333 three times and d is 0.667.
                    float d = std::abs(p.r / lq - primary.r / lp) + std::abs(p.g / lq - primary.g / lp) +
                              std::abs(p.b / lq - primary.b / lp);
                    found = d < 0.06f;
                }
            }
        }
        EXPECT_TRUE(found) << icon << " shows none of " << t->look.primaryColor;
        EXPECT_EQ(Art().GoodIcon(t->item->ID), picture) << icon << ": the same icon by ID and by icon name";
        masks.push_back(arttest::OpaqueMask(*picture));
        ids.push_back(icon);
    }
    // Outlines alone tell the goods apart.
    for (size_t i = 0; i < masks.size(); ++i) {
        for (size_t j = i + 1; j < masks.size(); ++j) {
            // Intersection over union: 1000 shared pixels out of 1100 covered by either is 0.91
            // and passes, 1000 out of 1050 is 0.95 and fails.
            EXPECT_LT(arttest::Overlap(masks[i], masks[j]), 0.93f) << ids[i] << " and " << ids[j];
        }
    }
}

TEST_F(ArtSpritesTest, AnUnknownSpriteNameGivesNothingAndOneErrorLine)
{
    engine::LogCapture log;
    EXPECT_EQ(Art().Sprite("Unicorn"), nullptr);
    ASSERT_EQ(log.ErrorLines().size(), 1u);
    EXPECT_NE(log.ErrorLines()[0].find("Unicorn"), std::string::npos);
    // Starts the count afresh, so the single line expected below belongs to the second name alone.
    log.Clear();
    EXPECT_EQ(Art().Sprite("Empty"), nullptr);
    EXPECT_EQ(log.ErrorLines().size(), 1u);
}

TEST_F(ArtSpritesTest, TheIconRendererHidesBackFacesAndLightsFromTheUpperLeft)
{
    // A cube seen straight on (no turn): only its front face shows, evenly lit, framed by the
    // outline; a cube turned to show its left and top faces lights those brighter than its right.
    MeshBuilder cube;
    cube.Box(engine::Vector3(0, 0, 0), engine::Vector3(1, 1, 1), engine::Color(0.5f, 0.5f, 0.5f));
    auto mesh = cube.Build("Cube");
    IconRenderer::Options front;
    front.yawDegrees = 0;
    front.pitchDegrees = 0;
    auto flat = IconRenderer::Render(*mesh, "front", front);
    // Two distant points of the same flat face, which has one normal and so must have one
    // brightness.
    engine::Color a = flat->GetPixel(40, 40), b = flat->GetPixel(88, 88);
    EXPECT_NEAR(a.r, b.r, 0.01f);
    EXPECT_EQ(flat->GetPixel(64, 64).a, 1.0f);
    // The pixel just outside the margin at mid-height belongs to the outline, which is darker than
    // the 0.5 grey of the cube.
    EXPECT_LT(flat->GetPixel(front.margin - 1, 64).r, 0.3f) << "outline";
    EXPECT_EQ(flat->GetPixel(0, 0).a, 0.0f);

    IconRenderer::Options turned;
    turned.yawDegrees = 45;
    turned.pitchDegrees = 30;
    auto shaded = IconRenderer::Render(*mesh, "turned", turned);
    // Left and right are sampled at the same height, 19 pixels either side of column 64, so only
    // the lighting of their faces sets them apart. Rows count upwards, which puts the top face at
    // 100.
    engine::Color left = shaded->GetPixel(45, 55), right = shaded->GetPixel(83, 55), top = shaded->GetPixel(64, 100);
    EXPECT_GT(left.r, right.r + 0.05f);
    EXPECT_GT(top.r, right.r + 0.05f);

    // A mesh without triangles must still give a texture, a fully transparent one.
    MeshBuilder nothing;
    auto blank = IconRenderer::Render(*nothing.Build("Nothing"), "blank");
    EXPECT_EQ(arttest::OpaqueShare(*blank), 0.0f);
}
