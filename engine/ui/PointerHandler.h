#pragma once
// Interface of components that take pointer events from the interface: a press on one of their
// object's raycast targets (or a child's), the drag while held, the release, and the click
// (press and release over the same element).
#include "engine/core/Math.h"

namespace engine {

struct PointerEventData {
    Vector2 position;      // screen pixels from the bottom-left
    Vector2 delta;         // motion since the last event
    Vector2 pressPosition; // where the press began
};

class PointerHandler {
public:
    virtual ~PointerHandler() = default;
    virtual void OnPointerDown(const PointerEventData&) {}
    virtual void OnDrag(const PointerEventData&) {}
    virtual void OnPointerUp(const PointerEventData&) {}
    virtual void OnPointerClick(const PointerEventData&) {}
};

} // namespace engine
