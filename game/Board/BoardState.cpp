/*
 * Plays drops out on plain data. Drop places a box, cracks the platform if needed and hands over
 * to StateRules, which works on this copy through the accessors and callbacks, with the tally
 * recording what happened. Slots and boxes point to each other by index; the methods here only
 * append to boxes, so an index once given stays good.
 */
#include "game/Board/BoardState.h"

#include <utility>

#include "game/Board/Slot.h"

BoardState::BoxState BoardState::BoxOf(const std::vector<std::string>& goods,
                                       const std::vector<Item::ItemCategory>& categories)
{
    BoxState state;
    for (size_t k = 0; k < 3; ++k) {
        if (k < goods.size() && goods[k] != Item::kEmptyID) {
            Item::ItemCategory category = k < categories.size() ? categories[k] : Item::ItemCategory::Drink;
            state.places[k] = Place{true, goods[k], category};
        } else {
            state.places[k] = Place{true, Item::kEmptyID, Item::ItemCategory::Empty};
        }
    }
    return state;
}

BoardState BoardState::Empty(int rows, int cols)
{
    BoardState state;
    state.rows = rows;
    state.cols = cols;
    state.slots.resize(static_cast<size_t>(rows * cols));
    return state;
}

void BoardState::PutBox(int slot, BoxState box)
{
    box.slot = slot;
    SlotState& s = slots[static_cast<size_t>(slot)];
    s.type = BoxType::Default;
    // The size before the push is the index the new box will get: with four boxes stored it is 4.
    // A replaced box stays in the list, but this slot no longer points to it.
    s.box = static_cast<int>(boxes.size());
    boxes.push_back(std::move(box));
}

bool BoardState::CanTake(int slot) const
{
    return slot >= 0 && slot < SlotCount() && slots[slot].type == BoxType::Empty &&
           slots[slot].platform != SlotType::EMPTY;
}

void BoardState::Drop(const BoxState& box, int slot)
{
    BoxState placed = box;
    placed.packed = false;
    PutBox(slot, std::move(placed));
    SlotState& s = slots[slot];
    if (s.platform == SlotType::DESTRUCTIBLE) {
        Slot::Crack(s.level, s.platform);
    }
    StateRules(*this).FindMatch(BoxRef{s.box});
}

int BoardState::FreeSlots() const
{
    int n = 0;
    for (int i = 0; i < SlotCount(); ++i) {
        n += CanTake(i) ? 1 : 0;
    }
    return n;
}

std::vector<std::string> BoardState::GoodsAt(int slot) const
{
    const SlotState& s = slots[slot];
    // The type is checked first because ClearEmptyBox frees a slot without resetting its box
    // index.
    if (s.type != BoxType::Default || s.box < 0) {
        return {};
    }
    std::vector<std::string> goods;
    for (const Place& p : boxes[s.box].places) {
        goods.push_back(p.set ? p.id : std::string());
    }
    return goods;
}

BoardState::SlotRef BoardState::SlotAt(int row, int col) const
{
    int i = col + row * cols;
    return i >= 0 && i < SlotCount() ? SlotRef{i} : SlotRef{};
}

void BoardState::Swap(BoxRef a, int placeA, BoxRef b, int placeB)
{
    std::swap(boxes[a.v].places[placeA], boxes[b.v].places[placeB]);
    ++tally.swaps;
}

void BoardState::ClearEmptyBox(BoxRef b)
{
    // A shelf box has slot -1 and so no slot to free.
    if (boxes[b.v].slot >= 0) {
        slots[boxes[b.v].slot].type = BoxType::Empty;
    }
}

void BoardState::OpenBox(SlotRef s)
{
    BoxState box;
    box.unknown = true;
    box.slot = s.v;
    // Goods no other box holds, so the unknown box takes part in no match.
    for (int k = 0; k < 3; ++k) {
        // Slot 7 gets "?7.0", "?7.1" and "?7.2", which also differ from each other, so the box
        // cannot pack by itself.
        box.places[k] = Place{true, "?" + std::to_string(s.v) + "." + std::to_string(k), Item::ItemCategory::Block};
    }
    slots[s.v].box = static_cast<int>(boxes.size());
    boxes.push_back(box);
    ++tally.opened;
}

void BoardState::ClearObstacle(SlotRef s)
{
    slots[s.v].type = BoxType::Empty;
    ++tally.cleared;
}
