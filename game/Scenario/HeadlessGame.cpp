/*
 * Tells a headless player whether a move made now would be accepted, by checking the shelf, the
 * clock, the interface and then each box.
 */
#include "game/Scenario/HeadlessGame.h"

#include "engine/core/Engine.h"

#include "game/Board/Box.h"
#include "game/Board/DragAndDrop.h"
#include "game/Hud/UIManager.h"
#include "game/Shelf/Shelf.h"

bool HeadlessGame::ShelfTakesInput()
{
    Shelf* shelf = Shelf::Instance();
    if (!shelf || shelf->ShelfBoxes().empty() || shelf->IsSliding() || engine::Time::timeScale != 1) {
        return false;
    }
    // A scene without a UIManager has no intro to wait for, so its absence does not hold input
    // back.
    if (UIManager* ui = UIManager::Instance(); ui && (ui->updateSublevelLater.IsPending() || ui->IsIntroRunning())) {
        return false;
    }
    for (const engine::Ref<Box>& box : shelf->ShelfBoxes()) {
        // An empty reference or a box without DragAndDrop counts as not ready.
        const DragAndDrop* drag = box ? box->GetComponent<DragAndDrop>() : nullptr;
        if (!drag || !drag->HasArrived() || !drag->canDrag) {
            return false;
        }
    }
    return true;
}
