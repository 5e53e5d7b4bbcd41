/*
 * Checks text from its layout in label units up to the quads the renderer emits for it. A test
 * either lays text out directly and reads lines, pens and bounds, or puts labels on the simulated
 * canvas, draws a frame and splits the draw list back into one quad per glyph to compare boxes,
 * colours and atlas textures. Both routes use the shared main font library, which the fixture
 * clears before a test so that atlas counts start from nothing. Drawing refills one list, so quads
 * have to be copied out before the next frame is drawn, and settings changed on a label show only
 * in a later draw.
 */
#include <cmath>
#include <functional>
#include <gtest/gtest.h>
#include <set>

#include "UIRenderSupport.h"

#include "engine/core/Log.h"
#include "engine/ui/Fonts.h"
#include "engine/ui/TextLayout.h"

using namespace engine;
using uitest::BoundsOf;

namespace {
// Quads of glyphs as the renderer emits them: four vertices each.
struct Quad {
    // Screen box in pixels, taken from the quad's four vertices.
    Rect box;
    Color color;
    // Shared ownership keeps the atlas texture alive while the quad is held, so comparing textures
    // of two frames cannot be fooled by a new texture at a freed address.
    std::shared_ptr<const Texture2D> texture;
    // Area of the atlas in 0..1 texture coordinates; multiply by the texture's size to get pixels.
    Rect uv;
};

// Walks the commands in draw order, so the position of a quad in the result tells what was painted
// before what. It expects glyph quads of six indices and takes every six as one, so a command
// drawing other shapes would be read wrongly.
std::vector<Quad> QuadsOf(const OverlayDrawList& list)
{
    std::vector<Quad> out;
    for (const OverlayCommand& c : list.Commands()) {
        // Steps one quad at a time. For a command with firstIndex 0 and indexCount 6, i = 0 passes
        // (5 < 7) and i = 6 ends the loop (11 < 7).
        for (uint32_t i = c.firstIndex; i + 5 < c.firstIndex + c.indexCount + 1; i += 6) {
            uint32_t first = list.Indices()[i];
            Quad q;
            // Relies on the first index of a quad naming the first of its four consecutive
            // vertices. The colour is read from that vertex alone, as a glyph has one colour.
            q.box = BoundsOf(list.Vertices(), first, 4);
            q.color = list.Vertices()[first].color;
            q.texture = c.texture;
            // Vertices 0 and 2 are opposite corners, so their difference gives the quad's whole
            // width and height in the texture.
            Vector2 uv0 = list.Vertices()[first].uv, uv1 = list.Vertices()[first + 2].uv;
            q.uv = {uv0.x, uv0.y, uv1.x - uv0.x, uv1.y - uv0.y};
            out.push_back(q);
        }
    }
    return out;
}

// Two opposite corners per quad are enough for a bounding box. With no quads the result is
// inverted (x = 1e30, width = -2e30), so check the quad count before trusting the box.
Rect Union(const std::vector<Quad>& quads)
{
    std::vector<OverlayVertex> v;
    for (const Quad& q : quads) {
        v.push_back({{q.box.x, q.box.y}, {}, {}});
        v.push_back({{q.box.xMax(), q.box.yMax()}, {}, {}});
    }
    return BoundsOf(v, 0, v.size());
}

// Coverage a glyph quad shows, summed over its atlas pixels.
float Ink(const Quad& q)
{
    // Texture coordinates times the texture size may land just beside a whole number. Rounding
    // turns 36.9999 into 37, where a plain cast would give 36 and shift the area by a pixel.
    const Texture2D& t = *q.texture;
    int x0 = static_cast<int>(std::lround(q.uv.x * t.Width())), y0 = static_cast<int>(std::lround(q.uv.y * t.Height()));
    int w = static_cast<int>(std::lround(q.uv.width * t.Width())),
        h = static_cast<int>(std::lround(q.uv.height * t.Height()));
    float ink = 0;
    for (int y = y0; y < y0 + h; ++y) {
        for (int x = x0; x < x0 + w; ++x) {
            ink += t.GetPixel(x, y).a;
        }
    }
    return ink;
}

// True when the inner box lies within the outer one; touching edges count, and eps allows for
// float error on each side.
bool Inside(Rect inner, Rect outer, float eps = 1e-3f)
{
    return inner.x >= outer.x - eps && inner.y >= outer.y - eps && inner.xMax() <= outer.xMax() + eps &&
           inner.yMax() <= outer.yMax() + eps;
}

class UIRenderTextTest : public uitest::UIRenderFixture {
protected:
    // Lays text out without a canvas, screen or renderer, so results are in label units with y
    // growing upwards from the rectangle's bottom left corner. A null font means the default one.
    // Sprites come from the fixture's library, so register a picture before laying out text that
    // names it.
    TextLayoutResult Layout(const std::string& text, float size, Vector2 rect,
                            TextAlignment alignment = TextAlignment::TopLeft, const Font* font = nullptr)
    {
        return TextLayout::Build(Text::ParseRichText(text, Color::White(), size), font, rect, alignment,
                                 FontLibrary::Main(), sprites);
    }
    // The same library the renderer was given, so metrics and atlas counts read here describe what
    // Draw really used.
    FontLibrary& fonts = FontLibrary::Main();
};
} // namespace

