/*
 * Forwards scripted pointer, key, touch, wheel and text calls one for one to InputEvents, so they
 * go through the same checks, queue and latch as other input.
 */
#include "engine/input/InputSimulator.h"

#include "engine/input/InputEvents.h"

namespace engine {

void InputSimulator::PointerDown(float x, float y)
{
    // The press carries its own position, so no PointerMove is needed first, and the jump does not
    // count as pointer motion.
    InputEvents::MouseButton(0, true, {x, y});
}
void InputSimulator::PointerMove(float x, float y)
{
    InputEvents::MouseMove({x, y});
}
void InputSimulator::PointerUp()
{
    InputEvents::MouseButton(0, false);
}
void InputSimulator::MouseButtonDown(int button)
{
    InputEvents::MouseButton(button, true);
}
void InputSimulator::MouseButtonUp(int button)
{
    InputEvents::MouseButton(button, false);
}
void InputSimulator::Wheel(float notches)
{
    // Scrolls vertically only; x stays 0.
    InputEvents::Wheel({0, notches});
}
void InputSimulator::KeyDown(Key key)
{
    InputEvents::KeyChange(key, true);
}
void InputSimulator::KeyUp(Key key)
{
    InputEvents::KeyChange(key, false);
}
void InputSimulator::TouchDown(int fingerId, float x, float y)
{
    InputEvents::TouchBegin(fingerId, {x, y});
}
void InputSimulator::TouchMove(int fingerId, float x, float y)
{
    InputEvents::TouchMove(fingerId, {x, y});
}
void InputSimulator::TouchUp(int fingerId)
{
    InputEvents::TouchEnd(fingerId);
}
void InputSimulator::Type(const std::string& utf8)
{
    InputEvents::Text(utf8);
}

} // namespace engine
