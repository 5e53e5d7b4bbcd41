/*
 * Lays out the UI manager's markers and bars once, to match the level's number of stages; those
 * left over are hidden.
 */
#include "game/Hud/StageStrip.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/ui/UI.h"

#include "game/Hud/UIManager.h"
#include "game/Level/LevelManager.h"

using namespace engine;

void StageStrip::Start()
{
    UIManager* ui = UIManager::Instance();
    LevelManager* level = LevelManager::Instance();
    if (!ui || !level) {
        return;
    }
    int markers = static_cast<int>(ui->stageImages.size());
    // At least one stage, at most one per marker. The inner max keeps the upper bound from falling
    // below 1 without markers, which std::clamp does not allow.
    int stages = std::clamp(static_cast<int>(level->subLevels.size()), 1, std::max(markers, 1));
    // The strip stays centred on its place whatever the number of stages.
    float first = -(stages - 1) * kSpacing / 2;
    for (int i = 0; i < markers; ++i) {
        Image* marker = ui->stageImages[static_cast<size_t>(i)].Get();
        if (!marker) {
            continue;
        }
        marker->gameObject->SetActive(i < stages);
        if (RectTransform* rect = marker->Rect()) {
            // Three stages start at -170, so the markers stand at -170, 0 and 170.
            rect->SetAnchoredPosition({first + i * kSpacing, 0});
        }
    }
    for (int i = 0; i < static_cast<int>(ui->stageBars.size()); ++i) {
        Image* bar = ui->stageBars[static_cast<size_t>(i)].Get();
        RectTransform* track = bar && bar->Rect() ? bar->Rect()->ParentRect() : nullptr;
        if (!track) {
            continue;
        }
        // The bar's parent is moved and hidden, not the bar; three stages put two tracks at -85
        // and 85.
        track->gameObject->SetActive(i < stages - 1);
        track->SetAnchoredPosition({first + (i + 0.5f) * kSpacing, 0});
    }
}