TEST_F(UIRenderTextTest, StockFontsAreFoundThroughFontconfigAndCoverCyrillicAndSlovak)
{
    // Resolve gives the face for a font and weight; fauxBold tells that a regular face has to be
    // thickened because no bold one was found.
    FontStyle comic = fonts.Resolve(Fonts::Default().get(), false);
    FontStyle dejavu = fonts.Resolve(Fonts::Fallback().get(), false);
    ASSERT_TRUE(comic.Valid());
    ASSERT_TRUE(dejavu.Valid());
    EXPECT_NE(fonts.FaceFile(comic.face).find("ComicNeue"), std::string::npos) << fonts.FaceFile(comic.face);
    EXPECT_NE(fonts.FaceFile(dejavu.face).find("DejaVuSans"), std::string::npos) << fonts.FaceFile(dejavu.face);
    EXPECT_FALSE(fonts.Resolve(nullptr, false).fauxBold);
    EXPECT_EQ(fonts.Resolve(nullptr, false).face, comic.face) << "no font means the default one";
    FontStyle comicBold = fonts.Resolve(Fonts::Default().get(), true);
    EXPECT_NE(comicBold.face, comic.face) << "the family's bold face, not a thickened regular";
    EXPECT_FALSE(comicBold.fauxBold);

    struct Case {
        FontStyle style;
        std::string text;
        bool ownFace; // every letter from the style's own face
    } cases[] = {{dejavu, "Привет", true}, {dejavu, "Ľúbim", true}, {comic, "Ľúbim", true}, {comic, "Привет", false}};
    // Looks up each letter and then its picture at 40 px. The last case is the fallback path: the
    // default font has no Cyrillic, so the glyph must name a DejaVu face instead of the one asked
    // for.
    for (const Case& c : cases) {
        for (char32_t cp : TextLayout::DecodeUtf8(c.text)) {
            GlyphRef g = fonts.Glyph(c.style, cp);
            std::string what = c.text + " U+" + std::to_string(static_cast<uint32_t>(cp));
            // Index 0 is the font's missing-glyph box, so a non-zero index proves the face really
            // has the letter.
            ASSERT_NE(g.index, 0u) << what;
            if (c.ownFace) {
                EXPECT_EQ(g.face, c.style.face) << what;
            } else {
                EXPECT_NE(fonts.FaceFile(g.face).find("DejaVu"), std::string::npos) << what;
            }
            const GlyphImage* img = fonts.Image(g, 40);
            ASSERT_NE(img, nullptr) << what;
            ASSERT_NE(img->atlas, nullptr) << what;
            int covered = 0;
            for (int y = 0; y < img->region.height; ++y) {
                for (int x = 0; x < img->region.width; ++x) {
                    // Counts pixels more than half covered. Some glyph pictures could exist and
                    // still be blank, which the index check alone would not notice.
                    covered += img->atlas->Texture()->GetPixel(img->region.x + x, img->region.y + y).a > 0.5f;
                }
            }
            EXPECT_GT(covered, 20) << what << " has ink";
        }
    }
}

TEST_F(UIRenderTextTest, GlyphsSitInTheRectangleByAlignment)
{
    RectTransform* rect = Element("label", nullptr, {0.5f, 0.5f}, {0, 0}, {600, 300});
    Text* label = AddText(rect, "Hello", 48);
    // The rectangle is centred on a 1080 × 1920 screen: 540 - 600 / 2 = 240 and 960 - 300 / 2 =
    // 810.
    const Rect r{240, 810, 600, 300};
    for (int a = 0; a < 9; ++a) {
        // Casting the counter relies on the alignments being declared row by row, from top left to
        // bottom right. Changing the same label between draws also shows that alignment is picked
        // up without making a new label.
        label->alignment = static_cast<TextAlignment>(a);
        std::vector<Quad> quads = QuadsOf(Draw());
        ASSERT_EQ(quads.size(), 5u) << a;
        Rect ink = Union(quads);
        std::string what = "alignment " + std::to_string(a);
        ASSERT_TRUE(Inside(ink, r)) << what;
        // Splits the number into column and row: a = 5 gives h = 2 (right) and v = 1 (middle).
        int h = a % 3, v = a / 3;
        float inkCentreX = ink.x + ink.width / 2, inkCentreY = ink.y + ink.height / 2;
        if (h == 0) {
            EXPECT_LT(ink.x - r.x, 8) << what;
        } else if (h == 1) {
            EXPECT_NEAR(inkCentreX, r.x + r.width / 2, 6) << what;
        } else {
            EXPECT_LT(r.xMax() - ink.xMax(), 8) << what;
        }
        // Letters sit between the font's ascender and descender, not on the rectangle's edge.
        if (v == 0) {
            EXPECT_LT(r.yMax() - ink.yMax(), 20) << what;
        } else if (v == 1) {
            EXPECT_NEAR(inkCentreY, r.y + r.height / 2, 10) << what;
        } else {
            EXPECT_LT(ink.y - r.y, 20) << what;
        }
    }
    // Layout in label units: the line box touches the edges alignment names.
    TextLayoutResult top = Layout("Hello", 48, {600, 300}, TextAlignment::TopRight);
    ASSERT_EQ(top.lines.size(), 1u);
    // The line's right and top edges equal the rectangle's width and height. This is exact, unlike
    // the ink checks above, because a line box includes the space around the letters.
    EXPECT_NEAR(top.lines[0].xMax(), 600, 1e-3);
    EXPECT_NEAR(top.lines[0].yMax(), 300, 1e-3);
    TextLayoutResult bottom = Layout("Hello", 48, {600, 300}, TextAlignment::BottomLeft);
    EXPECT_NEAR(bottom.lines[0].x, 0, 1e-3);
    EXPECT_NEAR(bottom.lines[0].y, 0, 1e-3);
}

