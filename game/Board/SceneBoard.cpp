/*
 * Adapts the live scene to the calls that the match rules make on a board: queries read the grid,
 * its slots and their boxes, and commands are passed on to the object that carries out the effect.
 * No board state is copied here, so a query sees what an earlier command changed. Slots, boxes and
 * indices are used unchecked, so a slot lookup that can give null has to be tested before its
 * result is passed back in.
 */
#include "game/Board/SceneBoard.h"

#include "engine/core/Log.h"
#include "engine/core/Transform.h"

#include "game/Board/Box.h"
#include "game/Board/Grid.h"
#include "game/Board/Slot.h"
#include "game/Level/LevelManager.h"

namespace {
constexpr float kKnockClear = 0.5f;
constexpr float kEmptyBoxClear = 0.5f;
} // namespace

int SceneBoard::Rows() const
{
    return _grid ? _grid->numOfRows : 0;
}

int SceneBoard::Cols() const
{
    return _grid ? _grid->numOfCols : 0;
}

int SceneBoard::SlotCount() const
{
    return _grid ? static_cast<int>(_grid->slots.size()) : 0;
}

Slot* SceneBoard::SlotAt(int row, int col) const
{
    return _grid ? _grid->GetSlot(row, col) : nullptr;
}

Slot* SceneBoard::SlotAtIndex(int i) const
{
    // With a grid, i must lie from 0 to SlotCount() - 1, since the index is not checked.
    return _grid ? _grid->slots[static_cast<size_t>(i)].Get() : nullptr;
}

BoxType SceneBoard::TypeOf(const Slot* slot) const
{
    return slot->currentBoxType;
}

SlotType SceneBoard::PlatformOf(const Slot* slot) const
{
    return slot->slotType;
}

Box* SceneBoard::DefaultBoxOf(const Slot* slot) const
{
    return slot->DefaultBox.Get();
}

void SceneBoard::SetBoxType(Slot* slot, BoxType type)
{
    slot->currentBoxType = type;
}

int SceneBoard::Row(const Box* box) const
{
    return box->GetRow();
}

int SceneBoard::Col(const Box* box) const
{
    return box->GetCol();
}

Slot* SceneBoard::SlotOf(const Box* box) const
{
    return box->OwnSlot();
}

bool SceneBoard::HasGood(const Box* box, int k) const
{
    // Test a place with this before asking for its GoodId or GoodCategory, which both dereference
    // the good.
    return box->items[static_cast<size_t>(k)].Get() != nullptr;
}

const std::string& SceneBoard::GoodId(const Box* box, int k) const
{
    return box->items[static_cast<size_t>(k)]->ID;
}

Item::ItemCategory SceneBoard::GoodCategory(const Box* box, int k) const
{
    return box->items[static_cast<size_t>(k)]->category;
}

bool SceneBoard::IsPacked(const Box* box) const
{
    return box->isPacked;
}

void SceneBoard::SetPacked(Box* box)
{
    box->isPacked = true;
}

void SceneBoard::Swap(Box* a, int placeA, Box* b, int placeB)
{
    // The goods themselves are handed over, not their places; an empty place passes null.
    a->SwapItems(a->items[static_cast<size_t>(placeA)].Get(), b->items[static_cast<size_t>(placeB)].Get());
}

void SceneBoard::NoPlaceFound()
{
    engine::Log::Debug("No empty slot found");
}

void SceneBoard::CountGoal(Box* box)
{
    // Reads the good in place 0 and the box's position at the moment of the call, so it must run
    // while the box still holds its goods.
    if (LevelManager* level = LevelManager::Instance()) {
        level->CheckTheGoalCompleted(box->items[0].Get(), box->transform->Position());
    }
}

void SceneBoard::PlayPacked(Box* box)
{
    // The sequence runs on the box itself, so the box has to stay active until it ends;
    // Slot::HideAllBoxes spares such boxes for that reason.
    box->StartCoroutine(box->DestroyAfterAnimation("Packed"));
}

void SceneBoard::ClearEmptyBox(Box* box)
{
    engine::Log::Debug("Empty box");
    // The clearing goes through the slot and hits whatever its DefaultBox is at that time.
    if (Slot* s = box->OwnSlot()) {
        s->DestroyDefaultBox(kEmptyBoxClear);
    }
}

void SceneBoard::OpenBox(Slot* slot)
{
    // The slot's type must already be Default: otherwise SetDefaultBox returns without making a
    // box, and the match that PlayOpenAnimation schedules ends without a search. The new box comes
    // first so that the opening can centre it on the slot.
    slot->SetDefaultBox();
    slot->PlayOpenAnimation();
}

void SceneBoard::ClearObstacle(Slot* slot)
{
    if (slot->DestructibleBox) {
        slot->DestructibleBox->ClearBox(kKnockClear);
    }
}

void SceneBoard::BoardFull()
{
    // The failure is only scheduled here; it follows after the grid's delay.
    if (_grid) {
        _grid->failedLevelLater.After(Grid::kFailDelay);
    }
    engine::Log::Debug("Grid is full");
}
