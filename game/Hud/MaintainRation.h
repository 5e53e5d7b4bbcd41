#pragma once
// MaintainAspectRation: asks for a rendering resolution of a fixed aspect ratio (width over height) at the screen's
// height.
#include "engine/core/Component.h"

class MaintainAspectRation : public engine::Component {
public:
    float targetAspect = 0.5625f;

    void Awake() override { AdjustScreenSize(); }
    void AdjustScreenSize();
};