TEST_F(UIRenderTextTest, WordsWrapInsideTheWidthAndLinesStackByLineHeight)
{
    const std::string text = "the quick brown fox jumps over the lazy dog";
    const float size = 40, width = 300;
    TextLayoutResult r = Layout(text, size, {width, 600});
    ASSERT_GT(r.lines.size(), 2u);
    for (const Rect& line : r.lines) {
        EXPECT_LE(line.width, width + 1e-3);
    }
    // Letters of one word stay on one line, and each line starts with a new word.
    std::vector<int> wordOfGlyph;
    // Numbers each letter by its word, leaving spaces out because the layout makes no glyphs for
    // them. "the quick" gives 0 0 0 1 1 1 1 1, which lines up with the glyph list index by index.
    int word = 0;
    for (char c : text) {
        if (c == ' ') {
            ++word;
        } else {
            wordOfGlyph.push_back(word);
        }
    }
    ASSERT_EQ(r.glyphs.size(), wordOfGlyph.size());
    for (size_t i = 1; i < r.glyphs.size(); ++i) {
        if (wordOfGlyph[i] == wordOfGlyph[i - 1]) {
            EXPECT_EQ(r.glyphs[i].line, r.glyphs[i - 1].line) << "glyph " << i;
        }
        EXPECT_GE(r.glyphs[i].line, r.glyphs[i - 1].line);
        if (r.glyphs[i].line != r.glyphs[i - 1].line) {
            EXPECT_NEAR(r.glyphs[i].pen.x, 0, 1e-3) << "a wrapped line starts at the left edge";
            // Pens move down as lines follow, so the earlier line has the larger y. Font metrics
            // are per unit of font size, hence the multiplication by size.
            float step = r.glyphs[i - 1].pen.y - r.glyphs[i].pen.y;
            EXPECT_NEAR(step, fonts.Metrics(fonts.Resolve(nullptr, false).face).lineHeight * size, 1e-2);
        }
    }
    // Wrapping leaves more room: a line could not have taken the next word.
    TextLayoutResult wide = Layout(text, size, {5000, 600});
    EXPECT_EQ(wide.lines.size(), 1u);

    // Edge cases of line counting: an empty line between breaks counts, a trailing break opens one
    // more line, empty text still has one line, and a zero width leaves the word whole on a single
    // line.
    struct Case {
        std::string text;
        float width;
        size_t lines;
    } cases[] = {{"a\nb", 5000, 2}, {"a\n\nb", 5000, 3}, {"a\n", 5000, 2}, {"", 100, 1}, {"word", 0, 1}};
    for (const Case& c : cases) {
        EXPECT_EQ(Layout(c.text, size, {c.width, 600}).lines.size(), c.lines) << c.text;
    }
    // A word longer than the line breaks inside, and no line overflows.
    TextLayoutResult longWord = Layout("Supercalifragilistic", size, {120, 600});
    EXPECT_GT(longWord.lines.size(), 2u);
    for (const Rect& line : longWord.lines) {
        EXPECT_LE(line.width, 120 + 1e-3);
    }
    // The word has 20 letters, and a break inside it adds no hyphen glyph.
    EXPECT_EQ(longWord.glyphs.size(), 20u) << "no letter is lost at a break";
}

