/*
 * Derives the whole look of the clock from the level's freeze time left and keeps no state of its
 * own, so a call after the freeze ends restores the plain look. Without a level the clock counts
 * as not frozen, and widgets that are not set are skipped.
 */
#include "game/Hud/ClockFrost.h"

#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"

#include "game/Hud/UIManager.h"
#include "game/Level/LevelManager.h"

void ClockFrost::Follow(UIManager& ui)
{
    LevelManager* level = LevelManager::Instance();
    float left = level ? level->GetFreezeTimeLeft() : 0;
    bool frozen = left > 0;
    if (engine::Image* panel = ui.timerPanel.Get()) {
        panel->color = engine::Color::Hex(frozen ? kFrostPanel : kPlainPanel);
    }
    if (engine::Text* time = ui.timerText.Get()) {
        time->color = frozen ? engine::Color::Hex(kFrostText) : engine::Color::White();
    }
    // The clock and the warning's red clock give way to the snowflake while the clock stands.
    if (engine::Image* plain = ui.timerIcon.Get()) {
        plain->gameObject->SetActive(!frozen);
    }
    if (engine::Image* red = ui.timerRedIcon.Get()) {
        red->gameObject->SetActive(!frozen && ui.lowTimeWarning);
    }
    if (engine::Image* snow = ui.timerBlueIcon.Get()) {
        snow->gameObject->SetActive(frozen);
    }
    engine::Text* seconds = ui.freezeLeftText.Get();
    if (!seconds || !seconds->transform->Parent()) {
        return;
    }
    // The label's parent is the plate behind it, so plate and text show and hide together.
    seconds->transform->Parent()->gameObject->SetActive(frozen);
    if (frozen) {
        // Rounded up, so 2.1 seconds left reads "3 s" and the count does not reach 0 while the
        // clock is frozen.
        seconds->text = std::to_string(static_cast<int>(std::ceil(left))) + " s";
    }
}
