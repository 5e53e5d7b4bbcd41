#include "game/Hud/WinStars.h"

#include "engine/core/GameObject.h"
#include "engine/ui/Image.h"

#include "game/Hud/UIManager.h"
#include "game/Level/LevelManager.h"
#include "game/Level/PlayMode.h"
#include "game/Level/Stars.h"

namespace {
void Light(std::vector<engine::Ref<engine::Image>>& stars, int lit)
{
    engine::Color unlit = engine::Color::Hex(WinStars::kUnlitColour);
    unlit.a = WinStars::kUnlitOpacity;
    for (size_t i = 0; i < stars.size(); ++i) {
        if (engine::Image* star = stars[i].Get()) {
            star->color = static_cast<int>(i) < lit ? engine::Color::White() : unlit;
        }
    }
}
} // namespace

void WinStars::Show(UIManager& ui, const LevelManager& level)
{
    // A win always earns at least one star, even one whose clock could not be read; the level
    // controller has committed the same figure (LevelManager::CommitWin).
    int stars = level.StarsWon().value_or(1);
    Light(ui.winStars, stars);
    // The tutorial keeps no best.
    bool numbered = level.currentLevel >= 1;
    if (engine::GameObject* row = ui.winBestRow.Get()) {
        row->SetActive(numbered);
    }
    if (numbered) {
        Light(ui.winBestStars, Stars::Best(level.currentLevel, PlayModes::Stored()));
    }
}
