#pragma once
// Scripted input for tests and scenario runs: each call queues an event for the next frame,
// exactly as the window would report it.
#include <string>

#include "engine/core/Math.h"
#include "engine/input/Key.h"

namespace engine {

class InputSimulator {
public:
    // The pointer is the primary mouse button; positions are pixels from the bottom-left.
    static void PointerDown(float x, float y);
    static void PointerMove(float x, float y);
    // Releases where the pointer last was.
    static void PointerUp();
    static void MouseButtonDown(int button);
    static void MouseButtonUp(int button);
    static void KeyDown(Key key);
    static void KeyUp(Key key);
    static void TouchDown(int fingerId, float x, float y);
    static void TouchMove(int fingerId, float x, float y);
    static void TouchUp(int fingerId);
    static void Type(const std::string& utf8);
    // Turns the mouse wheel by `notches` (positive away from the player).
    static void Wheel(float notches);
};

} // namespace engine
