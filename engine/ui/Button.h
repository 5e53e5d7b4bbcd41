#pragma once
// A pressable element: a click (press and release over it) raises onClick while interactable.
#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/Ref.h"
#include "engine/ui/PointerHandler.h"

namespace engine {

class Graphic;

class Button : public Component, public PointerHandler {
public:
    bool interactable = true;
    Event<> onClick;
    // Tinted while pressed or not interactable; optional.
    Ref<Graphic> targetGraphic;

    // What a click does; also callable by scripts and scenario steps.
    void Click();
    bool IsPressed() const { return _pressed; }

    void OnPointerDown(const PointerEventData&) override { _pressed = interactable; }
    void OnPointerUp(const PointerEventData&) override { _pressed = false; }
    void OnPointerClick(const PointerEventData&) override { Click(); }

private:
    bool _pressed = false;
};

} // namespace engine
