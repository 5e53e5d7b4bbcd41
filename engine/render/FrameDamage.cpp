#include "engine/render/FrameDamage.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace engine {

namespace {

// Pixels added around every damaged rectangle: filtering and rounding may reach a little past
// the projected corners.
constexpr int kMargin = 2;
// Above this share of the screen one full redraw is cheaper than several scissored ones.
constexpr float kFullShare = 0.6f;
// Bounds of meshes not drawn for this many frames are forgotten.
constexpr uint64_t kForgetFrames = 600;

struct Hasher {
    uint64_t h = 0x9e3779b97f4a7c15ull;
    void Add(uint64_t v)
    {
        h ^= v + 0x9e3779b97f4a7c15ull + (h << 6) + (h >> 2);
        h *= 0xbf58476d1ce4e5b9ull;
        h ^= h >> 31;
    }
    void Add(float f)
    {
        uint32_t bits = 0;
        std::memcpy(&bits, &f, sizeof bits);
        Add(static_cast<uint64_t>(bits));
    }
    // Two floats to a step: fingerprints of every instance and overlay triangle are taken each
    // frame, and the mixing is most of their cost.
    void Add(const float* f, size_t n)
    {
        size_t i = 0;
        for (; i + 1 < n; i += 2) {
            uint64_t bits = 0;
            std::memcpy(&bits, f + i, sizeof bits);
            Add(bits);
        }
        if (i < n) {
            Add(f[i]);
        }
    }
    void Add(Color c) { Add(&c.r, 4); }
    void Add(Vector3 v) { Add(&v.x, 3); }
    void Add(const Rect& r) { Add(&r.x, 4); }
    void Add(const Matrix4x4& m) { Add(m.m, 16); }
    void Add(const Texture2D* t)
    {
        Add(t ? t->Id() : 0);
        Add(t ? t->Version() : 0);
        Add(static_cast<uint64_t>(t ? static_cast<int>(t->filterMode) * 4 + static_cast<int>(t->wrapMode) : 0));
    }
};

uint64_t MaterialFingerprint(const Material& m)
{
    Hasher h;
    h.Add(m.color);
    h.Add(m.mainTexture.get());
    h.Add(&m.mainTextureScale.x, 2);
    h.Add(&m.mainTextureOffset.x, 2);
    h.Add(m.emissionColor);
    h.Add(m.smoothness);
    h.Add(static_cast<uint64_t>(m.blendMode) * 4 + (m.unlit ? 2 : 0) + (m.doubleSided ? 1 : 0));
    return h.h;
}

FrameDamage::PixelRect Clamp(FrameDamage::PixelRect r, int width, int height)
{
    r.x0 = std::max(r.x0, 0);
    r.y0 = std::max(r.y0, 0);
    r.x1 = std::min(r.x1, width);
    r.y1 = std::min(r.y1, height);
    return r;
}

FrameDamage::PixelRect Union(const FrameDamage::PixelRect& a, const FrameDamage::PixelRect& b)
{
    return {std::min(a.x0, b.x0), std::min(a.y0, b.y0), std::max(a.x1, b.x1), std::max(a.y1, b.y1)};
}

bool Overlap(const FrameDamage::PixelRect& a, const FrameDamage::PixelRect& b)
{
    return a.x0 < b.x1 && b.x0 < a.x1 && a.y0 < b.y1 && b.y0 < a.y1;
}

FrameDamage::PixelRect Outward(float x0, float y0, float x1, float y1)
{
    return {static_cast<int>(std::floor(x0)) - kMargin, static_cast<int>(std::floor(y0)) - kMargin,
            static_cast<int>(std::ceil(x1)) + kMargin, static_cast<int>(std::ceil(y1)) + kMargin};
}

} // namespace

