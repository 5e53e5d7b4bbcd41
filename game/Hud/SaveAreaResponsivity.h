#pragma once
// Fits its widget into the screen's safe area on every side, so nothing of it sits under a notch,
// a rounded corner or the home indicator at the bottom.
#include "engine/core/Component.h"

class SaveAreaResponsivity : public engine::Component {
public:
    void Awake() override;
    // Fits the widget again, after the screen changed size.
    void Apply();
};
