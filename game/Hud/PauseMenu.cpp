/*
 * Opening notes the level's timer hold and each shelf box's canDrag, then pauses the level and
 * shows the screen; resuming hides the screen, resumes the level and puts the notes back. Whether
 * a pause is on is read from the screen object itself, so a repeated Open cannot overwrite the
 * notes.
 */
#include "game/Hud/PauseMenu.h"

#include "engine/core/GameObject.h"

#include "game/Board/Box.h"
#include "game/Board/DragAndDrop.h"
#include "game/Hud/UIManager.h"
#include "game/Level/LevelManager.h"
#include "game/Shelf/Shelf.h"

using namespace engine;

bool PauseMenu::IsOpen() const
{
    return pauseScreen && pauseScreen->ActiveSelf();
}

void PauseMenu::Open()
{
    UIManager* ui = UIManager::Instance();
    LevelManager* level = LevelManager::Instance();
    if (!level || !pauseScreen || IsOpen() || (ui && (ui->IsWinScreenShown() || ui->IsLoseScreenShown()))) {
        return;
    }
    // Noted before Pause(), so the notes hold the state of play rather than that of the pause.
    _timerHeld = level->IsPausedTime();
    _dragging.clear();
    if (Shelf* shelf = Shelf::Instance()) {
        for (const Ref<Box>& box : shelf->ShelfBoxes()) {
            if (DragAndDrop* drag = box ? box->GetComponent<DragAndDrop>() : nullptr) {
                _dragging.emplace_back(drag, drag->canDrag);
            }
        }
    }
    level->Pause();
    pauseScreen->SetActive(true);
}

void PauseMenu::Resume()
{
    if (!IsOpen()) {
        return;
    }
    pauseScreen->SetActive(false);
    LevelManager* level = LevelManager::Instance();
    if (!level) {
        return;
    }
    level->Resume();
    // After Resume(), so a timer held before the pause ends up held again.
    level->SetPausedTime(_timerHeld);
    for (const auto& [drag, could] : _dragging) {
        if (drag) {
            drag->canDrag = could;
        }
    }
    _dragging.clear();
}

void PauseMenu::Restart()
{
    if (LevelManager* level = LevelManager::Instance()) {
        level->EndAndRestart();
    }
}
