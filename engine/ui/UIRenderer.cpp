/*
 * Turns the active canvases into textured triangles for the screen overlay, once per Draw. Collect
 * lists their images and labels with screen transforms and clip rectangles, PrepareText lays out
 * the labels and fetches their glyph pictures, and the items are then emitted in collected order
 * through one shared QuadBatch, flushed after each image, inline sprite or glyph atlas. Emission
 * has to wait until the labels are prepared, because fetching glyphs can move or restart an atlas.
 * Item slots and cached layouts stay in Impl from frame to frame, so a label whose inputs are
 * unchanged skips layout.
 */
#include "engine/ui/UIRenderer.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/FontLibrary.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectMask.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/SpriteLibrary.h"
#include "engine/ui/Text.h"
#include "engine/ui/TextLayout.h"

namespace engine {

namespace {
Vector2 XY(Vector3 v)
{
    return {v.x, v.y};
}

// Local rectangle coordinates to screen pixels: the element's transform flattened onto the
// screen. Three points of it carry rotation, scale and position alike.
struct Affine {
    // The screen position of local (0, 0), and the screen steps for one local unit along x and
    // along y.
    Vector2 origin, ax, ay;

    Vector2 operator()(Vector2 p) const { return origin + ax * p.x + ay * p.y; }
    // Positive scales are required as well, so a mirrored element does not count as upright and
    // keeps its exact corners in AddGlyph.
    bool AxisAligned() const { return std::fabs(ax.y) < 1e-4f && std::fabs(ay.x) < 1e-4f && ax.x > 0 && ay.y > 0; }
    // The geometric mean of the two axis scales: an element stretched 2 by 8 counts as 4 pixels
    // per unit when glyph sizes are picked.
    float PixelsPerUnit() const { return std::sqrt(ax.Length() * ay.Length()); }
};

Affine AffineOf(Transform* t)
{
    Vector2 o = XY(t->TransformPoint({0, 0, 0}));
    // Subtracting the origin leaves pure directions. An element at (100, 50) with scale 2 gives ax
    // (2, 0) and ay (0, 2), so its local point (10, 5) lands on (120, 60).
    return {o, XY(t->TransformPoint({1, 0, 0})) - o, XY(t->TransformPoint({0, 1, 0})) - o};
}

Color WithAlpha(Color c, float alpha)
{
    return {c.r, c.g, c.b, c.a * alpha};
}

// Quads of one texture gathered into one call of the draw list.
class QuadBatch {
public:
    void Add(const Affine& m, Rect r, Rect uv, Color c)
    {
        AddCorners(m({r.x, r.y}), m({r.xMax(), r.y}), m({r.xMax(), r.yMax()}), m({r.x, r.yMax()}), uv, c);
    }
    // Takes the corners in screen pixels, already transformed, in the order bottom left, bottom
    // right, top right, top left; the uv corners are paired in that same order.
    void AddCorners(Vector2 bl, Vector2 br, Vector2 tr, Vector2 tl, Rect uv, Color c)
    {
        // Indices count from the vertices already gathered, so several quads can share one batch.
        auto base = static_cast<uint32_t>(_vertices.size());
        _vertices.push_back({bl, {uv.x, uv.y}, c});
        _vertices.push_back({br, {uv.xMax(), uv.y}, c});
        _vertices.push_back({tr, {uv.xMax(), uv.yMax()}, c});
        _vertices.push_back({tl, {uv.x, uv.yMax()}, c});
        for (uint32_t i : {0u, 1u, 2u, 0u, 2u, 3u}) {
            _indices.push_back(base + i);
        }
    }
    std::vector<OverlayVertex>& Vertices() { return _vertices; }
    std::vector<uint32_t>& Indices() { return _indices; }
    bool Empty() const { return _indices.empty(); }
    void Flush(OverlayDrawList& list, std::shared_ptr<const Texture2D> texture)
    {
        if (!_indices.empty()) {
            list.AddTriangles(_vertices, _indices, std::move(texture));
        }
        // The batch has to be empty before the next texture's quads arrive, since their indices
        // start again from zero.
        _vertices.clear();
        _indices.clear();
    }

private:
    std::vector<OverlayVertex> _vertices;
    std::vector<uint32_t> _indices;
};

// One glyph picture waiting to be drawn. It keeps the atlas region rather than texture
// coordinates, which AddGlyph works out at emission when the atlas has its final size for the
// frame.
struct GlyphQuad {
    GlyphAtlas* atlas = nullptr;
    GlyphAtlas::Region region;
    Rect local;
    float scale = 1; // label units per atlas pixel
    Color color;
};

// What PrepareText leaves for EmitText. Outline and fill are separate lists so that a label's
// outlines can all be drawn before its first fill.
struct TextDraw {
    std::vector<GlyphQuad> outline;
    std::vector<GlyphQuad> fill;
    std::vector<PlacedSprite> sprites;
    Vector2 corner; // the rectangle's lower-left corner in its own units
};

// One graphic of the frame, with either image or text set. The clip holds a meaningful rectangle
// only while clipped is true; in a reused slot it may be left from an earlier frame.
struct Item {
    Graphic* graphic = nullptr;
    Image* image = nullptr;
    Text* text = nullptr;
    RectTransform* rect = nullptr;
    Affine m;
    bool clipped = false;
    Rect clip;
    TextDraw draw;
};

Rect Intersect(Rect a, Rect b)
{
    float x0 = std::max(a.x, b.x), y0 = std::max(a.y, b.y);
    float x1 = std::min(a.xMax(), b.xMax()), y1 = std::min(a.yMax(), b.yMax());
    // Rectangles that do not overlap give a size of zero, not a negative one, so nested masks with
    // nothing in common leave an empty clip.
    return {x0, y0, std::max(0.0f, x1 - x0), std::max(0.0f, y1 - y0)};
}

// A mask that clips this frame: the object it is on, and the rectangle it clips to.
struct ActiveMask {
    const Transform* at = nullptr;
    Rect rect;
};

// The masks that clip this frame: an object's first mask, enabled, on an object with a
// rectangle (its rectangle cannot change while the frame's graphics are collected).
void ActiveMasks(std::vector<ActiveMask>& out)
{
    out.clear();
    for (RectMask* mask : RectMask::All()) {
        GameObject* go = mask->gameObject;
        if (!go || !mask->IsEnabled() || go->GetComponent<RectMask>() != mask) {
            continue;
        }
        if (auto* rect = go->GetComponent<RectTransform>()) {
            out.push_back({mask->transform, rect->WorldRect()});
        }
    }
}

// The clip of the masks above a graphic, up to its canvas.
bool ClipOf(Graphic* g, Transform* canvasRoot, const std::vector<ActiveMask>& masks, Rect& clip)
{
    if (masks.empty()) {
        return false;
    }
    bool any = false;
    // The walk starts at the parent, so a mask does not clip the graphic on its own object. The
    // canvas root is tested before the loop stops, so a mask on the canvas itself does count.
    for (Transform* t = g->transform->Parent(); t; t = t->Parent()) {
        for (const ActiveMask& mask : masks) {
            if (mask.at == t) {
                clip = any ? Intersect(clip, mask.rect) : mask.rect;
                any = true;
                break;
            }
        }
        if (t == canvasRoot) {
            break;
        }
    }
    return any;
}
} // namespace

// A label's layout as it was last worked out, and everything it was worked out from.
struct CachedLayout {
    std::string text;
    bool richText = false;
    float fontSize = 0;
    Color color;
    const void* font = nullptr;
    Vector2 size;
    TextAlignment alignment = TextAlignment::Center;
    bool bestFit = false;
    float minFontSize = 0;
    uint64_t usedFrame = 0;
    TextLayoutResult layout;
    // The runs laid out, kept with their buffers for the next change of text.
    std::vector<TextRun> runs;
    // Best fit's share of the sizes, valid while what it depends on (not the colour) stays.
    float fitScale = 1;
    bool fitKnown = false;

