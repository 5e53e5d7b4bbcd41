/*
 * Latches the frame's input, then turns the state of button 0 into mouse callbacks on scene
 * objects. On a press, HitUnderPointer picks the object, and _target holds it weakly until the
 * release. Send delivers one callback to the target's components through the reused _receivers
 * list.
 */
#include "engine/input/InputSystem.h"

#include <vector>

#include "engine/core/Layers.h"
#include "engine/core/World.h"
#include "engine/input/Input.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "engine/render/Camera.h"

namespace engine {

InputSystem& InputSystem::Get()
{
    static InputSystem system;
    return system;
}

void InputSystem::Install()
{
    World::Get().AddSystem(&Get());
}

void InputSystem::Uninstall()
{
    World::Get().RemoveSystem(&Get());
    Get()._target = nullptr;
}

GameObject* InputSystem::HitUnderPointer() const
{
    Vector3 p = Input::MousePosition();
    Vector2 point{p.x, p.y};
    if (Input::UiCovers(point)) {
        return nullptr;
    }
    Camera* cam = Camera::Main();
    if (!cam || !cam->PixelRect().Contains(point)) {
        return nullptr;
    }
    int mask = LayerMask::kAll;
    // A negative index means there is no such layer, and the mask stays full. For layer 2, bit 2
    // is cleared.
    if (int ignore = LayerMask::NameToLayer("Ignore Raycast"); ignore >= 0) {
        mask &= ~(1 << ignore);
    }
    RaycastHit hit;
    if (!Physics::Raycast(cam->ScreenPointToRay(point), hit, cam->farClipPlane - cam->nearClipPlane, mask) ||
        !hit.collider) {
        return nullptr;
    }
    return hit.collider->gameObject;
}

void InputSystem::Send(GameObject* target, void (Component::*event)())
{
    if (!target->ActiveInHierarchy()) {
        return;
    }
    // Handlers may add, disable or destroy components (or the object): hold them weakly. The
    // list is kept, so a drag frame allocates nothing; only Input sends, so it is never nested.
    std::vector<Ref<Component>>& receivers = _receivers;
    receivers.clear();
    for (auto& c : target->Components()) {
        if (c.get() != target->transform) {
            receivers.emplace_back(c.get());
        }
    }
    for (Ref<Component>& r : receivers) {
        Component* c = r.Get();
        // Checked right before each call, because an earlier handler may have destroyed or
        // disabled this component.
        if (c && !c->IsDestroyPending() && c->IsActiveAndEnabled()) {
            (c->*event)();
        }
    }
    receivers.clear();
}

void InputSystem::Input()
{
    Input::Latch();
    // A frame holds at most one press or release of the pointer (see Input.h).
    if (Input::GetMouseButtonDown(0)) {
        // Assigned even when nothing was hit, so a press on empty space forgets the previous
        // target.
        _target = HitUnderPointer();
        if (GameObject* t = _target.Get()) {
            Send(t, &Component::OnMouseDown);
        }
        return;
    }
    GameObject* t = _target.Get();
    if (t && t->IsDestroyPending()) {
        _target = nullptr;
        return;
    }
    if (Input::GetMouseButtonUp(0)) {
        // Cleared before the callback, so PressedObject() is already null inside OnMouseUp.
        _target = nullptr;
        if (t) {
            Send(t, &Component::OnMouseUp);
        }
    } else if (t && Input::GetMouseButton(0)) {
        Send(t, &Component::OnMouseDrag);
    } else if (!Input::GetMouseButton(0)) {
        // Covers a button that is free without a release this frame, as after Input::Reset.
        _target = nullptr;
    }
}

} // namespace engine
