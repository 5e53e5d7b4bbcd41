#pragma once
// Base of every drawn interface element: a colour and whether it catches the pointer.
#include "engine/core/Component.h"
#include "engine/core/Math.h"

namespace engine {

class Image;
class Text;

class RectTransform;

class Graphic : public Component {
public:
    Color color = Color::White();
    // A raycast target catches pointer presses and hides the scene beneath it from them.
    bool raycastTarget = true;

    float Alpha() const { return color.a; }
    void SetAlpha(float a) { color.a = a; }
    RectTransform* Rect() const;
    // What kind of graphic this is, asked of every graphic every frame by the interface's
    // renderer (cheaper than a cast): the image or the label itself, or null.
    virtual Image* AsImage() { return nullptr; }
    virtual Text* AsText() { return nullptr; }
};

} // namespace engine
