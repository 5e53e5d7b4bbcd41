/*
 * Carries out the boosts' effects on the level, the board and the shelf, and reports through the
 * result whether a charge may be spent. The bomb takes two steps: its use only starts the aiming,
 * and the blast is a separate call that brings the slot.
 */
#include "game/Boosts/BoostEffects.h"

#include "game/Audio/AudioManager.h"
#include "game/Board/Grid.h"
#include "game/Boosts/Boost.h"
#include "game/Level/LevelManager.h"
#include "game/Shelf/Shelf.h"

bool BoostEffects::Freeze(Boost&)
{
    LevelManager* level = LevelManager::Instance();
    if (!level) {
        return false;
    }
    // A use the level turns away costs nothing.
    float before = level->GetFreezeTimeLeft();
    level->FreezeTime(Boost::kFreezeSeconds);
    // An unchanged time left is the only sign of a refusal, so it is read before and after the
    // call.
    if (level->GetFreezeTimeLeft() == before) {
        return false;
    }
    if (AudioManager* audio = AudioManager::Instance()) {
        audio->PlayEffect(audio->boostFreeze);
    }
    return true;
}

bool BoostEffects::Bomb(Boost& boost)
{
    if (!boost.StartAiming()) {
        return false;
    }
    // The sound comes after the aiming has begun, so a refused use stays silent.
    if (AudioManager* audio = AudioManager::Instance()) {
        audio->PlayEffect(audio->boostBomb);
    }
    return true;
}

void BoostEffects::BombLand(int row, int col)
{
    if (Grid* grid = Grid::Instance()) {
        grid->DestroySurroundingBoxes(row, col);
    }
}

bool BoostEffects::ReRoll(Boost&)
{
    Shelf* shelf = Shelf::Instance();
    // The shelf ignores a reroll while one runs (or boxes slide in); that use costs nothing.
    if (!shelf || shelf->IsRerolling() || shelf->IsSliding() || shelf->NumberOfEmptySlots() == Shelf::kPlaces) {
        return false;
    }
    shelf->RoRollShelf();
    return true;
}
