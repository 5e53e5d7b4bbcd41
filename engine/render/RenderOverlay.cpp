/*
 * Keeps the program-wide list of overlays and gathers the triangles they draw. BuildRenderFrame
 * walks the list in overlay order and hands each one the same OverlayDrawList, which packs
 * vertices and indices into shared arrays and splits them into commands by texture and clip.
 * Commands follow the order of the calls, so later triangles are listed after earlier ones.
 */
#include "engine/render/RenderOverlay.h"

#include <algorithm>

namespace engine {

namespace {
std::vector<RenderOverlay*>& Registered()
{
    // Created on first use, so an overlay can register while other static objects are still being
    // constructed.
    static std::vector<RenderOverlay*> overlays;
    return overlays;
}
} // namespace

RenderOverlay::~RenderOverlay()
{
    // Keeps the list from holding a pointer to a destroyed overlay.
    Remove(this);
}

void RenderOverlay::Add(RenderOverlay* overlay)
{
    auto& all = Registered();
    // Null and repeated registrations are ignored, so one Remove is enough.
    if (overlay && std::find(all.begin(), all.end(), overlay) == all.end()) {
        all.push_back(overlay);
    }
}

void RenderOverlay::Remove(RenderOverlay* overlay)
{
    auto& all = Registered();
    all.erase(std::remove(all.begin(), all.end(), overlay), all.end());
}

const std::vector<RenderOverlay*>& RenderOverlay::All()
{
    // Sorted afresh each call, as orders may change, into a list that keeps its storage: an
    // insertion sort is stable and needs no buffer, and there are only a few overlays.
    static std::vector<RenderOverlay*> out;
    // The caller gets a reference to this list, and the next call overwrites it; do not call All()
    // while looping over its result.
    out = Registered();
    for (size_t i = 1; i < out.size(); ++i) {
        RenderOverlay* o = out[i];
        size_t j = i;
        // The strict comparison leaves equal orders in registration order: 5, 1, 5 becomes 1, then
        // the two fives as they were.
        for (; j > 0 && out[j - 1]->OverlayOrder() > o->OverlayOrder(); --j) {
            out[j] = out[j - 1];
        }
        out[j] = o;
    }
    return out;
}

OverlayCommand& OverlayDrawList::CommandFor(const std::shared_ptr<const Texture2D>& texture)
{
    bool clipped = !_clips.empty();
    Rect clip = clipped ? _clips.back() : Rect{};
    // Consecutive triangles with the same texture and clip join the previous draw.
    if (!_commands.empty() && _commands.back().texture == texture && _commands.back().clipped == clipped &&
        _commands.back().clip == clip) {
        return _commands.back();
    }
    OverlayCommand c;
    c.texture = texture;
    c.clipped = clipped;
    c.clip = clip;
    // Starts at the current end of the indices, so the command must be fetched before its indices
    // are added.
    c.firstIndex = static_cast<uint32_t>(_indices.size());
    _commands.push_back(c);
    return _commands.back();
}

void OverlayDrawList::AddTriangles(const std::vector<OverlayVertex>& vertices, const std::vector<uint32_t>& indices,
                                   std::shared_ptr<const Texture2D> texture)
{
    if (indices.empty() || indices.size() % 3 != 0) {
        return;
    }
    // Checked before anything is stored, so a rejected call leaves the list unchanged.
    for (uint32_t i : indices) {
        if (i >= vertices.size()) {
            return;
        }
    }
    OverlayCommand& c = CommandFor(texture);
    // Indices count from the caller's first vertex: with 8 vertices stored, index 2 becomes 10.
    uint32_t base = static_cast<uint32_t>(_vertices.size());
    _vertices.insert(_vertices.end(), vertices.begin(), vertices.end());
    for (uint32_t i : indices) {
        _indices.push_back(base + i);
    }
    c.indexCount += static_cast<uint32_t>(indices.size());
}

void OverlayDrawList::AddQuad(Rect r, Color color, std::shared_ptr<const Texture2D> texture, Rect uv)
{
    std::vector<OverlayVertex> v = {
        {{r.x, r.y}, {uv.x, uv.y}, color},
        {{r.xMax(), r.y}, {uv.xMax(), uv.y}, color},
        {{r.xMax(), r.yMax()}, {uv.xMax(), uv.yMax()}, color},
        {{r.x, r.yMax()}, {uv.x, uv.yMax()}, color},
    };
    AddTriangles(v, {0, 1, 2, 0, 2, 3}, std::move(texture));
}

void OverlayDrawList::PushClip(Rect clip)
{
    // Nested clips intersect.
    if (!_clips.empty()) {
        Rect o = _clips.back();
        float x0 = std::max(o.x, clip.x), y0 = std::max(o.y, clip.y);
        float x1 = std::min(o.xMax(), clip.xMax()), y1 = std::min(o.yMax(), clip.yMax());
        // Clips that do not meet get size 0, not a negative one: 0..100 with 80..150 leaves a
        // width of 20, with 120..150 none.
        clip = Rect{x0, y0, std::max(0.0f, x1 - x0), std::max(0.0f, y1 - y0)};
    }
    _clips.push_back(clip);
}

void OverlayDrawList::PopClip()
{
    if (!_clips.empty()) {
        _clips.pop_back();
    }
}

void OverlayDrawList::Clear()
{
    _vertices.clear();
    _indices.clear();
    _commands.clear();
    // A clip left pushed does not carry over into the next frame.
    _clips.clear();
}

} // namespace engine
