#pragma once
// A plain copy of the board's state (slots, their boxes and goods) that the board's own rules
// (MatchRules) run on, so the balance bot can see what a drop would do before it makes it.
// Copies are cheap; the scene is never touched.
#include <array>
#include <compare>
#include <string>
#include <vector>

#include "game/Board/BoxType.h"
#include "game/Board/Item.h"
#include "game/Board/MatchRules.h"
#include "game/Board/SlotType.h"

class Box;
class Grid;

class BoardModel {
public:
    struct BoxRef {
        int v = -1;
        bool operator==(const BoxRef&) const = default;
    };
    struct SlotRef {
        int v = -1;
        bool operator==(const SlotRef&) const = default;
    };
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
        int slot = -1;
    };
    struct SlotState {
        BoxType type = BoxType::Empty;
        SlotType platform = SlotType::DEFAULT;
        int level = -1;
        int box = -1;
    };

    int rows = 0;
    int cols = 0;
    std::vector<SlotState> slots;
    std::vector<BoxState> boxes;

    // What the drops since the copy was made did.
    std::vector<std::string> packedGoods;
    // Every box that packed, goods or emptied.
    int packs = 0;
    int swaps = 0;
    int opened = 0;
    int cleared = 0;
    bool full = false;

    // The grid's slots as they stand now; boxes of goods that are packing are left out (their
    // slots are already free).
    static BoardModel FromScene(const Grid& grid);
    // A box's goods as the rules read them.
    static BoxState StateOf(const Box& box);
    // A box holding these goods (the rest empty placeholders); categories come from `category`.
    static BoxState BoxOf(const std::vector<std::string>& goods,
                          const std::vector<Item::ItemCategory>& categories = {});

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
        ++packs;
    }
    void Swap(BoxRef a, int placeA, BoxRef b, int placeB);
    void NoPlaceFound() {}
    void CountGoal(BoxRef b) { packedGoods.push_back(GoodId(b, 0)); }
    void PlayPacked(BoxRef) {}
    void ClearEmptyBox(BoxRef b);
    void OpenBox(SlotRef s);
    void ClearObstacle(SlotRef s);
    void BoardFull() { full = true; }
};

using ModelRules = MatchRules<BoardModel>;
