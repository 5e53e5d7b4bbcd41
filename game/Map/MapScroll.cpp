#include "game/Map/MapScroll.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Time.h"
#include "engine/input/Input.h"
#include "engine/ui/RectTransform.h"

using namespace engine;

float MapScroll::MaxOffset() const
{
    float window = viewport ? viewport->Size().y : 0;
    return std::max(0.0f, contentHeight - window);
}

void MapScroll::SetOffset(float offset)
{
    _offset = std::clamp(offset, 0.0f, MaxOffset());
    if (content) {
        content->SetAnchoredPosition({0, _offset});
    }
}

void MapScroll::Reveal(float top, float height)
{
    float window = viewport ? viewport->Size().y : 0;
    if (top < _offset) {
        SetOffset(top);
    } else if (top + height > _offset + window) {
        SetOffset(top + height - window);
    }
    _speed = 0;
}

bool MapScroll::InView(Vector2 screenPoint) const
{
    return viewport && viewport->Contains(screenPoint);
}

void MapScroll::Update()
{
    // The map runs on real time: it may be shown while the game's clock is stopped.
    float deltaTime = Time::unscaledDeltaTime;
    FollowPointer(deltaTime);
    if (!_tracking) {
        Glide(deltaTime);
    }
    ReadWheelAndKeys();
}

void MapScroll::FollowPointer(float deltaTime)
{
    Vector3 pointer = Input::MousePosition();
    if (Input::GetMouseButtonDown(0)) {
        _tracking = InView({pointer.x, pointer.y});
        _dragged = false;
        _pressAt = {pointer.x, pointer.y};
        _lastY = pointer.y;
        if (_tracking) {
            // A finger on a gliding list stops it.
            _speed = 0;
        }
        return;
    }
    if (!_tracking) {
        return;
    }
    if (!Input::GetMouseButton(0)) {
        _tracking = false;
        return;
    }
    if (!_dragged && std::fabs(pointer.y - _pressAt.y) < kDragThreshold) {
        return;
    }
    _dragged = true;
    // Screen y grows upwards, and so does the list's offset: the list follows the finger.
    float moved = (pointer.y - _lastY) * unitsPerPixel;
    _lastY = pointer.y;
    SetOffset(_offset + moved);
    if (deltaTime > 0) {
        // Smoothed, so one uneven frame at the release does not set the glide.
        _speed = 0.6f * _speed + 0.4f * (moved / deltaTime);
    }
}

void MapScroll::Glide(float deltaTime)
{
    if (_speed == 0) {
        return;
    }
    float before = _offset;
    SetOffset(_offset + _speed * deltaTime);
    _speed *= std::exp(-kGlideDecay * deltaTime);
    // At either end, or slow enough to stop.
    if (std::fabs(_speed) < kMinSpeed || _offset == before) {
        _speed = 0;
    }
}

void MapScroll::ReadWheelAndKeys()
{
    float move = -Input::MouseScrollDelta().y * kStep;
    if (Input::GetKeyDown(Key::DownArrow)) {
        move += kStep;
    }
    if (Input::GetKeyDown(Key::UpArrow)) {
        move -= kStep;
    }
    if (move != 0) {
        _speed = 0;
        SetOffset(_offset + move);
    }
    if (Input::GetKeyDown(Key::Home)) {
        _speed = 0;
        SetOffset(0);
    }
    if (Input::GetKeyDown(Key::End)) {
        _speed = 0;
        SetOffset(MaxOffset());
    }
}