    // Whether the fit scale found earlier still holds. Colour and alignment are left out because
    // neither changes how large the text comes out; FitScale tries its sizes with one fixed
    // alignment.
    bool FitMatches(const Text& t, Vector2 rectSize) const
    {
        return fitKnown && text == t.text && richText == t.richText && fontSize == t.ShownSize() &&
               font == t.font.get() && size == rectSize && minFontSize == t.minFontSize;
    }

    // Whether the stored layout can be used as it is. The colour compared is the label's with
    // alpha forced to 1, so a label that only fades keeps its layout.
    bool Matches(const Text& t, Color opaque, Vector2 rectSize) const
    {
        return text == t.text && richText == t.richText && fontSize == t.ShownSize() && color == opaque &&
               font == t.font.get() && size == rectSize && alignment == t.alignment && bestFit == t.bestFit &&
               minFontSize == t.minFontSize;
    }
};

struct UIRenderer::Impl {
    SpriteLibrary& sprites;
    FontLibrary& fonts;
    Stats stats;
    // The frame's graphics; slots are reused from frame to frame with their buffers.
    std::vector<Item> items;
    // Only the first itemCount slots belong to this frame; those after them are leftovers of a
    // busier one and must not be drawn.
    size_t itemCount = 0;
    std::vector<Canvas*> canvases;
    std::vector<Graphic*> graphics;
    std::vector<ActiveMask> masks;
    std::vector<GlyphAtlas*> atlasOrder;
    QuadBatch batch;
    // Labels are laid out again only when their text, font, size, colour, rectangle or alignment
    // changed; entries of labels not drawn for a while are dropped.
    std::unordered_map<const Text*, CachedLayout> layouts;
    uint64_t frame = 0;
    static constexpr uint64_t kLayoutKeepFrames = 600;

