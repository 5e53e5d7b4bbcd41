#pragma once
// A text label: font, size, colour, outline, alignment and optional rich text with colour,
// bold, size tags and inline sprites (<sprite name="x">).
#include <string>
#include <vector>

#include "engine/ui/Font.h"
#include "engine/ui/Graphic.h"

namespace engine {

enum class TextAlignment { TopLeft, Top, TopRight, Left, Center, Right, BottomLeft, Bottom, BottomRight };

// A piece of a label with one look, or one inline sprite.
struct TextRun {
    std::string text;
    Color color;
    float size = 0;
    bool bold = false;
    std::string sprite; // set for an inline sprite; text is then empty
};

class Text : public Graphic {
public:
    Text* AsText() override { return this; }

    std::string text;
    FontRef font;
    float fontSize = 48;
    Color outlineColor = Color::Black();
    float outlineWidth = 0; // in font units; 0 draws no outline
    std::string material;   // empty: the font's own material
    bool richText = true;
    TextAlignment alignment = TextAlignment::Center;
    // Shrinks the text, down to minFontSize, until it fits its rectangle with every word whole.
    bool bestFit = false;
    float minFontSize = 0;

    Text() { raycastTarget = false; }

    // One factor on every label's size, for players who want larger text (1 as designed). Best
    // fit still shrinks a label that would not fit its rectangle, down to its own minFontSize.
    static float sizeScale;
    // The size the label is laid out at: fontSize times sizeScale.
    float ShownSize() const { return fontSize * sizeScale; }

    // The runs to draw: the whole text in one look without rich text, else split at its tags.
    // Unknown or malformed tags are drawn as they are written.
    std::vector<TextRun> Runs() const;
    static std::vector<TextRun> ParseRichText(const std::string& text, Color color, float size);
    // The same into `runs`, whose runs and strings are reused.
    static void ParseRichText(const std::string& text, Color color, float size, std::vector<TextRun>& runs);
};

} // namespace engine
