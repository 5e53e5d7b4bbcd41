#pragma once
// Makes a piece of the interface a button that clicks when pressed: the one place the click sound
// of every screen's buttons is played.
#include <functional>

#include "engine/ui/Button.h"
#include "engine/ui/Graphic.h"

class ClickButton {
public:
    // Adds a button to the face's object, pressed through the face, that plays the click and
    // then `onClick`.
    static engine::Button* Add(engine::Graphic* face, std::function<void()> onClick);
};
