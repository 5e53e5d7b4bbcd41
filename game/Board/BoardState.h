#pragma once
// The whole state of a game at a settled moment, as plain data: the board's slots with their box
// types, platforms and boxes of goods, the shelf's places, the stage's goals, the stage and its
// clocks. LiveBoard captures it from the scene and rebuilds the scene from it; the board's own
// rules (MatchRules) run on it, so the balance bot can see what a drop would do before it makes it.
// Copies are cheap and independent.
#include <array>
#include <optional>
#include <string>
#include <vector>

#include "game/Board/BoxType.h"
#include "game/Board/Item.h"
#include "game/Board/MatchRules.h"
#include "game/Board/SlotType.h"
#include "game/Level/Goal.h"

class BoardState {
public:
    static constexpr int kShelfPlaces = 3;

    struct BoxRef {
        int v = -1;
        bool operator==(const BoxRef&) const = default;
    };
    struct SlotRef {
        int v = -1;
        bool operator==(const SlotRef&) const = default;
    };
    // One place of a box: unset until the box is filled, else a good (maybe the empty placeholder).
    struct Place {
        bool set = false;
        std::string id;
        Item::ItemCategory category = Item::ItemCategory::Empty;
        bool operator==(const Place&) const = default;
    };
    struct BoxState {
        std::array<Place, 3> places;
        bool packed = false;
        // Opened by a knock during a prediction: its goods are drawn only when the game opens it.
        bool unknown = false;
        // The slot it stands on; -1 on the shelf.
        int slot = -1;
        bool operator==(const BoxState&) const = default;
    };
    struct SlotState {
        BoxType type = BoxType::Empty;
        SlotType platform = SlotType::DEFAULT;
        // -2 hole, -1 plain platform, 0..4 cracks of a cracking platform.
        int level = -1;
        // Index into boxes of the box of goods on the slot, or -1.
        int box = -1;
        // The slot's last box of goods has packed and still plays its exit there (the slot itself
        // is free already); only a capture between settled moments sees this.
        bool packing = false;
        bool operator==(const SlotState&) const = default;
    };
    // What the rules did on this copy since it was captured (the bot's prediction of its drops).
    struct Tally {
        std::vector<std::string> packedGoods;
        // Every box that packed, goods or emptied.
        int packs = 0;
        int swaps = 0;
        int opened = 0;
        int cleared = 0;
        bool full = false;
        bool operator==(const Tally&) const = default;
    };

    int rows = 0;
    int cols = 0;
    // Row by row: slot (r, c) is slots[c + r * cols].
    std::vector<SlotState> slots;
    std::vector<BoxState> boxes;
    // The shelf's boxes by place; unset where the place is empty.
    std::array<std::optional<BoxState>, kShelfPlaces> shelf;
    std::vector<Goal> goals;
    int stage = 0;
    float timeLeft = 0;
    float freezeLeft = 0;
    // The level's freeze was spent (a level has one).
    bool freezeUsed = false;
    Tally tally;

    bool operator==(const BoardState&) const = default;

    // A box holding these goods (the rest empty placeholders); categories come from `categories`
    // (Drink where it gives none).
    static BoxState BoxOf(const std::vector<std::string>& goods,
                          const std::vector<Item::ItemCategory>& categories = {});
    // A board of that size with every slot free and no shelf, goals or clocks.
    static BoardState Empty(int rows, int cols);

    // Puts a box of goods on the slot (its goods as in `box`), replacing any box there.
    void PutBox(int slot, BoxState box);
    // A free slot on a platform: a drop there is allowed.
    bool CanTake(int slot) const;
    // The drop of a player's box on the slot: it lands (a cracking platform gets a crack), then
    // the rules match it with its neighbours.
    void Drop(const BoxState& box, int slot);
    int FreeSlots() const;
    // The goods of the box of goods on the slot, or empty when it holds none.
    std::vector<std::string> GoodsAt(int slot) const;

    // What MatchRules asks of a board.
    int Rows() const { return rows; }
    int Cols() const { return cols; }
    int SlotCount() const { return static_cast<int>(slots.size()); }
    SlotRef SlotAt(int row, int col) const;
    SlotRef SlotAtIndex(int i) const { return i >= 0 && i < SlotCount() ? SlotRef{i} : SlotRef{}; }
    BoxType TypeOf(SlotRef s) const { return slots[s.v].type; }
    SlotType PlatformOf(SlotRef s) const { return slots[s.v].platform; }
    BoxRef DefaultBoxOf(SlotRef s) const { return BoxRef{slots[s.v].box}; }
    void SetBoxType(SlotRef s, BoxType type) { slots[s.v].type = type; }
    int Row(BoxRef b) const { return boxes[b.v].slot < 0 ? -1 : boxes[b.v].slot / cols; }
    int Col(BoxRef b) const { return boxes[b.v].slot < 0 ? -1 : boxes[b.v].slot % cols; }
    SlotRef SlotOf(BoxRef b) const { return SlotRef{boxes[b.v].slot}; }
    bool HasGood(BoxRef b, int k) const { return boxes[b.v].places[k].set; }
    const std::string& GoodId(BoxRef b, int k) const { return boxes[b.v].places[k].id; }
    Item::ItemCategory GoodCategory(BoxRef b, int k) const { return boxes[b.v].places[k].category; }
    bool IsPacked(BoxRef b) const { return boxes[b.v].packed; }
    void SetPacked(BoxRef b)
    {
        boxes[b.v].packed = true;
        ++tally.packs;
    }
    void Swap(BoxRef a, int placeA, BoxRef b, int placeB);
    void NoPlaceFound() {}
    void CountGoal(BoxRef b) { tally.packedGoods.push_back(GoodId(b, 0)); }
    void PlayPacked(BoxRef) {}
    void ClearEmptyBox(BoxRef b);
    void OpenBox(SlotRef s);
    void ClearObstacle(SlotRef s);
    void BoardFull() { tally.full = true; }
};

using StateRules = MatchRules<BoardState>;
