#include "game/Scenario/HeadlessGame.h"

#include "engine/core/Engine.h"

#include "game/Gameplay/Box.h"
#include "game/Gameplay/DragAndDrop.h"
#include "game/Gameplay/Shelf.h"
#include "game/Managers/UIManager.h"

bool HeadlessGame::ShelfTakesInput()
{
    Shelf* shelf = Shelf::Instance();
    if (!shelf || shelf->ShelfBoxes().empty() || shelf->IsSliding() || engine::Time::timeScale != 1) {
        return false;
    }
    if (UIManager* ui = UIManager::Instance(); ui && (ui->IsInvoking("UpdateSublevel") || ui->IsIntroRunning())) {
        return false;
    }
    for (const engine::Ref<Box>& box : shelf->ShelfBoxes()) {
        const DragAndDrop* drag = box ? box->GetComponent<DragAndDrop>() : nullptr;
        if (!drag || !drag->shelfAnimationOver || !drag->canDrag) {
            return false;
        }
    }
    return true;
}
