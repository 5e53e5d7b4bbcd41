#pragma once
// Lays a label's runs out in its rectangle, in the label's own units: UTF-8 decoded, glyphs
// from the font (or its fallbacks), kerning, words wrapped at the rectangle's width (and at
// line breaks), lines stacked by line height, each line and the block aligned in the rectangle.
// Inline sprites are as tall as their line's letters and as wide as their picture's aspect.
#include <string>
#include <vector>

#include "engine/core/Math.h"
#include "engine/ui/FontLibrary.h"
#include "engine/ui/Text.h"

namespace engine {

class SpriteLibrary;

struct PlacedGlyph {
    GlyphRef glyph;
    float size = 0; // font size of its run
    Vector2 pen;    // on the baseline, from the rectangle's lower-left corner
    Color color;
    int line = 0;
};

struct PlacedSprite {
    std::string sprite;
    Rect rect; // from the rectangle's lower-left corner
    Color color;
    int line = 0;
};

struct TextLayoutResult {
    std::vector<PlacedGlyph> glyphs; // visible glyphs only; spaces take room but are not listed
    std::vector<PlacedSprite> sprites;
    std::vector<Rect> lines; // each line's box: its width and its ascender-to-descender height
    Rect bounds;             // union of the lines
    bool brokeWord = false;  // a word too long for a line was broken inside
};

class TextLayout {
public:
    // `runs` as Text::Runs gives them; `font` null draws with the default font. A rectangle
    // width of 0 or below wraps nothing.
    static TextLayoutResult Build(const std::vector<TextRun>& runs, const Font* font, Vector2 rectSize,
                                  TextAlignment alignment, FontLibrary& fonts, SpriteLibrary& sprites);
    // The same into `out`, whose lists are reused: a text no longer than one laid out before
    // (in glyphs, lines and sprites) is laid out again without allocating.
    static void Build(const std::vector<TextRun>& runs, const Font* font, Vector2 rectSize, TextAlignment alignment,
                      FontLibrary& fonts, SpriteLibrary& sprites, TextLayoutResult& out);

    // Best fit: the runs at the largest size, down to `minSize` for the label's own size (the
    // first run's; the other runs keep their proportion to it), at which the text fits the
    // rectangle without breaking a word and without overflowing its height. Runs that fit as
    // they are come back unchanged; at the minimum the text may still overflow.
    static std::vector<TextRun> FitRuns(const std::vector<TextRun>& runs, const Font* font, Vector2 rectSize,
                                        float minSize, FontLibrary& fonts, SpriteLibrary& sprites);
    // The share of the runs' sizes that FitRuns applies.
    static float FitScale(const std::vector<TextRun>& runs, const Font* font, Vector2 rectSize, float minSize,
                          FontLibrary& fonts, SpriteLibrary& sprites);
    // Whether a layout stays inside a rectangle of that size and keeps its words whole.
    static bool Fits(const TextLayoutResult& layout, Vector2 rectSize);

    // Code points of UTF-8 text; a malformed byte reads as U+FFFD.
    static std::u32string DecodeUtf8(const std::string& text);
};

} // namespace engine
