#pragma once
// Scrolls the level map's list of levels up and down inside its window: a finger or the mouse
// drags it and, let go, it glides on and slows down; the mouse wheel and the arrow, Home and End
// keys move it too. A press that turned into a drag is not a tap on a level.
#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Ref.h"

namespace engine {
class RectTransform;
}

class MapScroll : public engine::Component {
public:
    // Pointer travel (screen pixels) after which a press is a drag, not a tap.
    static constexpr float kDragThreshold = 14;
    // The glide loses this share of its speed per second (exponentially), and stops below kMinSpeed.
    static constexpr float kGlideDecay = 3.5f;
    static constexpr float kMinSpeed = 20;
    // Canvas units one wheel notch or one arrow key press moves the list.
    static constexpr float kStep = 200;

    // The window the list shows in (it clips the list) and the list, anchored to its top.
    engine::Ref<engine::RectTransform> viewport;
    engine::Ref<engine::RectTransform> content;
    float contentHeight = 0;
    // Canvas units per screen pixel.
    float unitsPerPixel = 1;

    void Update() override;

    // How far the list is scrolled from its top, in canvas units.
    float Offset() const { return _offset; }
    float MaxOffset() const;
    void SetOffset(float offset);
    // Scrolls the least distance that shows the band [top, top + height] of the list, measured
    // from the list's top.
    void Reveal(float top, float height);
    // The current or last press moved far enough to scroll.
    bool Dragged() const { return _dragged; }
    bool Gliding() const { return _speed != 0; }
    // A screen point inside the window.
    bool InView(engine::Vector2 screenPoint) const;

private:
    void FollowPointer(float deltaTime);
    void Glide(float deltaTime);
    void ReadWheelAndKeys();

    float _offset = 0;
    // Canvas units per second, positive towards the list's end.
    float _speed = 0;
    bool _tracking = false;
    bool _dragged = false;
    engine::Vector2 _pressAt;
    float _lastY = 0;
};
