#pragma once
// Base of every drawn interface element: a colour and whether it catches the pointer.
#include "engine/core/Component.h"
#include "engine/core/Math.h"

namespace engine {

class RectTransform;

class Graphic : public Component {
public:
    Color color = Color::White();
    // A raycast target catches pointer presses and hides the scene beneath it from them.
    bool raycastTarget = true;

    float Alpha() const { return color.a; }
    void SetAlpha(float a) { color.a = a; }
    RectTransform* Rect() const;
};

} // namespace engine