uint64_t FrameDamage::FrameFingerprint(const RenderFrame& f) const
{
    Hasher h;
    h.Add(static_cast<uint64_t>(f.width) << 32 | static_cast<uint32_t>(f.height));
    h.Add(f.clearColor);
    h.Add(static_cast<uint64_t>(f.hasCamera));
    h.Add(f.viewport);
    h.Add(f.viewProjection);
    h.Add(f.cameraPosition);
    h.Add(f.ambientSky);
    h.Add(f.ambientGround);
    const RenderFrameLight& l = f.light;
    h.Add(static_cast<uint64_t>(l.enabled) * 4 + (l.shadows ? 2 : 0) + (l.softShadows ? 1 : 0));
    h.Add(l.direction);
    h.Add(l.color);
    h.Add(l.intensity);
    h.Add(l.shadowStrength);
    h.Add(l.shadowBias);
    h.Add(l.shadowViewProjection);
    h.Add(static_cast<uint64_t>(l.shadowMapSize));
    // What the casters change is their items' (AddShadowItems), not all of the picture.
    return h.h;
}

const FrameDamage::LocalBounds& FrameDamage::BoundsOf(const Mesh& mesh)
{
    LocalBounds& b = _bounds[mesh.Id()];
    if (b.version != mesh.Version()) {
        b.version = mesh.Version();
        b.empty = mesh.Vertices().empty();
        if (!b.empty) {
            b.min = b.max = mesh.Vertices().front();
            for (const Vector3& v : mesh.Vertices()) {
                b.min = {std::min(b.min.x, v.x), std::min(b.min.y, v.y), std::min(b.min.z, v.z)};
                b.max = {std::max(b.max.x, v.x), std::max(b.max.y, v.y), std::max(b.max.z, v.z)};
            }
        }
    }
    b.lastFrame = _frameCount;
    return b;
}

FrameDamage::PixelRect FrameDamage::ScreenRect(const RenderFrame& f, const LocalBounds& b, const float* model) const
{
    const Rect& vp = f.viewport;
    PixelRect whole = Clamp(Outward(vp.x, vp.y, vp.xMax(), vp.yMax()), f.width, f.height);
    if (b.empty) {
        return {};
    }
    Matrix4x4 m;
    std::memcpy(m.m, model, sizeof m.m);
    const Matrix4x4 mvp = f.viewProjection * m;
    float x0 = INFINITY, y0 = INFINITY, x1 = -INFINITY, y1 = -INFINITY;
    for (int c = 0; c < 8; ++c) {
        Vector3 p{c & 1 ? b.max.x : b.min.x, c & 2 ? b.max.y : b.min.y, c & 4 ? b.max.z : b.min.z};
        float x = mvp.At(0, 0) * p.x + mvp.At(0, 1) * p.y + mvp.At(0, 2) * p.z + mvp.At(0, 3);
        float y = mvp.At(1, 0) * p.x + mvp.At(1, 1) * p.y + mvp.At(1, 2) * p.z + mvp.At(1, 3);
        float w = mvp.At(3, 0) * p.x + mvp.At(3, 1) * p.y + mvp.At(3, 2) * p.z + mvp.At(3, 3);
        if (!(w > 1e-4f)) {
            return whole; // reaches behind the eye: its projection is unbounded
        }
        x0 = std::min(x0, x / w);
        x1 = std::max(x1, x / w);
        y0 = std::min(y0, y / w);
        y1 = std::max(y1, y / w);
    }
    if (!std::isfinite(x0) || !std::isfinite(x1) || !std::isfinite(y0) || !std::isfinite(y1)) {
        return whole;
    }
    x0 = std::max(x0, -1.0f);
    y0 = std::max(y0, -1.0f);
    x1 = std::min(x1, 1.0f);
    y1 = std::min(y1, 1.0f);
    if (x0 >= x1 || y0 >= y1) {
        return {};
    }
    PixelRect r = Outward(vp.x + (x0 * 0.5f + 0.5f) * vp.width, vp.y + (y0 * 0.5f + 0.5f) * vp.height,
                          vp.x + (x1 * 0.5f + 0.5f) * vp.width, vp.y + (y1 * 0.5f + 0.5f) * vp.height);
    return Clamp(r, whole.x1, whole.y1);
}

