/*
 * Turns the running level into a plain BoardState and back. Capture reads the grid, the shelf and
 * the level's goals and clocks, leaving defaults for whatever is absent. Restore checks the whole
 * state against the running level before it touches the scene, then rebuilds the slots, the shelf
 * and finally the stage. Slot by slot, boxes that already show what the state asks for are kept
 * and the others replaced; BoxOf serves both the capture and that comparison.
 */
#include "game/Board/LiveBoard.h"

#include "engine/core/Transform.h"
#include "engine/core/World.h"

#include "game/Board/BoardTemplates.h"
#include "game/Board/Box.h"
#include "game/Board/BoxTypes.h"
#include "game/Board/Grid.h"
#include "game/Board/Item.h"
#include "game/Board/Slot.h"
#include "game/Game/GameManager.h"
#include "game/Level/LevelManager.h"
#include "game/Shelf/Shelf.h"

namespace {

// One ID per place, with the placeholder for unset places: a box with only good A in place 0 gives
// A, Empty, Empty.
std::vector<std::string> GoodsOf(const BoardState::BoxState& box)
{
    std::vector<std::string> goods;
    for (const BoardState::Place& p : box.places) {
        goods.push_back(p.set ? p.id : std::string(Item::kEmptyID));
    }
    return goods;
}

bool SameGoods(const Box* box, const BoardState::BoxState& state)
{
    // Places are compared in order, so the same goods arranged differently do not match. The
    // packed mark is left out, and a box on its way out does not count, because it is about to
    // vanish.
    return box && !box->IsLeaving() && LiveBoard::BoxOf(*box).places == state.places;
}

engine::Result<void> CheckGoods(const BoardState::BoxState& box, const std::string& where)
{
    GameManager* game = GameManager::Instance();
    for (size_t k = 0; k < box.places.size(); ++k) {
        const BoardState::Place& p = box.places[k];
        // An unset place needs no catalogue entry. Without a GameManager the first set place
        // already fails, with a path such as slots[4].places[1].
        if (p.set && (!game || !game->GetItemByID(p.id))) {
            return engine::Error{where + ".places[" + std::to_string(k) + "]",
                                 "no good '" + p.id + "' in the catalogue"};
        }
    }
    return {};
}

engine::Result<void> CheckBoard(const Grid& grid, const BoardState& state)
{
    // RestoreBoard indexes the grid's slots by the state's positions, so the counts must be equal,
    // not just the rows and columns.
    if (state.rows != grid.numOfRows || state.cols != grid.numOfCols || state.slots.size() != grid.slots.size()) {
        return engine::Error{"slots", "a " + std::to_string(state.rows) + "x" + std::to_string(state.cols) +
                                          " board does not fit the level's " + std::to_string(grid.numOfRows) + "x" +
                                          std::to_string(grid.numOfCols)};
    }
    for (size_t i = 0; i < state.slots.size(); ++i) {
        const BoardState::SlotState& s = state.slots[i];
        std::string where = "slots[" + std::to_string(i) + "]";
        // A negative box number means the slot has no box of goods, so there is nothing to look
        // up.
        if (s.type != BoxType::Default || s.box < 0) {
            continue;
        }
        if (s.box >= static_cast<int>(state.boxes.size())) {
            return engine::Error{where + ".box", "no box " + std::to_string(s.box)};
        }
        ENGINE_TRY(CheckGoods(state.boxes[static_cast<size_t>(s.box)], where));
    }
    return {};
}

// The slot's box of goods as the state has it: kept when it already holds those goods.
void RestoreGoods(Slot& slot, const BoardState& state, const BoardState::SlotState& s)
{
    LevelManager* level = LevelManager::Instance();
    if (s.type != BoxType::Default || s.box < 0) {
        // A box that holds goods goes; the slot's own unfilled box stays hidden, as on a new board.
        if (slot.DefaultBox && slot.DefaultBox->items[0]) {
            engine::Destroy(slot.DefaultBox->gameObject);
            slot.DefaultBox = nullptr;
        }
        return;
    }
    const BoardState::BoxState& wanted = state.boxes[static_cast<size_t>(s.box)];
    Box* box = slot.DefaultBox.Get();
    if (!SameGoods(box, wanted)) {
        box = level ? level->CreateBox(GoodsOf(wanted)) : nullptr;
        if (!box) {
            return;
        }
        slot.CreateBox(box);
        // A local position counts from the parent, so it is set only after the slot has been given
        // the box.
        box->transform->SetLocalPosition(engine::Vector3::Zero());
    }
    // Set for a kept box too, because SameGoods does not compare this mark.
    box->isPacked = wanted.packed;
}

// The obstacle or closed box the state shows, unless the slot shows it already: since then it
// may have been cleared away, or opened.
void RestoreObstacle(Slot& slot, BoxType was, BoxType type)
{
    // The row's slotBox is a pointer to the Slot member that holds the box of this type. Types
    // without such a member need nothing here, and Default is the work of RestoreGoods.
    const BoxTypeRow* row = BoxTypes::Row(type);
    if (!row || !row->slotBox || type == BoxType::Default) {
        return;
    }
    const Box* shown = (slot.*(row->slotBox)).Get();
    if (type != was || !shown || shown->IsLeaving()) {
        BoardTemplates::RenewSlotBox(slot, type);
    }
}

void RestoreSlot(Slot& slot, const BoardState& state, const BoardState::SlotState& s)
{
    // Read before the steps below, as RestoreObstacle compares the former type with the wanted
    // one.
    BoxType was = slot.currentBoxType;
    slot.RestorePlatform(s.platform, s.level);
    RestoreGoods(slot, state, s);
    RestoreObstacle(slot, was, s.type);
    // The type is written once the boxes are in place, and before SetBoxType, which takes no
    // argument and so has to find it on the slot.
    slot.currentBoxType = s.type;
    slot.SetBoxType();
}

} // namespace

