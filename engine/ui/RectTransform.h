#pragma once
// The layout rectangle of an interface element: anchors in the parent's rectangle, a pivot, an
// anchored position and a size delta. It places its object's transform, so canvases can treat
// world positions as screen pixels; changing a parent's rectangle keeps every child's anchored
// position, as in any anchored layout.
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Math.h"

namespace engine {

class RectTransform : public Component {
public:
    Vector2 AnchorMin() const { return _anchorMin; }
    Vector2 AnchorMax() const { return _anchorMax; }
    Vector2 Pivot() const { return _pivot; }
    Vector2 SizeDelta() const { return _sizeDelta; }
    // Pivot position relative to the anchors' reference point, in parent units.
    Vector2 AnchoredPosition() const;
    // Lower-left and upper-right corners relative to the lower-left and upper-right anchors.
    Vector2 OffsetMin() const;
    Vector2 OffsetMax() const;

    void SetAnchors(Vector2 min, Vector2 max);
    void SetPivot(Vector2 v);
    void SetSizeDelta(Vector2 v);
    void SetAnchoredPosition(Vector2 v);
    void SetOffsetMin(Vector2 v);
    void SetOffsetMax(Vector2 v);
    // Fills the parent: anchors 0..1 and zero offsets.
    void Stretch();
    // Plain sizing for the common case of fixed-size elements.
    void SetSize(Vector2 size) { SetSizeDelta(size - AnchorSpan()); }

    // Size in own units, and the rectangle relative to the pivot.
    Vector2 Size() const;
    Rect GetRect() const;
    // Bounding box of the rectangle in world units (screen pixels on a canvas).
    Rect WorldRect() const;
    // Whether a world point (a screen point on a canvas) falls in the rectangle.
    bool Contains(Vector2 worldPoint) const;

    RectTransform* ParentRect() const;

private:
    Vector2 ParentSize() const;
    Vector2 AnchorSpan() const { return Vector2::Scale(ParentSize(), _anchorMax - _anchorMin); }
    Vector2 ReferencePoint() const;
    void SyncFromTransform() const;
    void Apply();
    template <class F> void Change(F change);
    void SyncSubtree();
    void ApplySubtree();
    std::vector<RectTransform*> ChildRects() const;

    Vector2 _anchorMin{0.5f, 0.5f};
    Vector2 _anchorMax{0.5f, 0.5f};
    Vector2 _pivot{0.5f, 0.5f};
    Vector2 _sizeDelta{100, 100};
    mutable Vector2 _anchored{0, 0};
    mutable Vector2 _lastWritten{0, 0};
    mutable bool _written = false;
};

} // namespace engine