    Impl(SpriteLibrary& s, FontLibrary& f) : sprites(s), fonts(f) {}

    void Collect()
    {
        itemCount = 0;
        ActiveMasks(masks);
        Canvas::All(canvases);
        for (Canvas* canvas : canvases) {
            if (!canvas->gameObject->ActiveInHierarchy()) {
                continue;
            }
            canvas->Refresh();
            canvas->Graphics(graphics);
            for (Graphic* g : graphics) {
                Image* image = g->AsImage();
                // Image takes precedence, so an item has exactly one of the two set, and graphics
                // that are neither are left out below.
                Text* text = image ? nullptr : g->AsText();
                RectTransform* rect = g->Rect();
                if (!rect || (!image && !text)) {
                    continue;
                }
                if (itemCount == items.size()) {
                    items.emplace_back();
                }
                Item& it = items[itemCount++];
                it.graphic = g;
                it.image = image;
                it.text = text;
                it.rect = rect;
                it.m = AffineOf(g->transform);
                it.clipped = ClipOf(g, canvas->transform, masks, it.clip);
            }
        }
    }

    const TextLayoutResult& LayoutOf(const Text& text, Color opaque, Vector2 rectSize)
    {
        CachedLayout& c = layouts[&text];
        c.usedFrame = frame;
        // A new entry has font size 0, so the size test keeps its empty layout from passing as a
        // finished one. A label shown at size 0 is therefore laid out on every call.
        if (c.Matches(text, opaque, rectSize) && c.fontSize > 0) {
            return c.layout;
        }
        // This must be asked before the fields below are overwritten, as FitMatches compares the
        // old inputs with the label's present ones.
        bool fitStays = text.bestFit && c.FitMatches(text, rectSize);
        c.text = text.text;
        c.richText = text.richText;
        c.fontSize = text.ShownSize();
        c.color = opaque;
        c.font = text.font.get();
        c.size = rectSize;
        c.alignment = text.alignment;
        c.bestFit = text.bestFit;
        c.minFontSize = text.minFontSize;
        std::vector<TextRun>& runs = c.runs;
        if (text.richText) {
            Text::ParseRichText(text.text, opaque, text.ShownSize(), runs);
        } else {
            runs.resize(1);
            runs[0].text = text.text;
            runs[0].color = opaque;
            runs[0].size = text.ShownSize();
            runs[0].bold = false;
            runs[0].sprite.clear();
        }
        if (text.bestFit) {
            // The runs are parsed again above, so the scale applies to unscaled sizes.
            bool fits = !runs.empty() && runs.front().size > 0 && text.minFontSize < runs.front().size;
            if (!fitStays) {
                c.fitScale =
                    fits ? TextLayout::FitScale(runs, text.font.get(), rectSize, text.minFontSize, fonts, sprites) : 1;
            }
            c.fitKnown = true;
            // Every run shrinks by the same factor, so sizes of 48 and 24 at a scale of 0.5 become
            // 24 and 12 and keep their proportion.
            if (c.fitScale != 1) {
                for (TextRun& run : runs) {
                    run.size *= c.fitScale;
                }
            }
        } else {
            c.fitKnown = false;
        }
        TextLayout::Build(runs, text.font.get(), rectSize, text.alignment, fonts, sprites, c.layout);
        return c.layout;
    }