TEST_F(UIRenderTextTest, BestFitShrinksUntilEveryWordStaysWholeInsideTheBox)
{
    const float size = 60;
    // FitRuns returns only the runs with their sizes reduced; they still have to go through Build
    // to get positions. The label's own size, 60, is the upper limit.
    auto fit = [&](const std::string& text, Vector2 rect, float minSize) {
        return TextLayout::FitRuns(Text::ParseRichText(text, Color::White(), size), nullptr, rect, minSize, fonts,
                                   sprites);
    };
    // A word too long for the box at its size: it shrinks instead of breaking, and fills the box.
    Vector2 badge{140, 80};
    auto runs = fit("Уровень", badge, 10);
    ASSERT_EQ(runs.size(), 1u);
    EXPECT_LT(runs[0].size, size);
    // Proves the shrinking was needed: without it the same word in the same box has to be broken.
    EXPECT_TRUE(Layout("Уровень", size, badge).brokeWord) << "at its own size it breaks";
    TextLayoutResult fitted = TextLayout::Build(runs, nullptr, badge, TextAlignment::Center, fonts, sprites);
    EXPECT_TRUE(TextLayout::Fits(fitted, badge));
    EXPECT_EQ(fitted.lines.size(), 1u);
    // The fitted word must be wider than 126 of the 140 units, so a search that stops far too
    // small fails here.
    EXPECT_GT(fitted.bounds.width, badge.x * 0.9f) << "no smaller than it must be";

    // Lines too many for the height shrink too; words of a fitting label are left as they are.
    Vector2 button{300, 80};
    auto two = fit("Next level please", button, 10);
    EXPECT_TRUE(
        TextLayout::Fits(TextLayout::Build(two, nullptr, button, TextAlignment::Center, fonts, sprites), button));
    auto same = fit("Go", button, 10);
    EXPECT_FLOAT_EQ(same[0].size, size);

    // Inline sizes keep their proportion to the label's.
    auto mixed = fit("a <size=30>bcdefghijklmnop</size>", {200, 200}, 5);
    ASSERT_EQ(mixed.size(), 2u);
    // Both runs are scaled by one factor, so 30 against 60 stays 0.5 whatever size is found.
    EXPECT_NEAR(mixed[1].size / mixed[0].size, 0.5f, 1e-4f);

    // Never below the minimum, even when the text then overflows.
    auto floor = fit("Supercalifragilistic", {40, 40}, 30);
    EXPECT_FLOAT_EQ(floor[0].size, 30);
}

// Laying out again into the lists of an earlier layout (longer, shorter, with sprites or lines
// the new one lacks) gives what a fresh layout gives.
TEST_F(UIRenderTextTest, ALayoutIntoUsedListsEqualsAFreshOne)
{
    // The order matters, since each text is laid out over what the one before it left: long after
    // short, equal length with one character changed, and empty after full, where anything not
    // cleared would show.
    const char* texts[] = {
        "two words",
        "a <color=#FF0000>red</color> <sprite name=\"dot\"> and <b>bold</b>\nsecond line that wraps around",
        "1:59",
        "1:58",
        "<size=20>small</size> <sprite=dot><sprite=dot>",
        "",
        "x",
    };
    // Declared outside the loop so that both lists carry the previous text's contents into the
    // next pass. Moving them inside would leave nothing to test.
    std::vector<TextRun> runs;
    TextLayoutResult reused;
    Vector2 rect{220, 200};
    for (const char* text : texts) {
        Text::ParseRichText(text, Color::White(), 40, runs);
        std::vector<TextRun> freshRuns = Text::ParseRichText(text, Color::White(), 40);
        ASSERT_EQ(runs.size(), freshRuns.size()) << text;
        for (size_t i = 0; i < runs.size(); ++i) {
            EXPECT_EQ(runs[i].text, freshRuns[i].text) << text;
            EXPECT_EQ(runs[i].sprite, freshRuns[i].sprite) << text;
            EXPECT_EQ(runs[i].color, freshRuns[i].color) << text;
            EXPECT_EQ(runs[i].size, freshRuns[i].size) << text;
            EXPECT_EQ(runs[i].bold, freshRuns[i].bold) << text;
        }
        // This overload writes into the given result instead of returning a new one; the fresh
        // result below is built from separately parsed runs, so the two share no lists.
        TextLayout::Build(runs, nullptr, rect, TextAlignment::Center, fonts, sprites, reused);
        TextLayoutResult fresh = TextLayout::Build(freshRuns, nullptr, rect, TextAlignment::Center, fonts, sprites);
        ASSERT_EQ(reused.glyphs.size(), fresh.glyphs.size()) << text;
        for (size_t i = 0; i < fresh.glyphs.size(); ++i) {
            EXPECT_EQ(reused.glyphs[i].pen, fresh.glyphs[i].pen) << text << " glyph " << i;
            EXPECT_EQ(reused.glyphs[i].line, fresh.glyphs[i].line) << text << " glyph " << i;
        }
        ASSERT_EQ(reused.sprites.size(), fresh.sprites.size()) << text;
        for (size_t i = 0; i < fresh.sprites.size(); ++i) {
            EXPECT_EQ(reused.sprites[i].sprite, fresh.sprites[i].sprite) << text;
            EXPECT_EQ(reused.sprites[i].rect, fresh.sprites[i].rect) << text;
        }
        EXPECT_EQ(reused.lines.size(), fresh.lines.size()) << text;
        EXPECT_EQ(reused.bounds, fresh.bounds) << text;
        EXPECT_EQ(reused.brokeWord, fresh.brokeWord) << text;
    }
}

