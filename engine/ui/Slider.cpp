/*
 * Keeps a value within its limits and shows it by moving anchors. FromPointer turns a pointer
 * position into a value and hands it to SetValue, so pointer and code share the clamping and the
 * change event.
 */
#include "engine/ui/Slider.h"

#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/ui/RectTransform.h"

namespace engine {

float Slider::Clamp(float v) const
{
    float lo = std::min(minValue, maxValue), hi = std::max(minValue, maxValue);
    // NaN has no place in the range, so it becomes the lower limit.
    v = std::isnan(v) ? lo : Mathf::Clamp(v, lo, hi);
    return wholeNumbers ? std::round(v) : v;
}

float Slider::NormalizedValue() const
{
    return maxValue == minValue ? 0.0f : (_value - minValue) / (maxValue - minValue);
}

void Slider::SetValue(float v)
{
    float c = Clamp(v);
    if (c == _value) {
        return;
    }
    _value = c;
    UpdateVisuals();
    onValueChanged.Invoke(_value);
}

void Slider::SetValueWithoutNotify(float v)
{
    _value = Clamp(v);
    UpdateVisuals();
}

void Slider::UpdateVisuals()
{
    float n = NormalizedValue();
    if (fillRect) {
        fillRect->SetAnchors({0, fillRect->AnchorMin().y}, {n, fillRect->AnchorMax().y});
    }
    if (handleRect) {
        handleRect->SetAnchors({n, handleRect->AnchorMin().y}, {n, handleRect->AnchorMax().y});
    }
}

void Slider::FromPointer(Vector2 screenPoint)
{
    auto* rect = gameObject->GetComponent<RectTransform>();
    if (!interactable || !rect) {
        return;
    }
    Rect r = rect->WorldRect();
    if (r.width <= 0) {
        return;
    }
    // With limits 0 and 10 and a bar 200 wide starting at x 100, a pointer at 150 gives 0.25 and
    // the value 2.5.
    float t = Mathf::Clamp01((screenPoint.x - r.x) / r.width);
    SetValue(minValue + (maxValue - minValue) * t);
}

} // namespace engine