    void DropUnusedLayouts()
    {
        // Sweeps once every kLayoutKeepFrames frames. An entry last used in frame 600 survives the
        // sweep at 1200, its age being exactly 600, and goes at 1800.
        if (frame % kLayoutKeepFrames != 0) {
            return;
        }
        for (auto it = layouts.begin(); it != layouts.end();) {
            it = frame - it->second.usedFrame > kLayoutKeepFrames ? layouts.erase(it) : std::next(it);
        }
    }

    // Lays a label out and fetches its glyph pictures; the quads are made once every label of
    // the frame has its glyphs, since a growing atlas moves texture coordinates.
    void PrepareText(Item& it)
    {
        Text& text = *it.text;
        TextDraw& d = it.draw;
        // The slot may hold another label's quads, or this label's from a first attempt, so the
        // lists are emptied before the early return too.
        d.outline.clear();
        d.fill.clear();
        d.sprites.clear();
        d.corner = {};
        if (text.text.empty() || text.color.a <= 0) {
            return;
        }
        Rect r = it.rect->GetRect();
        d.corner = {r.x, r.y};
        // Runs come out opaque; the label's alpha then fades tagged colours as well.
        Color opaque{text.color.r, text.color.g, text.color.b, 1};
        const TextLayoutResult& layout = LayoutOf(text, opaque, {r.width, r.height});
        float ppu = it.m.PixelsPerUnit();
        bool outline = text.outlineWidth > 0 && text.outlineColor.a > 0;
        Color outlineColor = WithAlpha(text.outlineColor, text.color.a);
        for (const PlacedGlyph& g : layout.glyphs) {
            // Glyph pictures are chosen for their size on the screen, not in label units, so a
            // label under a larger canvas scale asks for larger pictures.
            int px = FontLibrary::PixelSizeFor(g.size * ppu);
            auto quad = [&](const GlyphImage* img, Color c) {
                // Label units covered by one picture pixel: a size of 48 drawn from a picture made
                // at 96 pixels gives 0.5.
                float scale = g.size / static_cast<float>(img->pixelSize);
                GlyphQuad q;
                q.atlas = img->atlas;
                q.region = img->region;
                q.local = {d.corner.x + g.pen.x + img->left * scale, d.corner.y + g.pen.y + img->bottom * scale,
                           img->width * scale, img->height * scale};
                q.scale = scale;
                q.color = c;
                return q;
            };
            if (outline) {
                // The outline argument grows with the pixel size, which keeps the outline in
                // proportion to the letter at any scale.
                const GlyphImage* img = fonts.Image(g.glyph, px, text.outlineWidth * kOutlineScale * px);
                if (img && img->atlas) {
                    d.outline.push_back(quad(img, outlineColor));
                }
            }
            const GlyphImage* img = fonts.Image(g.glyph, px);
            if (img && img->atlas) {
                d.fill.push_back(quad(img, WithAlpha(g.color, text.color.a)));
            }
        }
        for (const PlacedSprite& placed : layout.sprites) {
            // A copy is moved to the rectangle's corner; the cached layout has to stay relative to
            // it, since the same layout serves later frames.
            PlacedSprite& s = d.sprites.emplace_back(placed);
            s.rect.x += d.corner.x;
            s.rect.y += d.corner.y;
            // White leaves the picture's own colours as they are, so a colour tag does not tint an
            // inline sprite and only the alphas carry over.
            s.color = Color(1, 1, 1, s.color.a * text.color.a);
        }
    }

