#pragma once
// Fits its widget into the screen's safe area at the left, right and top; the bottom stays on
// the screen's edge.
#include "engine/core/Component.h"

class SaveAreaResponsivity : public engine::Component {
public:
    void Awake() override;
    // Fits the widget again, after the screen changed size.
    void Apply();
};