void FrameDamage::AddSceneItems(const RenderFrame& f, const std::vector<DrawBatch>& batches, uint64_t pass)
{
    uint64_t ordinal = 0;
    for (const DrawBatch& b : batches) {
        if (!b.mesh || !b.material) {
            continue;
        }
        Hasher batch;
        batch.Add(pass);
        batch.Add(b.mesh->Id());
        batch.Add(b.mesh->Version());
        batch.Add(static_cast<uint64_t>(b.subMesh) * 4 + (b.receiveShadows ? 2 : 0) + (b.mirrored ? 1 : 0));
        batch.Add(MaterialFingerprint(*b.material));
        const LocalBounds& bounds = BoundsOf(*b.mesh);
        for (uint32_t i = 0; i < b.instanceCount && b.firstInstance + i < f.instances.size(); ++i) {
            const InstanceData& d = f.instances[b.firstInstance + i];
            Hasher h = batch;
            h.Add(d.model, 16);
            h.Add(d.normal, 9);
            h.Add(d.color);
            // Blended things show through each other: their order is part of the picture.
            if (pass != 0) {
                h.Add(ordinal++);
            }
            PixelRect r = ScreenRect(f, bounds, d.model);
            _instanceRects[b.firstInstance + i] = r;
            _current.push_back({h.h, r});
            if (b.receiveShadows && !bounds.empty) {
                _receiverMinY = std::min(_receiverMinY, WorldMinY(bounds, d.model));
            }
        }
    }
}

// The lowest world height of a box of the mesh's bounds placed by `model`.
float FrameDamage::WorldMinY(const LocalBounds& b, const float* model)
{
    // Row 1 of the column-major matrix gives y.
    float y = model[13];
    for (int j = 0; j < 3; ++j) {
        const float m = model[j * 4 + 1];
        const float lo = j == 0 ? b.min.x : j == 1 ? b.min.y : b.min.z;
        const float hi = j == 0 ? b.max.x : j == 1 ? b.max.y : b.max.z;
        y += std::min(m * lo, m * hi);
    }
    return y;
}

// Each shadow caster damages where its shadow may fall: its bounds swept along the light down
// to the lowest receiver (every receiver lies above that, so every shadow it throws lands in
// the sweep), widened by a few shadow-map texels for the map's filtering. A caster that moves
// thus redraws its old and new shadows, not the whole picture; a change of the shadow volume
// itself is in the frame's fingerprint.
void FrameDamage::AddShadowItems(const RenderFrame& f)
{
    const RenderFrameLight& l = f.light;
    if (!l.enabled || !l.shadows || f.shadowCasters.empty()) {
        return;
    }
    const Vector3 dir = l.direction;
    const Matrix4x4& lvp = l.shadowViewProjection;
    const float across =
        std::sqrt(lvp.At(0, 0) * lvp.At(0, 0) + lvp.At(0, 1) * lvp.At(0, 1) + lvp.At(0, 2) * lvp.At(0, 2));
    const float texel = across > 0 && l.shadowMapSize > 0 ? 2.0f / (across * static_cast<float>(l.shadowMapSize)) : 0;
    const float margin = 3 * texel + 1e-3f;
    // A light from the side or below throws shadows no sweep down bounds: all of it then.
    const bool bounded = dir.y < -0.05f && std::isfinite(_receiverMinY) && std::isfinite(margin);
    const PixelRect all =
        Clamp(Outward(f.viewport.x, f.viewport.y, f.viewport.xMax(), f.viewport.yMax()), f.width, f.height);
    for (const DrawBatch& b : f.shadowCasters) {
        if (!b.mesh) {
            continue;
        }
        Hasher batch;
        batch.Add(uint64_t{2});
        batch.Add(b.mesh->Id());
        batch.Add(b.mesh->Version());
        batch.Add(static_cast<uint64_t>(b.subMesh) * 4 + (b.material && b.material->doubleSided ? 2 : 0) +
                  (b.mirrored ? 1 : 0));
        const LocalBounds& bounds = BoundsOf(*b.mesh);
        for (uint32_t i = 0; i < b.instanceCount && b.firstInstance + i < f.instances.size(); ++i) {
            const InstanceData& d = f.instances[b.firstInstance + i];
            Hasher h = batch;
            h.Add(d.model, 16);
            _current.push_back({h.h, bounded ? ShadowRect(f, bounds, d.model, dir, margin) : all});
        }
    }
}

