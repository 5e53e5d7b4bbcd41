#pragma once
// Which parts of the screen a frame changes against the frame before it, so a back end that
// keeps its last picture redraws only those. Every drawn thing (a mesh instance, an overlay
// triangle) gets a fingerprint of all that decides its pixels and a screen rectangle; things
// whose fingerprint is new, or gone, damage their rectangles. A change to what the whole
// picture depends on (camera, light, screen size) damages everything.
#include <cstdint>
#include <unordered_map>
#include <vector>

#include "engine/render/RenderFrame.h"

namespace engine {

class FrameDamage {
public:
    // Pixels from the bottom-left corner, x0/y0 inclusive, x1/y1 exclusive.
    struct PixelRect {
        int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
        int Area() const { return (x1 - x0) * (y1 - y0); }
    };

    // At most this many rectangles come out; nearby damage is joined.
    static constexpr int kMaxRects = 8;

    // Compares `frame` with the one given last time. `forceFull` damages the whole screen
    // (the back end lost its picture, drew into it, or changed something the frame does not
    // show, such as the shadow map).
    void Update(const RenderFrame& frame, bool forceFull);
    // Only whether `frame` differs from the one given last time, for a back end that draws every
    // changed frame whole: a comparison of what the frame holds, without the fingerprints and
    // rectangles of its parts. Afterwards Full() is that answer and no rectangle is named; the
    // next Update damages everything.
    bool ChangedSinceLast(const RenderFrame& frame);
    // The whole screen is to be drawn.
    bool Full() const { return _full; }
    // The rectangles to draw again when not Full(); empty when nothing changed.
    const std::vector<PixelRect>& Rects() const { return _rects; }
    // The next Update damages everything.
    void Invalidate()
    {
        _valid = false;
        _lastKnown = false;
    }
    // The frame just compared is to be drawn whole after all (the picture it would go on from
    // is not there).
    void DamageAll()
    {
        _full = true;
        _rects.clear();
    }
    // Whether the mesh instance at `index` of the last updated frame's instances may reach into
    // `area`; what cannot is left out of that area's redraw.
    bool InstanceTouches(size_t index, const PixelRect& area) const;
    // The same for the overlay command at `index` of the last updated frame's overlay.
    bool CommandTouches(size_t index, const PixelRect& area) const;

private:
    struct Item {
        uint64_t fingerprint;
        PixelRect rect;
        bool operator<(const Item& o) const { return fingerprint < o.fingerprint; }
    };
    struct LocalBounds {
        uint64_t version = 0;
        uint64_t lastFrame = 0;
        Vector3 min, max;
        bool empty = true;
    };

    uint64_t FrameFingerprint(const RenderFrame& frame) const;
    void AddSceneItems(const RenderFrame& frame, const std::vector<DrawBatch>& batches, uint64_t pass);
    void AddOverlayItems(const RenderFrame& frame);
    void AddShadowItems(const RenderFrame& frame);
    PixelRect ShadowRect(const RenderFrame& frame, const LocalBounds& b, const float* model, Vector3 lightDirection,
                         float margin) const;
    static float WorldMinY(const LocalBounds& b, const float* model);
    const LocalBounds& BoundsOf(const Mesh& mesh);
    PixelRect ScreenRect(const RenderFrame& frame, const LocalBounds& b, const float* model) const;
    void Damage(const PixelRect& r);
    void JoinRects(const RenderFrame& frame);

    uint64_t _frameCount = 0;
    bool _valid = false;
    bool _full = true;
    uint64_t _frameFingerprint = 0;
    // The lowest point of anything that receives shadows in the frame being compared.
    float _receiverMinY = 0;
    std::vector<Item> _previous, _current;
    std::vector<PixelRect> _rects;
    std::vector<PixelRect> _instanceRects;             // by index into the frame's instances
    std::vector<PixelRect> _commandRects;              // by index into the overlay's commands
    std::unordered_map<uint64_t, LocalBounds> _bounds; // by mesh id
    // The last frame as ChangedSinceLast saw it: its batches' and commands' fingerprints in order,
    // and its instances, overlay vertices and indices as they were.
    std::vector<uint64_t> _lastParts, _parts;
    std::vector<InstanceData> _lastInstances;
    std::vector<OverlayVertex> _lastVertices;
    std::vector<uint32_t> _lastIndices;
    bool _lastKnown = false;
};

} // namespace engine
