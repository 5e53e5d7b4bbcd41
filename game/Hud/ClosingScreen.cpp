/*
 * Shows the end of the game by two routes: ShowAfterWin, which marks the game as finished, and
 * Start, which finds that mark when the last level is loaded again. Both go through Show, which
 * fills in the title, turns the screen on and pauses the level.
 */
#include "game/Hud/ClosingScreen.h"

#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/data/Localization.h"
#include "engine/ui/Text.h"

#include "game/Game/GameManager.h"
#include "game/Level/LevelManager.h"

ClosingScreen* ClosingScreen::Find()
{
    return engine::FindObjectOfType<ClosingScreen>(true);
}

std::string ClosingScreen::Title(int levels)
{
    std::string title = engine::Localization::Main().Translate(kTitleTerm);
    size_t at = title.find(kCountMark);
    // The first mark gives way to the number, so with 40 levels "{n}" becomes "40"; a translation
    // without the mark stays as it is.
    if (at != std::string::npos) {
        title.replace(at, std::char_traits<char>::length(kCountMark), std::to_string(levels));
    }
    return title;
}

void ClosingScreen::Start()
{
    GameManager* game = GameManager::Instance();
    LevelManager* level = LevelManager::Instance();
    if (game && level && game->allLevelsDone && level->currentLevel >= game->maxLevel) {
        Show();
    }
}

bool ClosingScreen::ShowAfterWin(int level)
{
    GameManager* game = GameManager::Instance();
    if (!game || level < game->maxLevel) {
        return false;
    }
    game->allLevelsDone = true;
    Show();
    return true;
}

void ClosingScreen::Show()
{
    GameManager* game = GameManager::Instance();
    if (titleText) {
        titleText->text = Title(game ? game->maxLevel : 0);
    }
    // Tested before the screen is turned on, so a repeated Show does not log again.
    if (!IsShown()) {
        engine::Log::Debug("All levels done");
    }
    if (screen) {
        screen->SetActive(true);
    }
    if (LevelManager* level = LevelManager::Instance()) {
        level->Pause();
    }
}

bool ClosingScreen::IsShown() const
{
    return screen && screen->ActiveSelf();
}
