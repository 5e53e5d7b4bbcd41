#include "engine/ui/TextLayout.h"

#include <algorithm>
#include <cstdint>
#include <string>
#include <unordered_map>

#include "engine/ui/SpriteLibrary.h"

namespace engine {

namespace {
enum class Kind { Glyph, Space, Break, Sprite };

struct Item {
    Kind kind = Kind::Glyph;
    GlyphRef glyph;
    float size = 0;
    float advance = 0;
    float kern = 0; // to the previous item, when both are glyphs of one face and size
    float ascender = 0, descender = 0, lineHeight = 0; // positive, in the label's units
    Color color;
    const std::string* sprite = nullptr; // the run's own name: runs outlive their layout
    float spriteHeight = 0;
};

struct Line {
    size_t begin = 0, end = 0; // items [begin, end)
    float width = 0;
    float ascender = 0, descender = 0, lineHeight = 0;
};

bool IsSpace(char32_t c)
{
    return c == ' ' || c == '\t' || c == 0x3000;
}

// Width of items [begin, end) without the spaces at its end.
float Measure(const std::vector<Item>& items, size_t begin, size_t end)
{
    while (end > begin && items[end - 1].kind == Kind::Space) {
        --end;
    }
    float w = 0;
    for (size_t i = begin; i < end; ++i) {
        // The first item's kerning refers to the item before it, which lies on another line or
        // nowhere, so it is left out. The placing loop in Build adds up the same way, which keeps
        // line widths and pen positions in step.
        w += (i > begin ? items[i].kern : 0) + items[i].advance;
    }
    return w;
}
} // namespace

namespace {
// The code point at `i`, moving `i` past it; a malformed byte reads as U+FFFD and is skipped alone.
char32_t DecodeAt(const std::string& text, size_t& i)
{
    auto b = static_cast<unsigned char>(text[i]);
    int extra = b < 0x80 ? 0 : (b >> 5) == 0x6 ? 1 : (b >> 4) == 0xE ? 2 : (b >> 3) == 0x1E ? 3 : -1;
    char32_t cp = extra == 0 ? b : extra == 1 ? (b & 0x1F) : extra == 2 ? (b & 0x0F) : (b & 0x07);
    bool ok = extra >= 0 && i + static_cast<size_t>(extra) < text.size() + (extra == 0 ? 1 : 0);
    for (int k = 1; ok && k <= extra; ++k) {
        auto c = static_cast<unsigned char>(text[i + static_cast<size_t>(k)]);
        if ((c & 0xC0) != 0x80) {
            ok = false;
        } else {
            cp = (cp << 6) | (c & 0x3F);
        }
    }
    // Overlong forms, surrogates and values past the Unicode range are malformed too.
    static constexpr char32_t kMin[] = {0, 0x80, 0x800, 0x10000};
    if (ok && (cp < kMin[extra] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF))) {
        ok = false;
    }
    if (!ok) {
        ++i;
        return 0xFFFD;
    }
    i += static_cast<size_t>(extra) + 1;
    return cp;
}
} // namespace

std::u32string TextLayout::DecodeUtf8(const std::string& text)
{
    std::u32string out;
    out.reserve(text.size());
    size_t i = 0;
    while (i < text.size()) {
        out.push_back(DecodeAt(text, i));
    }
    return out;
}