TEST_F(UIRenderTextTest, KerningTightensPairsOfTheSameFace)
{
    auto dejavu = Fonts::Fallback();
    FontStyle style = fonts.Resolve(dejavu.get(), false);
    GlyphRef a = fonts.Glyph(style, 'A'), v = fonts.Glyph(style, 'V');
    // Kerning is per unit of font size, like the advance. If the advance were 0.7 and the kerning
    // -0.06, the pens at size 100 would be 64 apart.
    float kern = fonts.Kerning(a, v);
    ASSERT_LT(kern, 0) << "DejaVu Sans kerns A and V";
    TextLayoutResult r = Layout("AV", 100, {1000, 200}, TextAlignment::TopLeft, dejavu.get());
    ASSERT_EQ(r.glyphs.size(), 2u);
    EXPECT_NEAR(r.glyphs[1].pen.x - r.glyphs[0].pen.x, (fonts.Advance(a) + kern) * 100, 1e-3);
    // The A is from DejaVu Sans and this V from the default font, so there is no common kerning
    // table to look in.
    EXPECT_EQ(fonts.Kerning(a, fonts.Glyph(fonts.Resolve(nullptr, false), 'V')), 0) << "no kerning across faces";
}

TEST_F(UIRenderTextTest, OutlineDrawsUnderTheFillInItsOwnColour)
{
    RectTransform* rect = Element("label", nullptr, {0.5f, 0.5f}, {0, 0}, {800, 200});
    Text* label = AddText(rect, "Sort", 96);
    label->color = Color(1, 1, 1, 1);
    label->outlineColor = Color(0, 0, 0, 1);
    label->outlineWidth = 0.2f;
    const auto& l = Draw();
    EXPECT_EQ(l.Commands().size(), 1u) << "outline and fill share their face's atlas";
    std::vector<Quad> quads = QuadsOf(l);
    // Four letters, drawn twice. The outlines of the whole word come first and the fills after
    // them, so quad i + 4 is the fill of outline i and no outline covers a neighbouring letter's
    // fill.
    ASSERT_EQ(quads.size(), 8u);
    for (size_t i = 0; i < 4; ++i) {
        const Quad& outline = quads[i];
        const Quad& fill = quads[i + 4];
        EXPECT_EQ(outline.color, Color(0, 0, 0, 1)) << i;
        EXPECT_EQ(fill.color, Color(1, 1, 1, 1)) << i;
        // The outline is the glyph grown by about outlineWidth × 0.2 × 96 px on every side.
        EXPECT_TRUE(Inside(fill.box, outline.box)) << i;
        // With the scale named above this is 0.2 × 0.2 × 96 = 3.84 px; the tolerance leaves room
        // for both boxes being rounded to whole pixels.
        EXPECT_NEAR(fill.box.x - outline.box.x, 0.2f * UIRenderer::kOutlineScale * 96, 1.5f) << i;
    }
    label->outlineWidth = 0;
    EXPECT_EQ(QuadsOf(Draw()).size(), 4u);
    label->outlineWidth = 0.2f;
    label->outlineColor.a = 0;
    EXPECT_EQ(QuadsOf(Draw()).size(), 4u) << "an invisible outline is not drawn";
}

TEST_F(UIRenderTextTest, RichTextColoursSizesBoldAndAlpha)
{
    RectTransform* rect = Element("label", nullptr, {0.5f, 0.5f}, {0, 0}, {1000, 300});
    // Quads come out grouped by atlas, not in reading order: 0 to 3 are R, G, the small H and the
    // regular B, 4 is the large H and 5 the bold B. The comparisons below pair the same letter, 4
    // with 2 and 5 with 3, so only size or weight differs.
    Text* label = AddText(rect, "<color=#FF0000>R</color>G<size=96>H</size>H<b>B</b>B", 48);
    label->color = Color(0, 1, 0, 0.5f);
    std::vector<Quad> quads = QuadsOf(Draw());
    ASSERT_EQ(quads.size(), 6u);
    // The tag replaces the label's green but the label's alpha still multiplies in: 1 × 0.5 = 0.5.
    EXPECT_EQ(quads[0].color, Color(1, 0, 0, 0.5f)) << "a tagged colour fades with the label";
    EXPECT_EQ(quads[1].color, Color(0, 1, 0, 0.5f));
    // Each atlas draws once for the label: the 48 px regular one (R G H B) first, then the
    // others in the order the text first needs them.
    EXPECT_EQ(quads[3].texture, quads[0].texture);
    EXPECT_NE(quads[4].texture, quads[0].texture) << "another pixel size, another atlas";
    EXPECT_NEAR(quads[4].box.height / quads[2].box.height, 2.0f, 0.15f) << "size tag";
    EXPECT_NE(quads[5].texture, quads[0].texture) << "the bold face draws from its own atlas";
    EXPECT_NE(quads[5].texture, quads[4].texture);
    EXPECT_GT(Ink(quads[5]), Ink(quads[3]) * 1.2f) << "bold is heavier";
    label->richText = false;
    EXPECT_GT(QuadsOf(Draw()).size(), 20u) << "without rich text, tags are letters";
}

