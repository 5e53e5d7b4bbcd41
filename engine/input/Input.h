#pragma once
// What the player does, as the game reads it during a frame: the pointer (primary mouse button
// or first touch), other mouse buttons, touches, keys, typed text and motion axes.
//
// A back end (the window, or InputSimulator in tests) reports events through InputEvents; they
// are latched by InputSystem at the start of the frame's input step, so "down this frame" and
// "up this frame" hold for exactly one frame. A frame takes at most one press or release per button, key or
// finger: a press and release reported together are spread over two frames.
#include <functional>
#include <string>

#include "engine/core/Math.h"
#include "engine/input/Key.h"

namespace engine {

enum class TouchPhase { Began, Moved, Stationary, Ended, Canceled };

struct Touch {
    int fingerId = -1;
    Vector2 position;      // pixels from the bottom-left
    Vector2 deltaPosition; // motion this frame, pixels
    TouchPhase phase = TouchPhase::Began;
};

class Input {
public:
    // Pointer motion in pixels times this gives the "Mouse X" / "Mouse Y" axes.
    static constexpr float kMouseAxisScale = 0.1f;

    // Button 0 is the pointer; 1 and 2 are the secondary and middle mouse buttons.
    static bool GetMouseButtonDown(int button);
    static bool GetMouseButton(int button);
    static bool GetMouseButtonUp(int button);
    // The pointer in pixels from the bottom-left of the screen; z is 0.
    static Vector3 MousePosition();

    static int TouchCount();
    // Touches of this frame, ended ones included; an index out of range gives an error line.
    static Touch GetTouch(int index);

    static bool GetKeyDown(Key key);
    static bool GetKey(Key key);
    static bool GetKeyUp(Key key);
    // By name (see Key.h); an unknown name gives one error line and false.
    static bool GetKeyDown(const std::string& keyName);
    static bool GetKey(const std::string& keyName);
    static bool GetKeyUp(const std::string& keyName);
    // Any key or mouse button held / gone down this frame.
    static bool AnyKey();
    static bool AnyKeyDown();
    // Text typed this frame (UTF-8).
    static const std::string& InputString();

    // Wheel notches turned this frame: y > 0 away from the player (scrolls content down), x to
    // the right. Zero when the wheel did not move.
    static Vector2 MouseScrollDelta();

    // "Mouse X", "Mouse Y": pointer motion this frame (see kMouseAxisScale). Other names give
    // one error line and 0.
    static float GetAxis(const std::string& axisName);

    // The UI's test whether a raycast target of its own covers a screen point; presses it claims
    // never reach the scene's colliders. An empty function removes it.
    static void SetUiHitTest(std::function<bool(Vector2 screenPoint)> hitTest);
    static bool UiCovers(Vector2 screenPoint);

    // Forgets all state and queued events (tests, a restart of the program). The UI hook stays:
    // it belongs to the installed UI, not to a run.
    static void Reset();

private:
    friend class InputSystem;
    // Turns the events reported since the last frame into this frame's state.
    static void Latch();
};

} // namespace engine
