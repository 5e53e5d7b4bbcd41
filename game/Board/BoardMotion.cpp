/*
 * Polls each source of movement in turn and returns a phrase for the first one found; an empty
 * string means rest. Nothing is stored between calls, so the answer holds only for the moment of
 * asking.
 */
#include "game/Board/BoardMotion.h"

#include "engine/core/Transform.h"
#include "engine/timing/Tween.h"

#include "game/Board/Box.h"
#include "game/Board/Grid.h"
#include "game/Board/Item.h"
#include "game/Board/Slot.h"
#include "game/Boosts/Boost.h"
#include "game/Level/LevelManager.h"
#include "game/Shelf/Shelf.h"

namespace {
std::string SlotMotion(const Slot& slot)
{
    if (slot.HasPendingSteps()) {
        return "a box is still to open or crack";
    }
    if (slot.IsLanding()) {
        return "a box is landing";
    }
    const Box* box = slot.DefaultBox.Get();
    if (!box) {
        return "";
    }
    // Tested before the goods, so a leaving box whose goods still hop is reported as packing.
    if (box->IsLeaving()) {
        return "a box is packing";
    }
    // Box::MoveItem updates the data at once while the good travels by tween, so only the tween
    // shows a hop under way.
    for (const engine::Ref<Item>& item : box->items) {
        if (item && engine::Tween::IsTweening(item->transform)) {
            return "goods are moving";
        }
    }
    return "";
}
} // namespace

std::string BoardMotion::WhatMoves()
{
    LevelManager* level = LevelManager::Instance();
    Grid* grid = level ? level->gridBase.Get() : nullptr;
    if (!grid) {
        return "";
    }
    if (const Boost* bomb = Boost::Find(Enums::Boosts::Bomb);
        bomb && (bomb->IsBombSelected() || bomb->IsBombFlying())) {
        return "a bomb is on its way";
    }
    if (const Shelf* shelf = Shelf::Instance(); shelf && (shelf->IsSliding() || shelf->IsRerolling())) {
        return "the shelf is moving";
    }
    for (const engine::Ref<Slot>& slot : grid->slots) {
        if (std::string moving = slot ? SlotMotion(*slot) : ""; !moving.empty()) {
            return moving;
        }
    }
    return "";
}
