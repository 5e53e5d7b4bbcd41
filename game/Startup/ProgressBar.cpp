#include "game/Startup/ProgressBar.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/core/GameObject.h"
#include "engine/timing/Tween.h"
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
            // A full bar is full at once: the scene may go on before a slide would arrive.
            if (current >= maxValue) {
                Tween::Kill(rect);
                rect->SetAnchoredPosition(target);
            } else {
                UITween::AnchoredPosition(rect, target, SpeedOfFill);
            }
        }
    }
    ShowValue(maxValue > 0 ? current / maxValue * 100.0f : 0.0f);
    if (ChangeFillBg && Bar) {
        Bar->sprite = current >= maxValue ? FillBgFull : FillBgNotFull;
    }
}

void ProgressBar::Update()
{
    // The number follows the fill as it slides, so it never says more than the bar shows.
    auto* rect = Bar ? Bar->gameObject->GetComponent<RectTransform>() : nullptr;
    if (rect && BarSize > 0) {
        Vector2 at = rect->AnchoredPosition();
        ShowValue((Type == BarType::Horizontal ? at.x : at.y) / BarSize * 100.0f);
    }
}

void ProgressBar::ShowValue(float share)
{
    if (ProgressText) {
        // A whole percentage of the maximum, never past 100.
        int percent = static_cast<int>(std::lround(std::clamp(share, 0.0f, 100.0f)));
        ProgressText->text = std::to_string(percent) + "%";
    }
}
