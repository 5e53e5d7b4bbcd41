#pragma once
// A decoration that spins its object endlessly: one pass to `rotation` every `speed` seconds.
#include "engine/core/Component.h"
#include "engine/core/Math.h"

class Rotate : public engine::Component {
public:
    float speed = 1;
    bool inverse = false;
    engine::Vector3 rotation{0, 0, 0};
    bool unscaledTime = false;

    void Start() override;
};
