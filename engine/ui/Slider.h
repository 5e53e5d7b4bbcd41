#pragma once
// A value in a range set by dragging along the element's width; raises onValueChanged when the
// value changes. Optional fill and handle rectangles follow the value.
#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/Ref.h"
#include "engine/ui/PointerHandler.h"

namespace engine {

class RectTransform;

class Slider : public Component, public PointerHandler {
public:
    float minValue = 0;
    float maxValue = 1;
    bool wholeNumbers = false;
    bool interactable = true;
    Event<float> onValueChanged;
    Ref<RectTransform> fillRect;   // its right anchor follows the value
    Ref<RectTransform> handleRect; // its anchors sit at the value

    float Value() const { return _value; }
    void SetValue(float v);
    void SetValueWithoutNotify(float v);
    float NormalizedValue() const;

    void OnPointerDown(const PointerEventData& e) override { FromPointer(e.position); }
    void OnDrag(const PointerEventData& e) override { FromPointer(e.position); }

private:
    float Clamp(float v) const;
    void UpdateVisuals();
    void FromPointer(Vector2 screenPoint);
    float _value = 0;
};

} // namespace engine