TEST_F(UIRenderTextTest, InlineSpritesTakeTheLineHeight)
{
    Picture("star", 64, 64);
    Picture("wide", 128, 64);
    TextLayoutResult r = Layout("<sprite name=\"star\"> 12 <sprite=wide>", 60, {1000, 200});
    ASSERT_EQ(r.sprites.size(), 2u);
    FontMetrics m = fonts.Metrics(fonts.Resolve(nullptr, false).face);
    // The descender lies below the baseline and is negative, so subtracting it adds to the height:
    // 0.9 and -0.3 would give 1.2 × 60 = 72.
    float h = (m.ascender - m.descender) * 60;
    EXPECT_NEAR(r.sprites[0].rect.height, h, 1e-3);
    EXPECT_NEAR(r.sprites[0].rect.width, h, 1e-3);
    EXPECT_NEAR(r.sprites[1].rect.width, 2 * h, 1e-3) << "the picture's aspect";
    EXPECT_NEAR(r.sprites[0].rect.y, r.lines[0].y, 1e-3) << "from the descender";
    ASSERT_EQ(r.glyphs.size(), 2u);
    EXPECT_GT(r.glyphs[0].pen.x, r.sprites[0].rect.xMax()) << "text follows the sprite";
    EXPECT_GT(r.sprites[1].rect.x, r.glyphs[1].pen.x);

    RectTransform* rect = Element("label", nullptr, {0.5f, 0.5f}, {0, 0}, {1000, 200});
    AddText(rect, "<sprite name=\"star\"> 12", 60)->color = Color(1, 0, 0, 0.5f);
    const auto& l = Draw();
    // The sprite has a texture of its own, so it cannot share the glyphs' command.
    ASSERT_EQ(l.Commands().size(), 2u);
    const OverlayCommand& last = l.Commands().back();
    EXPECT_EQ(last.texture, TextureOf("star")) << "drawn after the glyphs";
    Rect box = BoundsOf(l, last);
    EXPECT_NEAR(box.height, h, 1e-2);
    // The label is red at half alpha; the sprite takes just the alpha, so a picture keeps its own
    // colours while fading along with the text.
    EXPECT_EQ(l.Vertices()[l.Indices()[last.firstIndex]].color, Color(1, 1, 1, 0.5f)) << "untinted, but faded";

    LogCapture log;
    AddText(Element("other", nullptr, {0.5f, 0.5f}, {0, 300}, {1000, 200}), "<sprite=missing>x", 60);
    Draw();
    Draw();
    // Two frames, one line: an unknown sprite is reported once and not again on every draw.
    EXPECT_EQ(log.ErrorLines().size(), 1u);
}

TEST_F(UIRenderTextTest, UprightTextLandsOnWholePixelsAndScalesWithTheCanvas)
{
    // The offset is fractional on purpose; at whole positions the glyphs could land on pixels
    // without any rounding.
    RectTransform* rect = Element("label", nullptr, {0.5f, 0.5f}, {0.3f, 0.7f}, {600, 200});
    AddText(rect, "Score 123", 48);
    std::vector<Quad> big = QuadsOf(Draw());
    ASSERT_EQ(big.size(), 8u);
    for (const OverlayVertex& v : list.Vertices()) {
        EXPECT_EQ(v.position.x, std::round(v.position.x));
        EXPECT_EQ(v.position.y, std::round(v.position.y));
    }
    // Half the screen in both directions halves the canvas scale, so the 48-unit label is now
    // drawn at 24 px.
    SetScreen(540, 960);
    std::vector<Quad> small = QuadsOf(Draw());
    ASSERT_EQ(small.size(), 8u);
    EXPECT_NEAR(Union(small).width / Union(big).width, 0.5f, 0.04f);
    EXPECT_NE(small[0].texture, big[0].texture) << "24 px glyphs are drawn at 24 px";
    // Turned, the glyphs follow the rectangle instead of the pixel grid.
    rect->transform->SetLocalRotation(Quaternion::Euler(0, 0, 90));
    Rect turned = Union(QuadsOf(Draw()));
    EXPECT_GT(turned.height, turned.width);
}

TEST_F(UIRenderTextTest, MissingFontFallsBackToASansFaceWithOneErrorLine)
{
    LogCapture log;
    auto missingFamily = Fonts::Family("No Such Family Xyz");
    // A font given by file path alone, beside one given by family name, so both ways of finding a
    // face are seen to fail over.
    auto missingFile = std::make_shared<Font>(Font{"", "/nonexistent/font.ttf", ""});
    RectTransform* a = Element("a", nullptr, {0.5f, 0.5f}, {0, 0}, {600, 100});
    AddText(a, "Fallback", 40)->font = missingFamily;
    RectTransform* b = Element("b", nullptr, {0.5f, 0.5f}, {0, 200}, {600, 100});
    AddText(b, "<b>File</b>", 40)->font = missingFile;
    for (int i = 0; i < 3; ++i) {
        // Eight letters of "Fallback" and four of "File": the text is still drawn in full with a
        // substitute face.
        EXPECT_EQ(QuadsOf(Draw()).size(), 12u);
    }
    // One line per missing font, though both labels were drawn three times.
    ASSERT_EQ(log.ErrorLines().size(), 2u);
    EXPECT_NE(log.ErrorLines()[0].find("No Such Family Xyz"), std::string::npos);
    EXPECT_NE(log.ErrorLines()[1].find("/nonexistent/font.ttf"), std::string::npos);
}