BoardState::BoxState LiveBoard::BoxOf(const Box& box)
{
    BoardState::BoxState state;
    for (size_t k = 0; k < 3; ++k) {
        // A place without an Item stays unset, while a placeholder is recorded as set with the ID
        // Empty. The two therefore differ in SameGoods, although GoodsOf writes both as Empty.
        if (const Item* item = box.items[k].Get()) {
            state.places[k] = BoardState::Place{true, item->ID, item->category};
        }
    }
    state.packed = box.isPacked;
    return state;
}

BoardState LiveBoard::CaptureBoard(const Grid& grid)
{
    BoardState state;
    state.rows = grid.numOfRows;
    state.cols = grid.numOfCols;
    state.slots.resize(grid.slots.size());
    for (size_t i = 0; i < grid.slots.size(); ++i) {
        const Slot* slot = grid.slots[i].Get();
        BoardState::SlotState& s = state.slots[i];
        if (!slot) {
            // A slot the board lost stands in as a hole: nothing lands there.
            s.type = BoxType::Indestructible;
            s.platform = SlotType::EMPTY;
            s.level = -2;
            continue;
        }
        s.type = slot->currentBoxType;
        s.platform = slot->slotType;
        s.level = slot->slotLevel;
        const Box* box = slot->DefaultBox.Get();
        // Recorded whatever the slot's type, because a packed box can still be playing its pack on
        // a slot that is already Empty.
        s.packing = box && box->isPacked;
        if (slot->currentBoxType == BoxType::Default && box) {
            // Boxes of goods that are packing are left out: their slots are already free.
            state.PutBox(static_cast<int>(i), BoxOf(*box));
        }
    }
    return state;
}

BoardState LiveBoard::Capture()
{
    LevelManager* level = LevelManager::Instance();
    const Grid* grid = level ? level->gridBase.Get() : nullptr;
    BoardState state = grid ? CaptureBoard(*grid) : BoardState{};
    if (const Shelf* shelf = Shelf::Instance()) {
        for (int place = 0; place < BoardState::kShelfPlaces; ++place) {
            if (const Box* box = shelf->BoxAt(place)) {
                state.shelf[static_cast<size_t>(place)] = BoxOf(*box);
            }
        }
    }
    if (level) {
        state.goals = level->currentGoal;
        state.stage = level->currentSubLevel;
        state.timeLeft = level->timeLeft;
        state.freezeLeft = level->GetFreezeTimeLeft();
        state.freezeUsed = level->IsFreezeUsed();
    }
    return state;
}

engine::Result<void> LiveBoard::RestoreBoard(Grid& grid, const BoardState& state)
{
    ENGINE_TRY(CheckBoard(grid, state));
    // Calls still pending belong to the board being replaced; a waiting failedLevelLater would
    // otherwise end the restored level as lost.
    grid.CancelDelayedCalls();
    for (size_t i = 0; i < state.slots.size(); ++i) {
        // Slots the board has lost are passed over, matching the holes CaptureBoard writes for
        // them.
        if (Slot* slot = grid.slots[i].Get()) {
            RestoreSlot(*slot, state, state.slots[i]);
        }
    }
    return {};
}

engine::Result<void> LiveBoard::Restore(const BoardState& state)
{
    LevelManager* level = LevelManager::Instance();
    Grid* grid = level ? level->gridBase.Get() : nullptr;
    if (!grid || !level->levelData) {
        return engine::Error{"", "no level is running"};
    }
    if (level->Outcome()) {
        return engine::Error{"", "the level has ended"};
    }
    int stages = static_cast<int>(level->levelData->subLevels.size());
    // Stages count from 0, so a level with 3 stages accepts 0 to 2.
    if (state.stage < 0 || state.stage >= stages) {
        return engine::Error{"stage", "the level has no stage " + std::to_string(state.stage)};
    }
    // RestoreBoard repeats this check, but board and shelf must both pass before anything changes.
    // A bad shelf good found after the slots were rebuilt would leave the game half restored.
    ENGINE_TRY(CheckBoard(*grid, state));
    for (size_t place = 0; place < state.shelf.size(); ++place) {
        if (state.shelf[place]) {
            ENGINE_TRY(CheckGoods(*state.shelf[place], "shelf[" + std::to_string(place) + "]"));
        }
    }
    ENGINE_TRY(RestoreBoard(*grid, state));
    if (Shelf* shelf = Shelf::Instance()) {
        std::vector<Box*> boxes;
        for (const std::optional<BoardState::BoxState>& box : state.shelf) {
            // Empty places are passed as null so that a box's position in the list remains its
            // place on the shelf.
            boxes.push_back(box ? level->CreateBox(GoodsOf(*box)) : nullptr);
        }
        shelf->Restore(boxes);
    }
    level->RestoreStage(state.stage, state.goals, state.timeLeft, state.freezeLeft, state.freezeUsed);
    return {};
}
