/*
 * Holds slots and boxes in two vectors tied together by index, and plays drops on them. FromScene
 * fills the vectors from a grid, Drop adds one more box and starts ModelRules on it, and the rules
 * then read and change the model through the accessors and the small methods at the end. The code
 * here only appends to the box list, so a box index stays good even after its slot is free again.
 */
#include "game/Bot/BoardModel.h"

#include "game/Board/Box.h"
#include "game/Board/Grid.h"
#include "game/Board/Slot.h"

// A place without an item stays unset, and the slot stays -1 until the caller fills it in, as
// FromScene does.
BoardModel::BoxState BoardModel::StateOf(const Box& box)
{
    BoxState state;
    for (size_t k = 0; k < 3; ++k) {
        if (const Item* item = box.items[k].Get()) {
            state.places[k] = Place{true, item->ID, item->category};
        }
    }
    state.packed = box.isPacked;
    return state;
}

// Unlike StateOf, this sets all three places: one good gives that good and two kEmptyID
// placeholders. A good beyond the end of the categories counts as Drink.
BoardModel::BoxState BoardModel::BoxOf(const std::vector<std::string>& goods,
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

BoardModel BoardModel::FromScene(const Grid& grid)
{
    BoardModel model;
    model.rows = grid.numOfRows;
    model.cols = grid.numOfCols;
    model.slots.resize(grid.slots.size());
    for (size_t i = 0; i < grid.slots.size(); ++i) {
        const Slot* slot = grid.slots[i].Get();
        if (!slot) {
            // A slot the board lost stands in as a hole: nothing lands there.
            model.slots[i].type = BoxType::Indestructible;
            model.slots[i].platform = SlotType::EMPTY;
            continue;
        }
        SlotState& s = model.slots[i];
        s.type = slot->currentBoxType;
        s.platform = slot->slotType;
        s.level = slot->slotLevel;
        if (slot->currentBoxType == BoxType::Default && slot->DefaultBox) {
            BoxState box = StateOf(*slot->DefaultBox);
            box.slot = static_cast<int>(i);
            // The index is read before the push, so it names the box about to be added.
            s.box = static_cast<int>(model.boxes.size());
            model.boxes.push_back(box);
        }
    }
    return model;
}

bool BoardModel::CanTake(int slot) const
{
    return slot >= 0 && slot < SlotCount() && slots[slot].type == BoxType::Empty &&
           slots[slot].platform != SlotType::EMPTY;
}

// The slot index is not checked here, so the caller asks CanTake first. The box is copied, which
// leaves the caller's own unchanged.
void BoardModel::Drop(const BoxState& box, int slot)
{
    BoxState placed = box;
    placed.slot = slot;
    placed.packed = false;
    SlotState& s = slots[slot];
    s.box = static_cast<int>(boxes.size());
    s.type = BoxType::Default;
    boxes.push_back(placed);
    if (s.platform == SlotType::DESTRUCTIBLE) {
        Slot::Crack(s.level, s.platform);
    }
    ModelRules(*this).FindMatch(BoxRef{s.box});
}

int BoardModel::FreeSlots() const
{
    int n = 0;
    for (int i = 0; i < SlotCount(); ++i) {
        n += CanTake(i) ? 1 : 0;
    }
    return n;
}

std::vector<std::string> BoardModel::GoodsAt(int slot) const
{
    // The type is tested as well as the index, because a freed slot keeps the index of its last
    // box.
    const SlotState& s = slots[slot];
    if (s.type != BoxType::Default || s.box < 0) {
        return {};
    }
    std::vector<std::string> goods;
    for (const Place& p : boxes[s.box].places) {
        goods.push_back(p.set ? p.id : std::string());
    }
    return goods;
}

BoardModel::SlotRef BoardModel::SlotAt(int row, int col) const
{
    // Slots lie row by row: with 4 columns, row 2 and column 1 give 1 + 2 * 4 = 9.
    int i = col + row * cols;
    return i >= 0 && i < SlotCount() ? SlotRef{i} : SlotRef{};
}

void BoardModel::Swap(BoxRef a, int placeA, BoxRef b, int placeB)
{
    std::swap(boxes[a.v].places[placeA], boxes[b.v].places[placeB]);
    ++swaps;
}

// Only the slot's type changes; the box and both indices stay. A box on no slot changes nothing.
void BoardModel::ClearEmptyBox(BoxRef b)
{
    if (boxes[b.v].slot >= 0) {
        slots[boxes[b.v].slot].type = BoxType::Empty;
    }
}

// Slot 7 gets the goods "?7.0", "?7.1" and "?7.2". The push may move the list, so no reference
// into boxes may be kept across this call.
void BoardModel::OpenBox(SlotRef s)
{
    BoxState box;
    box.unknown = true;
    box.slot = s.v;
    // Goods no other box holds, so the unknown box takes part in no match.
    for (int k = 0; k < 3; ++k) {
        box.places[k] = Place{true, "?" + std::to_string(s.v) + "." + std::to_string(k), Item::ItemCategory::Block};
    }
    slots[s.v].box = static_cast<int>(boxes.size());
    boxes.push_back(box);
    ++opened;
}

void BoardModel::ClearObstacle(SlotRef s)
{
    slots[s.v].type = BoxType::Empty;
    ++cleared;
}
