#pragma once
// The door through which a back end reports input: the window's event pump, or InputSimulator.
// Events queue up and take effect at the next frame's input step (see Input.h).
#include <string>

#include "engine/core/Math.h"
#include "engine/input/Key.h"

namespace engine {

class InputEvents {
public:
    static void MouseMove(Vector2 position);
    // The pointer moves to `position` (not counted as motion), then the button changes.
    static void MouseButton(int button, bool pressed, Vector2 position);
    // The button changes where the pointer is.
    static void MouseButton(int button, bool pressed);
    static void TouchBegin(int fingerId, Vector2 position);
    static void TouchMove(int fingerId, Vector2 position);
    static void TouchEnd(int fingerId);
    static void KeyChange(Key key, bool pressed);
    static void Text(const std::string& utf8);
    // The wheel turned by this many notches (y > 0 away from the player); a frame adds them up.
    static void Wheel(Vector2 notches);
    // Releases everything held, e.g. when the window loses focus.
    static void ReleaseAll();
};

} // namespace engine
