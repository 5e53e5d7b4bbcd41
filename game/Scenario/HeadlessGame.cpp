/*
 * Resets the engine's global state between games and tells, from the shelf, the clock, the
 * interface and every box, whether a player may act now.
 */
#include "game/Scenario/HeadlessGame.h"

#include "engine/core/Engine.h"
#include "engine/input/Input.h"
#include "engine/physics/Physics.h"
#include "engine/timing/Timing.h"

#include "game/Gameplay/Box.h"
#include "game/Gameplay/DragAndDrop.h"
#include "game/Gameplay/Shelf.h"
#include "game/Managers/UIManager.h"

void HeadlessGame::ResetEngine()
{
    engine::World::Get().Reset();
    engine::SceneManager::Reset();
    engine::timing::Reset();
    engine::Time::Reset();
    engine::Input::Reset();
    engine::Physics::ResetSettings();
}

bool HeadlessGame::ShelfTakesInput()
{
    Shelf* shelf = Shelf::Instance();
    // An empty shelf must fail here, since the box loop below would pass it.
    if (!shelf || shelf->ShelfBoxes().empty() || shelf->IsSliding() || engine::Time::timeScale != 1) {
        return false;
    }
    // A stage update still waiting on its timer counts as busy, before any intro runs; without an
    // interface this check is skipped.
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
