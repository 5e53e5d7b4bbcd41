/*
 * Works out an element's rectangle from its parent's size, anchors, pivot and size delta, and
 * writes the resulting pivot position to the transform. Sizes are computed up the parent chain on
 * each call, with nothing cached. Anchored position and transform mirror each other: reads first
 * take in outside moves, and setters that alter the rectangle sync the subtree, change, then place
 * it again.
 */
#include "engine/ui/RectTransform.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"

namespace engine {

namespace {
Vector2 XY(Vector3 v)
{
    return {v.x, v.y};
}
} // namespace

RectTransform* RectTransform::ParentRect() const
{
    Transform* p = transform ? transform->Parent() : nullptr;
    return p ? p->gameObject->GetComponent<RectTransform>() : nullptr;
}

Vector2 RectTransform::ParentSize() const
{
    RectTransform* p = ParentRect();
    return p ? p->Size() : Vector2{};
}

// Coinciding anchors or no parent rectangle give a zero span, leaving the size delta as the size;
// anchors 0..1 in a 200-wide parent with delta -20 give 180.
Vector2 RectTransform::Size() const
{
    return AnchorSpan() + _sizeDelta;
}

Rect RectTransform::GetRect() const
{
    Vector2 s = Size();
    return {-_pivot.x * s.x, -_pivot.y * s.y, s.x, s.y};
}

// The pivot picks a point between the anchors, measured from the parent's pivot: anchors 0..1,
// pivot 0.25 and a 200-wide parent with pivot 0.5 give -100 + 50 = -50.
Vector2 RectTransform::ReferencePoint() const
{
    RectTransform* p = ParentRect();
    if (!p) {
        return {};
    }
    Rect pr = p->GetRect();
    Vector2 ps{pr.width, pr.height};
    Vector2 a = _anchorMin + Vector2::Scale(_anchorMax - _anchorMin, _pivot);
    return Vector2{pr.x, pr.y} + Vector2::Scale(ps, a);
}

void RectTransform::SyncFromTransform() const
{
    if (!transform) {
        return;
    }
    Vector2 local = XY(transform->LocalPosition());
    // Someone moved the transform itself (a tween, a drag): the anchored position follows.
    if (!_written || !(local == _lastWritten)) {
        _anchored = local - ReferencePoint();
        _lastWritten = local;
        _written = true;
    }
}

void RectTransform::Apply()
{
    if (!transform) {
        return;
    }
    Vector3 lp = transform->LocalPosition();
    Vector2 xy = ReferencePoint() + _anchored;
    transform->SetLocalPosition({xy.x, xy.y, lp.z});
    // Remembered so the next sync does not take this write for an outside move.
    _lastWritten = xy;
    _written = true;
}

// A child without a RectTransform ends the walk; rectangles below it have no parent rectangle to
// follow.
std::vector<RectTransform*> RectTransform::ChildRects() const
{
    std::vector<RectTransform*> out;
    if (!transform) {
        return out;
    }
    for (int i = 0; i < transform->ChildCount(); ++i) {
        if (auto* r = transform->GetChild(i)->gameObject->GetComponent<RectTransform>()) {
            out.push_back(r);
        }
    }
    return out;
}

void RectTransform::SyncSubtree()
{
    SyncFromTransform();
    for (RectTransform* c : ChildRects()) {
        c->SyncSubtree();
    }
}

void RectTransform::ApplySubtree()
{
    Apply();
    for (RectTransform* c : ChildRects()) {
        c->ApplySubtree();
    }
}

template <class F> void RectTransform::Change(F change)
{
    // Read every anchored position under the old rectangles, change, then lay out again.
    SyncSubtree();
    change();
    ApplySubtree();
}

Vector2 RectTransform::AnchoredPosition() const
{
    SyncFromTransform();
    return _anchored;
}

Vector2 RectTransform::OffsetMin() const
{
    return AnchoredPosition() - Vector2::Scale(_sizeDelta, _pivot);
}

Vector2 RectTransform::OffsetMax() const
{
    return AnchoredPosition() + Vector2::Scale(_sizeDelta, Vector2::One() - _pivot);
}

void RectTransform::SetAnchors(Vector2 min, Vector2 max)
{
    Change([&] {
        _anchorMin = min;
        _anchorMax = max;
    });
}

void RectTransform::SetPivot(Vector2 v)
{
    Change([&] { _pivot = v; });
}

void RectTransform::SetSizeDelta(Vector2 v)
{
    Change([&] { _sizeDelta = v; });
}

// Size and pivot stay, so the children's local positions still hold and only this transform is
// written.
void RectTransform::SetAnchoredPosition(Vector2 v)
{
    SyncFromTransform();
    _anchored = v;
    Apply();
}

void RectTransform::SetOffsetMin(Vector2 v)
{
    // Read before the change to hold the upper-right corner: offsets -50 and 50, pivot 0.5 and v =
    // -30 give size delta 80 and anchored -30 + 40 = 10, so the corner stays at 50.
    Vector2 max = OffsetMax();
    Change([&] {
        _sizeDelta = max - v;
        _anchored = v + Vector2::Scale(_sizeDelta, _pivot);
    });
}

void RectTransform::SetOffsetMax(Vector2 v)
{
    Vector2 min = OffsetMin();
    Change([&] {
        _sizeDelta = v - min;
        _anchored = min + Vector2::Scale(_sizeDelta, _pivot);
    });
}

void RectTransform::Stretch()
{
    Change([&] {
        _anchorMin = {0, 0};
        _anchorMax = {1, 1};
        _sizeDelta = {0, 0};
        _anchored = {0, 0};
    });
}

Rect RectTransform::WorldRect() const
{
    Rect r = GetRect();
    if (!transform) {
        return r;
    }
    float minX = 1e30f, minY = 1e30f, maxX = -1e30f, maxY = -1e30f;
    // Rotation or negative scale can make any corner the extreme, so all four are tried.
    for (Vector2 c : {Vector2{r.x, r.y}, Vector2{r.xMax(), r.y}, Vector2{r.x, r.yMax()}, Vector2{r.xMax(), r.yMax()}}) {
        Vector3 w = transform->TransformPoint({c.x, c.y, 0});
        minX = std::min(minX, w.x);
        minY = std::min(minY, w.y);
        maxX = std::max(maxX, w.x);
        maxY = std::max(maxY, w.y);
    }
    return {minX, minY, maxX - minX, maxY - minY};
}

bool RectTransform::Contains(Vector2 worldPoint) const
{
    if (!transform) {
        return false;
    }
    // Testing in local space matches a rotated element's own shape, not its bounding box.
    Vector3 local = transform->InverseTransformPoint({worldPoint.x, worldPoint.y, transform->Position().z});
    return GetRect().Contains({local.x, local.y});
}

} // namespace engine
