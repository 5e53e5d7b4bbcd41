/*
 * Checks glyph packing, UTF-8 decoding, synthetic bold and the choice of pixel sizes. The atlas
 * test is one sequence on a single atlas, which is filled to its limit, published and cleared, so
 * each step relies on the state left by the one before. The bold test goes from locator to library
 * to glyph images and reads pixels back from the atlas texture.
 */
#include <gtest/gtest.h>

#include "engine/ui/FontLibrary.h"
#include "engine/ui/FontLocator.h"
#include "engine/ui/Fonts.h"
#include "engine/ui/GlyphAtlas.h"
#include "engine/ui/TextLayout.h"

using namespace engine;

namespace {
std::vector<uint8_t> Mask(int w, int h, uint8_t value)
{
    return std::vector<uint8_t>(static_cast<size_t>(w) * static_cast<size_t>(h), value);
}

// Sums the alpha over the glyph's own region of the atlas. A glyph without an image counts as 0,
// so if neither weight could be drawn the bold comparison becomes 0 > 0 and fails.
float InkOf(FontLibrary& fonts, GlyphRef g, int px)
{
    const GlyphImage* img = fonts.Image(g, px);
    if (!img || !img->atlas) {
        return 0;
    }
    float ink = 0;
    for (int y = 0; y < img->region.height; ++y) {
        for (int x = 0; x < img->region.width; ++x) {
            ink += img->atlas->Texture()->GetPixel(img->region.x + x, img->region.y + y).a;
        }
    }
    return ink;
}
} // namespace

TEST(UIRenderFontTest, AtlasPacksGrowsKeepingGlyphsAndRefusesPastItsLimit)
{
    GlyphAtlas atlas(64, 32, 128);
    // A mask whose top row is dark and bottom row bright: the atlas stores rows bottom first.
    std::vector<uint8_t> mask = Mask(10, 12, 0);
    // Index 11 * 10 = 110 starts the twelfth and last row, so just its ten bytes become 255.
    std::fill(mask.begin() + 11 * 10, mask.end(), 255);
    GlyphAtlas::Region first;
    ASSERT_TRUE(atlas.Insert(10, 12, mask.data(), 10, first));
    EXPECT_EQ(atlas.Texture()->GetPixel(first.x, first.y).a, 1.0f) << "the mask's last row is the picture's bottom";
    EXPECT_EQ(atlas.Texture()->GetPixel(first.x, first.y + 11).a, 0.0f);
    EXPECT_EQ(atlas.Texture()->GetPixel(first.x - 1, first.y).a, 0.0f) << "padding stays clear";

    std::vector<GlyphAtlas::Region> regions{first};
    std::vector<uint8_t> block = Mask(20, 20, 200);
    GlyphAtlas::Region r;
    // Fills the atlas until Insert refuses. Even without padding, 128 x 128 holds at most 40
    // blocks of 400 pixels, so the bound of 100 only ends a loop that would otherwise run on.
    while (atlas.Insert(20, 20, block.data(), 20, r)) {
        regions.push_back(r);
        ASSERT_LT(regions.size(), 100u);
    }
    EXPECT_EQ(atlas.Width(), 128);
    EXPECT_EQ(atlas.Height(), 128);
    EXPECT_GT(regions.size(), 12u) << "the atlas grew to hold more";
    // After growing, the first glyph is where it was.
    EXPECT_EQ(atlas.Texture()->GetPixel(first.x, first.y).a, 1.0f);
    // The pixel position survives growth, but UVs are fractions of the current size, here 128, so
    // they have to be asked for again once the atlas has grown.
    Rect uv = atlas.UV(first);
    EXPECT_FLOAT_EQ(uv.x, first.x / 128.0f);
    EXPECT_FLOAT_EQ(uv.height, 12 / 128.0f);
    for (size_t i = 0; i < regions.size(); ++i) {
        for (size_t j = i + 1; j < regions.size(); ++j) {
            const auto& a = regions[i];
            const auto& b = regions[j];
            bool overlap = a.x < b.x + b.width && b.x < a.x + a.width && a.y < b.y + b.height && b.y < a.y + a.height;
            EXPECT_FALSE(overlap) << i << " " << j;
        }
    }
    uint64_t version = atlas.Texture()->Version();
    atlas.Publish();
    EXPECT_GT(atlas.Texture()->Version(), version) << "changes reach the GPU copy on publish";
    version = atlas.Texture()->Version();
    atlas.Publish();
    EXPECT_EQ(atlas.Texture()->Version(), version) << "nothing new, no upload";
    atlas.Clear();
    EXPECT_TRUE(atlas.Insert(20, 20, block.data(), 20, r));
    EXPECT_EQ(r.x, GlyphAtlas::kPadding);
}

TEST(UIRenderFontTest, Utf8DecodesLettersAndReplacesMalformedBytes)
{
    // Each malformed byte becomes its own U+FFFD and decoding resumes at the next byte: C3 needs a
    // continuation byte, so it is replaced while the '(' after it is kept, and the three surrogate
    // bytes give three replacements.
    struct Case {
        std::string text;
        std::u32string want;
    } cases[] = {
        {"Aä€😀", U"Aä€😀"},
        {"Привет", U"Привет"},
        {"Ľúbim", U"Ľúbim"},
        {"\xC3(", U"\uFFFD("},
        {"\xC0\xAF", U"\uFFFD\uFFFD"},           // overlong
        {"\xED\xA0\x80", U"\uFFFD\uFFFD\uFFFD"}, // a surrogate
        {"ab\xE2\x82", U"ab\uFFFD\uFFFD"},       // cut short
    };
    for (const Case& c : cases) {
        EXPECT_EQ(TextLayout::DecodeUtf8(c.text), c.want) << c.text;
    }
}

TEST(UIRenderFontTest, FauxBoldThickensAFaceWithoutBoldAndPixelSizesStepAboveSmallText)
{
    FontLocator::Match m = FontLocator::Find(Fonts::kFallbackFamily, false);
    ASSERT_TRUE(m.exactFamily);
    auto byFile = std::make_shared<Font>(Font{"", m.file, ""});
    FontLibrary& fonts = FontLibrary::Main();
    FontStyle regular = fonts.Resolve(byFile.get(), false);
    FontStyle bold = fonts.Resolve(byFile.get(), true);
    ASSERT_TRUE(regular.Valid());
    EXPECT_EQ(bold.face, regular.face) << "a file is one face";
    EXPECT_TRUE(bold.fauxBold);
    GlyphRef r = fonts.Glyph(regular, 'H'), b = fonts.Glyph(bold, 'H');
    EXPECT_GT(fonts.Advance(b), fonts.Advance(r));
    EXPECT_GT(InkOf(fonts, b, 40), InkOf(fonts, r, 40) * 1.1f);

    // Zero still yields a size of 1, small sizes round to whole pixels, 49 and 51 snap to 48 and
    // 52, and 900 is capped at kMaxPixelSize.
    struct Case {
        float pixels;
        int size;
    } sizes[] = {{0, 1},   {11.4f, 11}, {24, 24},   {48, 48},
                 {49, 48}, {51, 52},    {141, 140}, {900, FontLibrary::kMaxPixelSize}};
    for (const Case& c : sizes) {
        EXPECT_EQ(FontLibrary::PixelSizeFor(c.pixels), c.size) << c.pixels;
    }
}
