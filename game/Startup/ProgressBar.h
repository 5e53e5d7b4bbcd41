#pragma once
// A bar widget: slides its fill image along x or y to show a share of a maximum, with an
// optional value text and a fill sprite that changes when full.
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace engine {
class Image;
class Text;
} // namespace engine

class ProgressBar : public engine::Component {
public:
    enum class BarType { Horizontal = 0, Vertical = 1 };

    // Set by the scene.
    BarType Type = BarType::Horizontal;
    engine::Ref<engine::Image> Bar;
    float BarSize = 0;
    float SpeedOfFill = 0.2f;
    engine::Ref<engine::Text> ProgressText;
    bool ChangeFillBg = false;
    std::string FillBgFull;
    std::string FillBgNotFull;

    void SetBar(float maxValue, float current);
    void Update() override;

private:
    void ShowValue(float share);
};