    void AddGlyph(const Affine& m, const GlyphQuad& q)
    {
        Rect uv = q.atlas->UV(q.region);
        // Upright text at its exact pixel size lands on whole pixels, so it stays sharp.
        if (m.AxisAligned() && std::fabs(m.ax.x * q.scale - 1) < 0.01f && std::fabs(m.ay.y * q.scale - 1) < 0.01f) {
            Vector2 p = m({q.local.x, q.local.y});
            p = {std::round(p.x), std::round(p.y)};
            // The quad takes the region's size in whole pixels, one atlas pixel to one screen
            // pixel, instead of the transformed size, which may be off by up to a hundredth.
            auto w = static_cast<float>(q.region.width), h = static_cast<float>(q.region.height);
            batch.AddCorners(p, {p.x + w, p.y}, {p.x + w, p.y + h}, {p.x, p.y + h}, uv, q.color);
            return;
        }
        batch.Add(m, q.local, uv, q.color);
    }

    // Glyphs of one pass, one draw per atlas, atlases in order of first use.
    void EmitGlyphs(OverlayDrawList& list, const Affine& m, const std::vector<GlyphQuad>& quads)
    {
        std::vector<GlyphAtlas*>& order = atlasOrder;
        order.clear();
        for (const GlyphQuad& q : quads) {
            if (std::find(order.begin(), order.end(), q.atlas) == order.end()) {
                order.push_back(q.atlas);
            }
        }
        for (GlyphAtlas* atlas : order) {
            // Each atlas picks its own glyphs out of the full list, so glyphs of one atlas reach
            // the list in a single call even when the text alternates between atlases.
            for (const GlyphQuad& q : quads) {
                if (q.atlas == atlas) {
                    AddGlyph(m, q);
                    ++stats.glyphs;
                }
            }
            batch.Flush(list, atlas->Texture());
        }
    }

    void EmitText(OverlayDrawList& list, const Item& it)
    {
        const TextDraw& d = it.draw;
        if (d.fill.empty() && d.outline.empty() && d.sprites.empty()) {
            return;
        }
        ++stats.texts;
        // Outlines go first so that one letter's outline never covers the fill of its neighbour.
        EmitGlyphs(list, it.m, d.outline);
        EmitGlyphs(list, it.m, d.fill);
        for (const PlacedSprite& s : d.sprites) {
            const Sprite* sprite = sprites.Find(s.sprite);
            // An unknown name draws nothing, though the layout has kept a square space for it.
            if (!sprite) {
                continue;
            }
            batch.Add(it.m, s.rect, sprite->uv, s.color);
            batch.Flush(list, sprite->atlas);
            ++stats.sprites;
        }
    }

