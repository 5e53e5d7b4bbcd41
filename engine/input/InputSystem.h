#pragma once
// The input step of the frame: latches the back end's events into Input, then sends pointer
// events to the scene. A press that the UI does not claim casts the main camera's ray through
// the pointer (every layer but "Ignore Raycast", up to the far plane); the nearest collider's
// object gets OnMouseDown on all its enabled components, then OnMouseDrag on every later frame
// while the pointer is held, and OnMouseUp on the release wherever the pointer then is. A
// target destroyed meanwhile ends the drag without further calls.
//
// Install it before any system that reads Input (the UI), so they see this frame's state.
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "engine/core/System.h"

namespace engine {

class InputSystem : public System {
public:
    // Adds the one input system to the world (again harmless).
    static void Install();
    static void Uninstall();
    static InputSystem& Get();

    void Input() override;
    void SceneUnloaded() override { _target = nullptr; }

    // The object the pointer pressed and is now dragging, or null.
    GameObject* PressedObject() const { return _target.Get(); }

private:
    InputSystem() = default;
    GameObject* HitUnderPointer() const;
    void Send(GameObject* target, void (Component::*event)());

    Ref<GameObject> _target;
    std::vector<Ref<Component>> _receivers;
};

} // namespace engine