namespace {

// The runs as items: one per character (glyph, space or line break) or inline sprite, with the
// size, colour and metrics of its run and its kerning to the glyph before it.
void ShapeRuns(const std::vector<TextRun>& runs, const Font* font, const FontStyle& base, FontLibrary& fonts,
               SpriteLibrary& sprites, std::vector<Item>& items)
{
    items.clear();
    for (const TextRun& run : runs) {
        FontStyle style = run.bold ? fonts.Resolve(font, true) : base;
        if (!style.Valid() || run.size <= 0) {
            continue;
        }
        FontMetrics m = fonts.Metrics(style.face);
        Item proto;
        proto.size = run.size;
        proto.color = run.color;
        proto.ascender = m.ascender * run.size;
        proto.descender = -m.descender * run.size;
        proto.lineHeight = m.lineHeight * run.size;
        if (!run.sprite.empty()) {
            Item s = proto;
            s.kind = Kind::Sprite;
            s.sprite = &run.sprite;
            s.spriteHeight = proto.ascender + proto.descender;
            const Sprite* sprite = sprites.Find(run.sprite);
            s.advance = s.spriteHeight * (sprite ? sprite->Aspect() : 1.0f);
            items.push_back(s);
            continue;
        }
        for (size_t at = 0; at < run.text.size();) {
            char32_t cp = DecodeAt(run.text, at);
            if (cp == '\r') {
                continue;
            }
            Item it = proto;
            if (cp == '\n') {
                it.kind = Kind::Break;
                items.push_back(it);
                continue;
            }
            it.kind = IsSpace(cp) ? Kind::Space : Kind::Glyph;
            it.glyph = fonts.Glyph(style, IsSpace(cp) ? U' ' : cp);
            it.advance = fonts.Advance(it.glyph) * run.size * (cp == '\t' ? 4.0f : 1.0f);
            if (!items.empty() && items.back().kind == Kind::Glyph && it.kind == Kind::Glyph &&
                items.back().size == it.size) {
                it.kern = fonts.Kerning(items.back().glyph, it.glyph) * run.size;
            }
            items.push_back(it);
        }
    }
}

// Lines of items [begin, end) for a box `width` wide (no wrapping when it is 0 or less).
void BreakLines(const std::vector<Item>& items, float width, bool& brokeWord, std::vector<Line>& lines)
{
    // Greedy line breaking: break at the last space that fits, or inside a word too long for a line.
    const bool wrap = width > 0;
    lines.clear();
    size_t start = 0;
    float pen = 0;
    size_t lastSpace = SIZE_MAX;
    auto close = [&](size_t end, size_t next, bool skipSpaces) {
        lines.push_back({start, end, 0, 0, 0, 0});
        start = next;
        // A wrapped line's next line starts at its next word.
        while (skipSpaces && start < items.size() && items[start].kind == Kind::Space) {
            ++start;
        }
        lastSpace = SIZE_MAX;
    };
    for (size_t i = 0; i < items.size(); ++i) {
        if (i < start) {
            continue;
        }
        const Item& it = items[i];
        if (it.kind == Kind::Break) {
            close(i, i + 1, false);
            pen = 0;
            continue;
        }
        if (wrap && it.kind != Kind::Space && i > start && pen + it.kern + it.advance > width * 1.0001f) {
            if (lastSpace != SIZE_MAX && lastSpace > start) {
                close(lastSpace, lastSpace + 1, true);
            } else {
                close(i, i, false);
                brokeWord = true;
            }
            // The pen restarts with the part of the word that moved down.
            pen = start < i ? Measure(items, start, i) : 0;
        }
        if (it.kind == Kind::Space) {
            lastSpace = i;
        }
        pen += (i > start ? it.kern : 0) + it.advance;
    }
    lines.push_back({start, items.size(), 0, 0, 0, 0});
}

// Each line's width and the tallest of its items; an empty line takes the base font's.
void MeasureLines(std::vector<Line>& lines, const std::vector<Item>& items, const FontMetrics& baseMetrics,
                  float baseSize)
{
    for (Line& line : lines) {
        line.width = Measure(items, line.begin, line.end);
        for (size_t i = line.begin; i < line.end; ++i) {
            line.ascender = std::max(line.ascender, items[i].ascender);
            line.descender = std::max(line.descender, items[i].descender);
            line.lineHeight = std::max(line.lineHeight, items[i].lineHeight);
        }
        if (line.lineHeight <= 0) {
            // An empty line keeps the height of the label's own font.
            line.ascender = baseMetrics.ascender * baseSize;
            line.descender = -baseMetrics.descender * baseSize;
            line.lineHeight = baseMetrics.lineHeight * baseSize;
        }
    }
}

// Places the lines' block in the rectangle by the alignment, and the glyphs and sprites on them.
void PlaceLines(const std::vector<Line>& lines, const std::vector<Item>& items, Vector2 rectSize,
                TextAlignment alignment, std::vector<float>& baselines, TextLayoutResult& result)
{
    // Baselines from the block's top, then the block placed in the rectangle.
    baselines.resize(lines.size());
    float y = 0;
    for (size_t i = 0; i < lines.size(); ++i) {
        y -= i == 0 ? lines[i].ascender : lines[i].lineHeight;
        baselines[i] = y;
    }
    float blockHeight = -y + lines.back().descender;
    int a = static_cast<int>(alignment);
    int h = a % 3, v = a / 3;
    float top = v == 0 ? rectSize.y : v == 1 ? (rectSize.y + blockHeight) * 0.5f : blockHeight;

    bool first = true;
    size_t spriteCount = 0;
    for (size_t li = 0; li < lines.size(); ++li) {
        const Line& line = lines[li];
        float x = h == 0 ? 0 : h == 1 ? (rectSize.x - line.width) * 0.5f : rectSize.x - line.width;
        float baseline = top + baselines[li];
        Rect box{x, baseline - line.descender, line.width, line.ascender + line.descender};
        result.lines.push_back(box);
        if (first) {
            result.bounds = box;
            first = false;
        } else {
            float x0 = std::min(result.bounds.x, box.x), y0 = std::min(result.bounds.y, box.y);
            float x1 = std::max(result.bounds.xMax(), box.xMax()), y1 = std::max(result.bounds.yMax(), box.yMax());
            result.bounds = {x0, y0, x1 - x0, y1 - y0};
        }
        float penX = x;
        for (size_t i = line.begin; i < line.end; ++i) {
            const Item& it = items[i];
            if (i > line.begin) {
                penX += it.kern;
            }
            if (it.kind == Kind::Glyph) {
                result.glyphs.push_back({it.glyph, it.size, {penX, baseline}, it.color, static_cast<int>(li)});
            } else if (it.kind == Kind::Sprite) {
                // Slots of an earlier layout keep their names' buffers.
                if (spriteCount == result.sprites.size()) {
                    result.sprites.emplace_back();
                }
                PlacedSprite& s = result.sprites[spriteCount++];
                s.sprite = *it.sprite;
                s.rect = {penX, baseline - it.descender, it.advance, it.spriteHeight};
                s.color = it.color;
                s.line = static_cast<int>(li);
            }
            penX += it.advance;
        }
    }
    result.sprites.resize(spriteCount);
}

// A layout's working lists, kept from one layout to the next so that laying out again allocates
// only when a text grows past what was laid out before.
struct Scratch {
    std::vector<Item> items;
    std::vector<Line> lines;
    std::vector<float> baselines;
    std::vector<TextRun> scaled;
    TextLayoutResult trial;
};

Scratch& ScratchLists()
{
    static thread_local Scratch scratch;
    return scratch;
}

} // namespace