TEST_F(UIRenderTextTest, AFullAtlasStartsOverWithoutMixingUpGlyphs)
{
    // Far more big glyphs than one 2048² atlas holds at 256 px.
    std::string text;
    for (char32_t cp = U'A'; cp <= U'Z'; ++cp) {
        text += static_cast<char>(cp);
    }
    for (char32_t cp = U'a'; cp <= U'z'; ++cp) {
        text += static_cast<char>(cp);
    }
    text += "0123456789ÁÄÉÍÓÔÚÝČĎĽŇŔŠŤŽáäéíóôúýčďľňŕšťž";
    RectTransform* rect = Element("label", nullptr, {0.5f, 0.5f}, {0, 0}, {1080, 1920});
    // The font size of 5120 times the scale of 0.05 gives glyphs of 256 px on screen.
    rect->transform->SetLocalScale({0.05f, 0.05f, 1});
    AddText(rect, text, 256 * 20);
    // The second frame meets glyphs remembered from the first, which is when a region from before
    // the atlas started over could be used by mistake.
    for (int frame = 0; frame < 2; ++frame) {
        std::vector<Quad> quads = QuadsOf(Draw());
        ASSERT_GT(quads.size(), 40u);
        // Glyph pictures never share texture space: stale regions would.
        for (size_t i = 0; i < quads.size(); ++i) {
            for (size_t j = i + 1; j < quads.size(); ++j) {
                if (quads[i].texture != quads[j].texture) {
                    continue;
                }
                const Rect& p = quads[i].uv;
                const Rect& q = quads[j].uv;
                // Two areas overlap when they cross on both axes. The small margin lets neighbours
                // share an edge; it is far below one texel of a 2048 px atlas, about 0.0005.
                bool overlap = p.x < q.xMax() - 1e-6f && q.x < p.xMax() - 1e-6f && p.y < q.yMax() - 1e-6f &&
                               q.y < p.yMax() - 1e-6f;
                EXPECT_FALSE(overlap) << i << " and " << j;
            }
        }
    }
}

TEST_F(UIRenderTextTest, AScaleAnimationBorrowsANearAtlasUntilTheSizeHolds)
{
    RectTransform* rect = Element("label", nullptr, {0.5f, 0.5f}, {0, 0}, {600, 200});
    AddText(rect, "Pop", 100);
    Draw();
    // The count at rest is the baseline; the animation must not add to it, as a new atlas for each
    // passing size would be costly.
    const int atlases = fonts.AtlasCount();
    // Reads the list the last Draw filled, so call it after drawing. Borrowed pictures are
    // stretched and placed off the pixel grid, which makes a fractional x the sign of borrowing.
    auto onPixels = [&] {
        for (const OverlayVertex& v : list.Vertices()) {
            if (v.position.x != std::round(v.position.x)) {
                return false;
            }
        }
        return true;
    };
    EXPECT_TRUE(onPixels());
    // A pop: a new scale every frame, each within a fifth of the resting size.
    for (float scale : {1.04f, 1.08f, 1.12f, 1.16f, 1.12f, 1.08f, 1.04f}) {
        rect->transform->SetLocalScale({scale, scale, 1});
        std::vector<Quad> quads = QuadsOf(Draw());
        ASSERT_EQ(quads.size(), 3u);
        EXPECT_EQ(fonts.AtlasCount(), atlases) << scale;
    }
    // Held at a new size, the label gets pictures of its own size and lands on pixels again.
    rect->transform->SetLocalScale({1.12f, 1.12f, 1});
    Draw();
    // The scale differs from the last one of the animation, so this is the first frame at the new
    // size and it does not count as held yet.
    EXPECT_FALSE(onPixels()) << "still borrowed";
    for (int i = 0; i < 6; ++i) {
        Draw();
    }
    EXPECT_EQ(fonts.AtlasCount(), atlases + 1);
    EXPECT_TRUE(onPixels());
}

