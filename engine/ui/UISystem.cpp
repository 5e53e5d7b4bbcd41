/*
 * Hit tests the mouse against the canvases and turns button 0 into handler calls. Input remembers
 * the component that took the press, and the later drag and up go to it wherever the pointer
 * moves. Raycast finds a graphic and HandlerFor climbs from it to a component, so a press on a
 * child can reach its parent's handler.
 */
#include "engine/ui/UISystem.h"

#include "engine/core/World.h"
#include "engine/input/Input.h"
#include "engine/input/InputSystem.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/FontLibrary.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"

namespace engine {

UISystem& UISystem::Get()
{
    static UISystem system;
    return system;
}

void UISystem::Install()
{
    InputSystem::Install();
    World::Get().AddSystem(&Get());
    engine::Input::SetUiHitTest([](Vector2 p) { return Get().Raycast(p) != nullptr; });
}

void UISystem::SceneUnloaded()
{
    _pressed = nullptr;
    _focus = nullptr;
    FontLibrary::Main().SceneChanged();
}

Graphic* UISystem::Raycast(Vector2 screenPoint) const
{
    std::vector<Canvas*>& canvases = _canvases;
    Canvas::All(canvases);
    for (auto it = canvases.rbegin(); it != canvases.rend(); ++it) {
        Canvas* canvas = *it;
        if (!canvas->IsActiveAndEnabled()) {
            continue;
        }
        canvas->Refresh();
        std::vector<Graphic*>& graphics = _graphics;
        canvas->Graphics(graphics);
        for (auto g = graphics.rbegin(); g != graphics.rend(); ++g) {
            RectTransform* rect = (*g)->Rect();
            if ((*g)->raycastTarget && rect && rect->Contains(screenPoint)) {
                return *g;
            }
        }
    }
    return nullptr;
}

Component* UISystem::HandlerFor(GameObject* go)
{
    // A disabled handler doesn't stop the climb; the next enabled one further up is returned
    // instead.
    for (Transform* t = go ? go->transform : nullptr; t; t = t->Parent()) {
        for (auto& c : t->gameObject->Components()) {
            if (dynamic_cast<PointerHandler*>(c.get()) && c->IsActiveAndEnabled()) {
                return c.get();
            }
        }
    }
    return nullptr;
}

void UISystem::Input()
{
    Vector3 mp = engine::Input::MousePosition();
    Vector2 p{mp.x, mp.y};
    // Must run before position is overwritten: a move from (100, 40) to (103, 38) gives a delta of
    // (3, -2).
    _event.delta = p - _event.position;
    _event.position = p;
    if (engine::Input::GetMouseButtonDown(0)) {
        Graphic* hit = Raycast(p);
        Component* handler = hit ? HandlerFor(hit->gameObject) : nullptr;
        _pressed = handler;
        _event.pressPosition = p;
        // Focus is dropped before OnPointerDown, so the pressed handler can take it there;
        // pressing empty space also clears it.
        if (_focus && _focus.Get() != handler) {
            _focus = nullptr;
        }
        if (handler) {
            dynamic_cast<PointerHandler*>(handler)->OnPointerDown(_event);
        }
    } else if (engine::Input::GetMouseButton(0) && _pressed) {
        // Skipped in the frame of the press, then sent each frame while held, even with a zero
        // delta.
        dynamic_cast<PointerHandler*>(_pressed.Get())->OnDrag(_event);
    }
    if (engine::Input::GetMouseButtonUp(0)) {
        Component* pressed = _pressed.Get();
        _pressed = nullptr;
        if (pressed) {
            auto* h = dynamic_cast<PointerHandler*>(pressed);
            h->OnPointerUp(_event);
            // A click needs the release to resolve to the same component, though the graphic hit
            // may differ.
            Graphic* hit = Raycast(p);
            if (hit && HandlerFor(hit->gameObject) == pressed && pressed->IsActiveAndEnabled()) {
                h->OnPointerClick(_event);
            }
        }
    }
}

} // namespace engine