TextLayoutResult TextLayout::Build(const std::vector<TextRun>& runs, const Font* font, Vector2 rectSize,
                                   TextAlignment alignment, FontLibrary& fonts, SpriteLibrary& sprites)
{
    TextLayoutResult result;
    Build(runs, font, rectSize, alignment, fonts, sprites, result);
    return result;
}

void TextLayout::Build(const std::vector<TextRun>& runs, const Font* font, Vector2 rectSize, TextAlignment alignment,
                       FontLibrary& fonts, SpriteLibrary& sprites, TextLayoutResult& result)
{
    result.glyphs.clear();
    result.lines.clear();
    result.bounds = {};
    result.brokeWord = false;
    FontMetrics baseMetrics;
    float baseSize = runs.empty() ? 0 : runs.front().size;
    FontStyle base = fonts.Resolve(font, false);
    if (base.Valid()) {
        baseMetrics = fonts.Metrics(base.face);
    }
    Scratch& scratch = ScratchLists();
    ShapeRuns(runs, font, base, fonts, sprites, scratch.items);
    BreakLines(scratch.items, rectSize.x, result.brokeWord, scratch.lines);
    MeasureLines(scratch.lines, scratch.items, baseMetrics, baseSize);
    PlaceLines(scratch.lines, scratch.items, rectSize, alignment, scratch.baselines, result);
}