FrameDamage::PixelRect FrameDamage::ShadowRect(const RenderFrame& f, const LocalBounds& b, const float* model,
                                               Vector3 dir, float margin) const
{
    if (b.empty) {
        return {};
    }
    LocalBounds world;
    world.empty = false;
    bool first = true;
    for (int c = 0; c < 8; ++c) {
        const Vector3 p{c & 1 ? b.max.x : b.min.x, c & 2 ? b.max.y : b.min.y, c & 4 ? b.max.z : b.min.z};
        const Vector3 w{model[0] * p.x + model[4] * p.y + model[8] * p.z + model[12],
                        model[1] * p.x + model[5] * p.y + model[9] * p.z + model[13],
                        model[2] * p.x + model[6] * p.y + model[10] * p.z + model[14]};
        const float t = std::max(w.y - _receiverMinY, 0.0f) / -dir.y;
        for (const Vector3& q : {w, Vector3{w.x + dir.x * t, w.y + dir.y * t, w.z + dir.z * t}}) {
            world.min =
                first ? q : Vector3{std::min(world.min.x, q.x), std::min(world.min.y, q.y), std::min(world.min.z, q.z)};
            world.max =
                first ? q : Vector3{std::max(world.max.x, q.x), std::max(world.max.y, q.y), std::max(world.max.z, q.z)};
            first = false;
        }
    }
    world.min = {world.min.x - margin, world.min.y - margin, world.min.z - margin};
    world.max = {world.max.x + margin, world.max.y + margin, world.max.z + margin};
    static const float kIdentity[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
    return ScreenRect(f, world, kIdentity);
}

void FrameDamage::AddOverlayItems(const RenderFrame& f)
{
    const OverlayDrawList& list = f.overlay;
    const auto& vertices = list.Vertices();
    const auto& indices = list.Indices();
    uint64_t ordinal = 0;
    _commandRects.clear();
    for (const OverlayCommand& c : list.Commands()) {
        PixelRect reach{};
        Hasher command;
        command.Add(uint64_t{7});
        command.Add(c.texture.get());
        command.Add(static_cast<uint64_t>(c.clipped));
        if (c.clipped) {
            command.Add(c.clip);
        }
        PixelRect clip =
            c.clipped ? Outward(c.clip.x, c.clip.y, c.clip.xMax(), c.clip.yMax()) : PixelRect{0, 0, f.width, f.height};
        for (uint32_t i = c.firstIndex; i + 2 < c.firstIndex + c.indexCount && i + 2 < indices.size(); i += 3) {
            Hasher h = command;
            h.Add(ordinal++); // triangles blend over each other in order
            float x0 = INFINITY, y0 = INFINITY, x1 = -INFINITY, y1 = -INFINITY;
            for (uint32_t k = 0; k < 3; ++k) {
                uint32_t v = indices[i + k];
                if (v >= vertices.size()) {
                    continue;
                }
                const OverlayVertex& o = vertices[v];
                h.Add(&o.position.x, 2);
                h.Add(&o.uv.x, 2);
                h.Add(o.color);
                x0 = std::min(x0, o.position.x);
                x1 = std::max(x1, o.position.x);
                y0 = std::min(y0, o.position.y);
                y1 = std::max(y1, o.position.y);
            }
            PixelRect r{};
            if (std::isfinite(x0) && std::isfinite(x1) && std::isfinite(y0) && std::isfinite(y1)) {
                r = Outward(x0, y0, x1, y1);
                r = {std::max(r.x0, clip.x0), std::max(r.y0, clip.y0), std::min(r.x1, clip.x1),
                     std::min(r.y1, clip.y1)};
                r = Clamp(r, f.width, f.height);
            } else if (x0 != INFINITY) {
                r = Clamp(clip, f.width, f.height);
            }
            _current.push_back({h.h, r});
            if (r.x1 > r.x0 && r.y1 > r.y0) {
                reach = reach.x1 > reach.x0 ? Union(reach, r) : r;
            }
        }
        _commandRects.push_back(reach);
    }
}

void FrameDamage::Damage(const PixelRect& r)
{
    if (r.x1 > r.x0 && r.y1 > r.y0) {
        _rects.push_back(r);
    }
}

void FrameDamage::JoinRects(const RenderFrame& f)
{
    // Overlapping rectangles, and ones whose union wastes little, become one; then the pairs
    // whose union wastes least are joined until few are left. A rectangle that grew is checked
    // again against all others, the rest are not: each join costs one pass over the list.
    auto growth = [](const PixelRect& a, const PixelRect& b) {
        return static_cast<int64_t>(Union(a, b).Area()) - a.Area() - b.Area();
    };
    auto cheap = [&](const PixelRect& a, const PixelRect& b) { return Overlap(a, b) || growth(a, b) <= 64 * 64; };
    // Joins into rectangle `i` every one it may cheaply take, until none is left (a removal
    // moves the last rectangle into the gap, rectangle `i` too when it was the last).
    auto absorb = [&](size_t i) {
        for (bool grew = true; grew;) {
            grew = false;
            for (size_t j = 0; j < _rects.size(); ++j) {
                if (j == i || !cheap(_rects[i], _rects[j])) {
                    continue;
                }
                _rects[i] = Union(_rects[i], _rects[j]);
                _rects[j] = _rects.back();
                _rects.pop_back();
                if (i == _rects.size()) {
                    i = j; // rect i was the last one and moved into the gap
                }
                grew = true;
                break;
            }
        }
    };
    // From the back: a join moves the last rectangle into the gap, which then is one already
    // looked at, so none is skipped; one looked at again costs a pass and changes nothing.
    for (size_t i = _rects.size(); i-- > 0;) {
        if (i < _rects.size()) {
            absorb(i);
        }
    }
    while (_rects.size() > static_cast<size_t>(kMaxRects)) {
        size_t bi = 0, bj = 1;
        int64_t best = INT64_MAX;
        for (size_t i = 0; i < _rects.size(); ++i) {
            for (size_t j = i + 1; j < _rects.size(); ++j) {
                int64_t g = growth(_rects[i], _rects[j]);
                if (g < best) {
                    best = g;
                    bi = i;
                    bj = j;
                }
            }
        }
        _rects[bi] = Union(_rects[bi], _rects[bj]);
        _rects[bj] = _rects.back();
        _rects.pop_back();
        absorb(bi); // bi < bj: the removal did not move it
    }
    int64_t area = 0;
    for (const PixelRect& r : _rects) {
        area += r.Area();
    }
    if (static_cast<float>(area) > kFullShare * static_cast<float>(f.width) * static_cast<float>(f.height)) {
        _full = true;
    }
}

bool FrameDamage::InstanceTouches(size_t index, const PixelRect& area) const
{
    return index >= _instanceRects.size() || Overlap(_instanceRects[index], area);
}

bool FrameDamage::CommandTouches(size_t index, const PixelRect& area) const
{
    return index >= _commandRects.size() || Overlap(_commandRects[index], area);
}

namespace {

template <class T> bool SameBytes(const std::vector<T>& a, const std::vector<T>& b)
{
    return a.size() == b.size() && (a.empty() || std::memcmp(a.data(), b.data(), a.size() * sizeof(T)) == 0);
}

uint64_t BatchFingerprint(const DrawBatch& b, uint64_t pass)
{
    Hasher h;
    h.Add(pass);
    h.Add(b.mesh ? b.mesh->Id() : 0);
    h.Add(b.mesh ? b.mesh->Version() : 0);
    h.Add(static_cast<uint64_t>(b.subMesh) * 4 + (b.receiveShadows ? 2 : 0) + (b.mirrored ? 1 : 0));
    h.Add(b.material ? MaterialFingerprint(*b.material) : 0);
    h.Add(static_cast<uint64_t>(b.firstInstance) << 32 | b.instanceCount);
    return h.h;
}

} // namespace

bool FrameDamage::ChangedSinceLast(const RenderFrame& frame)
{
    ++_frameCount;
    _rects.clear();
    _valid = false;
    _parts.clear();
    _parts.push_back(FrameFingerprint(frame));
    if (frame.hasCamera) {
        for (const DrawBatch& b : frame.opaque) {
            _parts.push_back(BatchFingerprint(b, 0));
        }
        for (const DrawBatch& b : frame.blended) {
            _parts.push_back(BatchFingerprint(b, 1));
        }
        for (const DrawBatch& b : frame.shadowCasters) {
            _parts.push_back(BatchFingerprint(b, 2));
        }
    }
    for (const OverlayCommand& c : frame.overlay.Commands()) {
        Hasher h;
        h.Add(c.texture.get());
        h.Add(static_cast<uint64_t>(c.clipped));
        h.Add(c.clip);
        h.Add(static_cast<uint64_t>(c.firstIndex) << 32 | c.indexCount);
        _parts.push_back(h.h);
    }
    const OverlayDrawList& overlay = frame.overlay;
    const bool same = _lastKnown && SameBytes(_parts, _lastParts) && SameBytes(frame.instances, _lastInstances) &&
                      SameBytes(overlay.Vertices(), _lastVertices) && SameBytes(overlay.Indices(), _lastIndices);
    if (!same) {
        std::swap(_parts, _lastParts);
        _lastInstances.assign(frame.instances.begin(), frame.instances.end());
        _lastVertices.assign(overlay.Vertices().begin(), overlay.Vertices().end());
        _lastIndices.assign(overlay.Indices().begin(), overlay.Indices().end());
        _lastKnown = true;
    }
    _full = !same;
    return _full;
}

void FrameDamage::Update(const RenderFrame& frame, bool forceFull)
{
    // The comparison of whole frames starts afresh whenever the damage is worked out in parts.
    _lastKnown = false;
    ++_frameCount;
    _current.clear();
    _rects.clear();
    // Instances no batch names (there are none today) count as reaching everywhere.
    _instanceRects.assign(frame.instances.size(), PixelRect{0, 0, frame.width, frame.height});
    const uint64_t fingerprint = FrameFingerprint(frame);
    _receiverMinY = INFINITY;
    if (frame.hasCamera) {
        AddSceneItems(frame, frame.opaque, 0);
        AddSceneItems(frame, frame.blended, 1);
        AddShadowItems(frame);
    }
    AddOverlayItems(frame);
    std::sort(_current.begin(), _current.end());

    _full = forceFull || !_valid || fingerprint != _frameFingerprint;
    if (!_full) {
        // Both lists are sorted: what only one of them has changed.
        size_t i = 0, j = 0;
        while (i < _previous.size() || j < _current.size()) {
            if (j == _current.size() || (i < _previous.size() && _previous[i].fingerprint < _current[j].fingerprint)) {
                Damage(_previous[i++].rect);
            } else if (i == _previous.size() || _current[j].fingerprint < _previous[i].fingerprint) {
                Damage(_current[j++].rect);
            } else {
                ++i;
                ++j;
            }
        }
        JoinRects(frame);
    }
    if (_full) {
        _rects.clear();
    }
    std::swap(_previous, _current);
    _frameFingerprint = fingerprint;
    _valid = true;

    if (_frameCount % kForgetFrames == 0) {
        for (auto it = _bounds.begin(); it != _bounds.end();) {
            it = _frameCount - it->second.lastFrame > kForgetFrames ? _bounds.erase(it) : std::next(it);
        }
    }
}

} // namespace engine