// A label that changes between frames draws as a label made with its new values would: kept
// layouts are looked at again whenever text, size, colour, rich text, alignment or rectangle
// change.
TEST_F(UIRenderTextTest, AChangedLabelDrawsLikeAFreshOne)
{
    struct Change {
        const char* what;
        std::function<void(Text&, RectTransform&)> apply;
        // Frames drawn before the one compared: a fitted size may take its own glyph pictures
        // only after a few frames, and the fresh label must meet the same pictures.
        int settleFrames = 0;
    };
    // The changes add up on one label, so their order matters: the rows named "fitted" rely on
    // best fit and the small box set by the row before them.
    std::vector<Change> changes = {
        {"text", [](Text& t, RectTransform&) { t.text = "Goodbye now"; }},
        {"size", [](Text& t, RectTransform&) { t.fontSize = 30; }},
        {"colour", [](Text& t, RectTransform&) { t.color = Color(1, 0.5f, 0, 1); }},
        {"rich text", [](Text& t, RectTransform&) { t.text = "a <color=#FF0000>red</color> word"; }},
        {"alignment", [](Text& t, RectTransform&) { t.alignment = TextAlignment::TopLeft; }},
        {"narrower",
         [](Text& t, RectTransform& r) {
             t.text = "words that wrap in a narrow box";
             r.SetSizeDelta({160, 300});
         }},
        {"best fit",
         [](Text& t, RectTransform& r) {
             t.text = "a label far too long for its box";
             t.bestFit = true;
             t.minFontSize = 10;
             r.SetSizeDelta({300, 60});
         },
         10},
        {"fitted text", [](Text& t, RectTransform&) { t.text = "a label just as long for this box"; }, 10},
        {"fitted colour", [](Text& t, RectTransform&) { t.color = Color(0, 1, 0.5f, 1); }, 10},
        {"fitted text that fits", [](Text& t, RectTransform&) { t.text = "short"; }, 10},
    };
    RectTransform* rect = Element("label", nullptr, {0.5f, 0.5f}, {0, 0}, {600, 300});
    Text* label = AddText(rect, "Hello there", 48);
    label->richText = true;
    // Drawn before the first change so that there is a kept layout which could wrongly be used
    // again.
    Draw();
    Draw();
    for (const Change& c : changes) {
        c.apply(*label, *rect);
        for (int i = 0; i < c.settleFrames; ++i) {
            Draw();
        }
        std::vector<Quad> drawn = QuadsOf(Draw());

        // The same values on a label drawn for the first time.
        label->gameObject->SetActive(false);
        RectTransform* freshRect = Element("fresh", nullptr, {0.5f, 0.5f}, {0, 0}, rect->SizeDelta());
        // Copies the settings that the changes touch. A new change that sets another field needs
        // that field copied here too, or the two labels will differ for the wrong reason.
        Text* fresh = AddText(freshRect, label->text, label->fontSize);
        fresh->richText = label->richText;
        fresh->color = label->color;
        fresh->alignment = label->alignment;
        fresh->bestFit = label->bestFit;
        fresh->minFontSize = label->minFontSize;
        std::vector<Quad> expected = QuadsOf(Draw());
        Destroy(freshRect->gameObject);
        // Runs a world frame after Destroy so that the fresh label is gone before the next change
        // is drawn and adds no quads to it.
        World::Get().Frame(1.0f / 60);
        label->gameObject->SetActive(true);

        ASSERT_EQ(drawn.size(), expected.size()) << c.what;
        for (size_t i = 0; i < drawn.size(); ++i) {
            EXPECT_NEAR(drawn[i].box.x, expected[i].box.x, 1e-3) << c.what << " quad " << i;
            EXPECT_NEAR(drawn[i].box.y, expected[i].box.y, 1e-3) << c.what << " quad " << i;
            EXPECT_NEAR(drawn[i].box.width, expected[i].box.width, 1e-3) << c.what << " quad " << i;
            EXPECT_EQ(drawn[i].color, expected[i].color) << c.what << " quad " << i;
        }
    }
}

// A scene's own sizes (a loading screen's title, say) do not hold their atlases long after it
// went; sizes the next scene draws keep theirs, and a size shown again gets a new one.
TEST_F(UIRenderTextTest, AtlasesTheNextSceneDoesNotDrawFromGoSoonAfterTheChange)
{
    FontLibrary& fonts = FontLibrary::Main();
    RectTransform* title = Element("title", nullptr, {0.5f, 0.5f}, {0, 400}, {1000, 300});
    AddText(title, "Title", 150);
    RectTransform* score = Element("score", nullptr, {0.5f, 0.5f}, {0, -400}, {600, 100});
    AddText(score, "Score", 48);
    Draw();
    const int both = fonts.AtlasCount();
    // Two pixel sizes, 150 and 48, make two atlases.
    ASSERT_EQ(both, 2);

    // Tells the library that a scene change happened; the frames below then show which atlases are
    // still drawn from.
    fonts.SceneChanged();
    title->gameObject->SetActive(false);
    for (int i = 0; i < 40; ++i) {
        // Keeps the score in use in each of the 40 frames, which is what saves its atlas while the
        // title's goes unused.
        ASSERT_EQ(QuadsOf(Draw()).size(), 5u);
    }
    EXPECT_EQ(fonts.AtlasCount(), 1) << "the title's atlas went, the score's stayed";

    title->gameObject->SetActive(true);
    // Five letters in each label: the title's glyphs are made again after their atlas was dropped.
    EXPECT_EQ(QuadsOf(Draw()).size(), 10u);
    EXPECT_EQ(fonts.AtlasCount(), 2);
}
