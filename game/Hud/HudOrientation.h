#pragma once
#include "engine/core/Component.h"
#include "engine/core/Math.h"

// Watches the screen on the HUD's canvas: when its size changes (a window resized, a phone turned
// during a level) the HUD takes the layout of the new shape, after the camera has reframed.
class HudOrientation : public engine::Component {
public:
    void Awake() override;
    void LateUpdate() override;

private:
    int _width = 0;
    int _height = 0;
    // A platform may report the new safe area a frame after the new size (the browser does), and
    // a phone turned from one landscape side to the other changes only the safe area.
    engine::Rect _safeArea;
};
