#include "game/Startup/ProgressBar.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/core/GameObject.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/UITween.h"

using namespace engine;

void ProgressBar::SetBar(float maxValue, float current)
{
    float position = std::min(current / (maxValue / 100.0f) * (BarSize / 100.0f), BarSize);
    if (Bar) {
        if (auto* rect = Bar->gameObject->GetComponent<RectTransform>()) {
            Vector2 target = rect->AnchoredPosition();
            (Type == BarType::Horizontal ? target.x : target.y) = position;
            UITween::AnchoredPosition(rect, target, SpeedOfFill);
        }
    }
    if (ProgressText) {
        // A whole percentage of the maximum, never past 100.
        float share = maxValue > 0 ? current / maxValue * 100.0f : 0.0f;
        int percent = static_cast<int>(std::lround(std::clamp(share, 0.0f, 100.0f)));
        ProgressText->text = std::to_string(percent) + "%";
    }
    if (ChangeFillBg && Bar) {
        Bar->sprite = current >= maxValue ? FillBgFull : FillBgNotFull;
    }
}
