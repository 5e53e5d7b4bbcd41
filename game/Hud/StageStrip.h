#pragma once
#include "engine/core/Component.h"

// The stage strip shows one marker per stage of the level, centred, with a bar between each two.
class StageStrip : public engine::Component {
public:
    static constexpr float kSpacing = 170;
    // After the level controller has read the level's stages.
    void Start() override;
};