    void EmitImage(OverlayDrawList& list, const Item& it)
    {
        const Image& image = *it.image;
        if (image.color.a <= 0) {
            return;
        }
        Rect r = it.rect->GetRect();
        if (r.width <= 0 || r.height <= 0) {
            return;
        }
        const Sprite* sprite = sprites.Find(image.sprite);
        std::shared_ptr<const Texture2D> texture;
        Rect uv;
        if (sprite) {
            texture = sprite->atlas;
            uv = sprite->uv;
        } else {
            // Without a sprite the image becomes a plain rectangle in its own colour.
            SpriteSheet::Placement plain = sprites.Plain();
            texture = plain.texture;
            uv = plain.uv;
        }
        // Slicing is decided first: a sliced image with borders ignores preserveAspect and
        // fillAmount. One without a sprite or borders is drawn as a simple quad.
        if (image.type == ImageType::Sliced && sprite && sprite->border.Any()) {
            AddSliced(it.m, r, *sprite, image.color);
        } else {
            if (image.preserveAspect && sprite) {
                r = FitAspect(r, sprite->Aspect(), it.rect->Pivot());
            }
            if (image.type == ImageType::Filled) {
                float fill = Mathf::Clamp01(image.fillAmount);
                if (fill <= 0) {
                    return;
                }
                r.width *= fill;
                // The sprite is cropped rather than squeezed: a fill of 0.25 on a 200-unit image
                // draws 50 units showing the first quarter of the picture. The plain area has
                // nothing to crop.
                if (sprite) {
                    uv.width *= fill;
                }
            }
            batch.Add(it.m, r, uv, image.color);
        }
        batch.Flush(list, texture);
        ++stats.images;
    }

    // The largest rectangle of the aspect inside `r`, placed by the pivot.
    static Rect FitAspect(Rect r, float aspect, Vector2 pivot)
    {
        if (aspect <= 0) {
            return r;
        }
        float w = r.width, h = r.height;
        // The side with room to spare is cut. A 200 by 100 rectangle with aspect 1 gives 100 by
        // 100, and a pivot of 0.5 moves it 50 units along x. The height is above zero here, as
        // EmitImage has already returned for empty rectangles.
        if (w / h > aspect) {
            w = h * aspect;
        } else {
            h = w / aspect;
        }
        return {r.x + (r.width - w) * pivot.x, r.y + (r.height - h) * pivot.y, w, h};
    }

    // Nine-slice: a 4 × 4 grid of vertices, the corners unstretched (sprite pixels are canvas
    // units, so the canvas scale sizes them), the edges and the middle stretched.
    void AddSliced(const Affine& m, Rect r, const Sprite& sprite, Color c)
    {
        const SpriteBorder& b = sprite.border;
        float tw = static_cast<float>(sprite.texture->Width()), th = static_cast<float>(sprite.texture->Height());
        float left = b.left, right = b.right, bottom = b.bottom, top = b.top;
        // A rectangle smaller than its borders shrinks them alike.
        if (left + right > r.width && left + right > 0) {
            // With borders of 20 and 20 in a width of 30, k is 0.75 and each becomes 15, so the
            // two inner columns meet instead of crossing.
            float k = r.width / (left + right);
            left *= k;
            right *= k;
        }
        if (bottom + top > r.height && bottom + top > 0) {
            float k = r.height / (bottom + top);
            bottom *= k;
            top *= k;
        }
        const float xs[4] = {r.x, r.x + left, r.xMax() - right, r.xMax()};
        const float ys[4] = {r.y, r.y + bottom, r.yMax() - top, r.yMax()};
        const Rect& uv = sprite.uv;
        // Texture positions use the sprite's full borders, not the shrunk ones, so a small
        // rectangle shows whole corners at a reduced size. A left border of 16 on a 64-pixel
        // texture ends a quarter of the way across the uv.
        const float us[4] = {uv.x, uv.x + uv.width * b.left / tw, uv.xMax() - uv.width * b.right / tw, uv.xMax()};
        const float vs[4] = {uv.y, uv.y + uv.height * b.bottom / th, uv.yMax() - uv.height * b.top / th, uv.yMax()};
        auto& v = batch.Vertices();
        auto& idx = batch.Indices();
        auto base = static_cast<uint32_t>(v.size());
        for (int y = 0; y < 4; ++y) {
            for (int x = 0; x < 4; ++x) {
                v.push_back({m({xs[x], ys[y]}), {us[x], vs[y]}, c});
            }
        }
        for (uint32_t y = 0; y < 3; ++y) {
            for (uint32_t x = 0; x < 3; ++x) {
                // The cell's lower-left vertex in rows of four. For x = 2, y = 1 it is base + 6,
                // and the cell's corners are 6, 7, 11 and 10 past the base.
                uint32_t i0 = base + y * 4 + x;
                for (uint32_t i : {i0, i0 + 1, i0 + 5, i0, i0 + 5, i0 + 4}) {
                    idx.push_back(i);
                }
            }
        }
    }

