#pragma once
// Keeps the boost buttons within their bar: when the bar's length changes (the first layout, a
// window resized, a phone turned) the buttons take the scale that fits them all.
#include "engine/core/Component.h"

class BoostBarFit : public engine::Component {
public:
    void LateUpdate() override;

private:
    float _length = -1;
};