bool TextLayout::Fits(const TextLayoutResult& layout, Vector2 rectSize)
{
    // The slack absorbs rounding in the summed advances. A rectangle side of 0 or below sets no
    // limit in that direction.
    constexpr float kSlack = 1e-3f;
    if (layout.brokeWord) {
        return false;
    }
    if (rectSize.x > 0 && layout.bounds.width > rectSize.x * (1 + kSlack)) {
        return false;
    }
    return rectSize.y <= 0 || layout.bounds.height <= rectSize.y * (1 + kSlack);
}

namespace {
std::vector<TextRun> ScaledRuns(const std::vector<TextRun>& runs, float scale)
{
    std::vector<TextRun> out = runs;
    for (TextRun& run : out) {
        run.size *= scale;
    }
    return out;
}
} // namespace

std::vector<TextRun> TextLayout::FitRuns(const std::vector<TextRun>& runs, const Font* font, Vector2 rectSize,
                                         float minSize, FontLibrary& fonts, SpriteLibrary& sprites)
{
    // Without a positive first size there is nothing to scale by, and a minimum at or above it
    // leaves no room to shrink.
    if (runs.empty() || runs.front().size <= 0 || minSize >= runs.front().size) {
        return runs;
    }
    // Labels keep their text for many frames: the scale found is remembered per text and box.
    std::string key = std::to_string(reinterpret_cast<std::uintptr_t>(font)) + '|' + std::to_string(rectSize.x) + '|' +
                      std::to_string(rectSize.y) + '|' + std::to_string(minSize);
    // Everything that changes the measured size belongs in the key. Colour does not, so labels
    // that differ in colour alone share an entry, and the scale is applied to the caller's own
    // runs. The map is shared by all calls and has no lock, so calls must not overlap on several
    // threads.
    for (const TextRun& run : runs) {
        key += '|' + run.text + '|' + run.sprite + '|' + std::to_string(run.size) + (run.bold ? "b" : "");
    }
    static std::unordered_map<std::string, float> remembered;
    if (auto it = remembered.find(key); it != remembered.end()) {
        return it->second == 1 ? runs : ScaledRuns(runs, it->second);
    }
    // Texts that change often would let the map grow without end, so it is emptied as a whole once
    // it holds more than 1024 entries.
    if (remembered.size() > 1024) {
        remembered.clear();
    }
    float scale = FitScale(runs, font, rectSize, minSize, fonts, sprites);
    remembered.emplace(std::move(key), scale);
    return scale == 1 ? runs : ScaledRuns(runs, scale);
}

float TextLayout::FitScale(const std::vector<TextRun>& runs, const Font* font, Vector2 rectSize, float minSize,
                           FontLibrary& fonts, SpriteLibrary& sprites)
{
    // The trial runs and layout live in the scratch lists, so trying sizes allocates nothing
    // once a text as long has been tried.
    Scratch& scratch = ScratchLists();
    std::vector<TextRun>& scaled = scratch.scaled;
    TextLayoutResult& trial = scratch.trial;
    auto fits = [&](float scale) {
        scaled = runs;
        for (TextRun& run : scaled) {
            run.size *= scale;
        }
        Build(scaled, font, rectSize, TextAlignment::TopLeft, fonts, sprites, trial);
        return Fits(trial, rectSize);
    };
    if (fits(1)) {
        return 1;
    }
    float low = std::max(minSize, 1.0f) / runs.front().size;
    if (!fits(low)) {
        return low;
    }
    // The fitting scales form one range from the minimum up; a few halvings find its top to
    // well under a unit of size.
    float high = 1;
    for (int i = 0; i < 10; ++i) {
        float mid = (low + high) * 0.5f;
        (fits(mid) ? low : high) = mid;
    }
    return low;
}

} // namespace engine