    void Draw(OverlayDrawList& list)
    {
        stats = Stats{};
        ++frame;
        fonts.BeginFrame();
        Collect();
        // A full atlas that starts over mid-frame drops glyphs fetched before: fetch them again.
        for (int attempt = 0; attempt < 2; ++attempt) {
            // The restart count is read before the pass, so a change during it shows that earlier
            // labels may hold lost glyphs. One repeat is the limit, which keeps a frame with too
            // many glyphs for its atlas from looping on.
            uint64_t restarts = fonts.Restarts();
            for (size_t i = 0; i < itemCount; ++i) {
                if (items[i].text) {
                    PrepareText(items[i]);
                }
            }
            if (fonts.Restarts() == restarts) {
                break;
            }
        }
        bool clipped = false;
        Rect clip;
        for (size_t i = 0; i < itemCount; ++i) {
            const Item& it = items[i];
            // The clip is touched only when it differs from the previous item's. The old one is
            // popped before the new one is pushed, so at most one is open here; nested masks were
            // already intersected in ClipOf.
            if (it.clipped != clipped || (clipped && !(it.clip == clip))) {
                if (clipped) {
                    list.PopClip();
                }
                if (it.clipped) {
                    list.PushClip(it.clip);
                }
                clipped = it.clipped;
                clip = it.clip;
            }
            if (it.image) {
                EmitImage(list, it);
            } else {
                EmitText(list, it);
            }
        }
        // The last item's clip is still open at this point and has to be closed to keep pushes and
        // pops paired.
        if (clipped) {
            list.PopClip();
        }
        fonts.Publish();
        DropUnusedLayouts();
    }
};

// The libraries are held by reference and must outlive the renderer.
UIRenderer::UIRenderer(SpriteLibrary& sprites, FontLibrary& fonts) : _impl(std::make_unique<Impl>(sprites, fonts))
{
}

UIRenderer::UIRenderer() : UIRenderer(SpriteLibrary::Main(), FontLibrary::Main())
{
}

UIRenderer::~UIRenderer() = default;

// The first call creates the renderer and registers it with the overlay; later calls return that
// same one without registering again.
UIRenderer& UIRenderer::Install()
{
    // Never destroyed: the overlay registry may be gone by the time statics are torn down.
    static UIRenderer* renderer = [] {
        auto* r = new UIRenderer();
        RenderOverlay::Add(r);
        return r;
    }();
    return *renderer;
}

// The screen size is not needed, since the element transforms already give screen pixels.
void UIRenderer::DrawOverlay(OverlayDrawList& list, int /*screenWidth*/, int /*screenHeight*/)
{
    _impl->Draw(list);
}

// Counts from the latest Draw. The reference is to the live counters, which the next Draw resets,
// so copy them to compare frames.
const UIRenderer::Stats& UIRenderer::LastStats() const
{
    return _impl->stats;
}

} // namespace engine
