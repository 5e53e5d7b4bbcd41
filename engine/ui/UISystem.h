#pragma once
// Pointer events of the interface: each frame, after the scene's input step, the topmost raycast
// target under the pointer (highest canvas first, then the last drawn) receives the press; the
// first PointerHandler on its object or an ancestor gets down, drag, up and click. It also tells
// the scene's input which presses the interface covers.
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "engine/core/System.h"
#include "engine/ui/PointerHandler.h"

namespace engine {

class Canvas;
class Graphic;

class UISystem : public System {
public:
    // Installs the input system first, then this one (both once).
    static void Install();
    static UISystem& Get();

    void Input() override;
    void SceneUnloaded() override;

    // The topmost raycast target at a screen point, or null.
    Graphic* Raycast(Vector2 screenPoint) const;
    // The element that has the keyboard (a text input), or null.
    Component* Focused() const { return _focus.Get(); }
    void SetFocus(Component* c) { _focus = c; }

private:
    UISystem() = default;
    static Component* HandlerFor(GameObject* go);

    Ref<Component> _pressed;
    Ref<Component> _focus;
    PointerEventData _event;
    // Kept between hit tests so a press allocates nothing.
    mutable std::vector<Canvas*> _canvases;
    mutable std::vector<Graphic*> _graphics;
};

} // namespace engine
