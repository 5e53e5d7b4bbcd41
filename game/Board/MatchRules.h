#pragma once
// How goods move on the board, written once over any board that answers a few questions about its
// slots and boxes: the scene's board (Grid, Slot and Box through SceneBoard) and the plain copy of
// a board's state on which the balance bot predicts its drops. Effects that only the scene has
// (sounds, hops, animations, the level controller) are the board's hooks.
//
// A board provides:
//   BoxRef, SlotRef                   handles that compare equal to BoxRef{} / SlotRef{} when unset
//   Rows(), Cols(), SlotCount()
//   SlotAt(row, col), SlotAtIndex(i)  unset when the board has no such slot
//   TypeOf(slot), PlatformOf(slot), DefaultBoxOf(slot), SetBoxType(slot, type)
//   Row(box), Col(box), SlotOf(box)   the slot the box stands on (-1 / unset off the board)
//   HasGood(box, k), GoodId(box, k), GoodCategory(box, k)
//   IsPacked(box), SetPacked(box)
//   Swap(boxA, placeA, boxB, placeB)  exchanges the goods of two places
//   hooks: NoPlaceFound(), CountGoal(box), PlayPacked(box), ClearEmptyBox(box), OpenBox(slot),
//          ClearObstacle(slot), BoardFull()
#include <algorithm>
#include <string>
#include <vector>

#include "game/Board/BoxType.h"
#include "game/Board/Item.h"
#include "game/Board/SlotType.h"

template <class Board> class MatchRules {
public:
    using BoxRef = typename Board::BoxRef;
    using SlotRef = typename Board::SlotRef;

    explicit MatchRules(Board& board) : _b(board) {}

    bool OnBoard(int row, int col) const { return row >= 0 && row < _b.Rows() && col >= 0 && col < _b.Cols(); }

    // The boxes of goods above, left, below and right of (row, col), in that order.
    std::vector<BoxRef> MatchingBoxes(int row, int col) const
    {
        std::vector<BoxRef> boxes;
        for (Offset o : kNeighbours) {
            int r = row + o.row, c = col + o.col;
            if (!OnBoard(r, c)) {
                continue;
            }
            SlotRef s = _b.SlotAt(r, c);
            if (s != SlotRef{} && _b.TypeOf(s) == BoxType::Default) {
                BoxRef box = _b.DefaultBoxOf(s);
                if (box != BoxRef{}) {
                    boxes.push_back(box);
                }
            }
        }
        return boxes;
    }

    void FindMatch(BoxRef box)
    {
        // Each place sees the goods as the places before it left them, even after a pack.
        for (int i = 0; i < 3; ++i) {
            MatchItems(box, i, false);
        }
        if (box != BoxRef{}) {
            FillEmptySpace(box);
        }
        CheckIfGridIsFull();
    }

    void MatchItems(BoxRef box, int i, bool skipIfTriangle)
    {
        if (box == BoxRef{} || i < 0 || i > 2 || !_b.HasGood(box, i)) {
            return;
        }
        std::vector<BoxRef> neighbours = MatchingBoxes(_b.Row(box), _b.Col(box));
        const std::string id = _b.GoodId(box, i);
        auto count = [&](BoxRef b) { return CountOf(b, id); };
        auto goods = [&](BoxRef b) { return NumberOfGoods(b); };

        // Neighbours that hold the good once or twice: the most first, then the one with fewer
        // goods. Built once; the steps below do not rebuild it.
        std::vector<BoxRef> candidates;
        for (BoxRef n : neighbours) {
            int c = count(n);
            if (c >= 1 && c <= 2) {
                candidates.push_back(n);
            }
        }
        std::stable_sort(candidates.begin(), candidates.end(), [&](BoxRef a, BoxRef b) {
            int ca = count(a), cb = count(b);
            return ca != cb ? ca > cb : goods(a) < goods(b);
        });

        // Triangle: two neighbours with one each, the box with one: the box takes both.
        if (candidates.size() >= 2 && count(box) == 1) {
            if (i != 2 && goods(box) == 2) {
                MatchItems(box, i + 1, true);
            }
            if (count(candidates[0]) == 1) {
                if (skipIfTriangle) {
                    return;
                }
                FillBox(box, candidates[0], i);
                FillBox(box, candidates[1], i);
                FillEmptySpace(candidates[0]);
                return;
            }
        }
        if (candidates.empty()) {
            return;
        }
        BoxRef top = candidates[0];
        if (count(top) >= 2 || (count(box) <= 1 && goods(box) >= goods(top))) {
            EmptyBox(box, top, i);
        } else {
            if (goods(box) == 3) {
                // Make room first by matching a place that holds another good.
                MatchItems(box, FindItemToEmpty(box, id), false);
            }
            FillBox(box, top, i);
        }
        FillEmptySpace(top);
    }

    // True when some slot is free or holds a packed box, so the level goes on.
    bool HasRoom() const
    {
        for (int i = 0; i < _b.SlotCount(); ++i) {
            SlotRef s = _b.SlotAtIndex(i);
            if (s == SlotRef{}) {
                continue;
            }
            BoxRef box = _b.DefaultBoxOf(s);
            bool packedBox = _b.TypeOf(s) == BoxType::Default && box != BoxRef{} && _b.IsPacked(box);
            bool freeSlot = _b.TypeOf(s) == BoxType::Empty && _b.PlatformOf(s) != SlotType::EMPTY;
            if (packedBox || freeSlot) {
                return true;
            }
        }
        return false;
    }

    void CheckIfGridIsFull()
    {
        if (!HasRoom()) {
            _b.BoardFull();
        }
    }

    // The knock of a packed (or bombed) box: closed neighbours open, breakable ones clear.
    void ImpactSurroundingBoxes(BoxRef box)
    {
        if (box == BoxRef{}) {
            return;
        }
        int row = _b.Row(box), col = _b.Col(box);
        for (Offset o : kNeighbours) {
            int r = row + o.row, c = col + o.col;
            if (!OnBoard(r, c)) {
                continue;
            }
            SlotRef s = _b.SlotAt(r, c);
            if (s == SlotRef{}) {
                continue;
            }
            // Every type is listed so that a new one is weighed here too.
            switch (_b.TypeOf(s)) {
            case BoxType::Openable:
                _b.SetBoxType(s, BoxType::Default);
                _b.OpenBox(s);
                break;
            case BoxType::Destructible:
                _b.ClearObstacle(s);
                break;
            case BoxType::Empty:
            case BoxType::Default:
            case BoxType::Indestructible:
                break;
            }
        }
    }

    // Goods of the box that are not the empty placeholder; 0 for a box not filled yet.
    int NumberOfGoods(BoxRef box) const
    {
        if (box == BoxRef{} || !_b.HasGood(box, 0)) {
            return 0;
        }
        int n = 0;
        for (int k = 0; k < 3; ++k) {
            if (_b.HasGood(box, k) && !IsEmptyGood(box, k)) {
                ++n;
            }
        }
        return n;
    }

    // 0..3: how many places of the box hold the good.
    int CountOf(BoxRef box, const std::string& id) const
    {
        if (box == BoxRef{}) {
            return 0;
        }
        int n = 0;
        for (int k = 0; k < 3; ++k) {
            if (Holds(box, k, id)) {
                ++n;
            }
        }
        return n;
    }

    bool Contains(BoxRef box, const std::string& id) const { return CountOf(box, id) > 0; }

    int FindEmptySlot(BoxRef box) const
    {
        for (int k = 0; k < 3; ++k) {
            if (IsEmptyGood(box, k)) {
                return k;
            }
        }
        return -1;
    }

    // Where the box can take a good with this ID: an empty place first, else the first place of
    // another good that is not a Block; -1 when there is none.
    int FindSlot(BoxRef box, const std::string& id) const
    {
        int empty = FindEmptySlot(box);
        if (empty != -1) {
            return empty;
        }
        for (int k = 0; k < 3; ++k) {
            if (_b.HasGood(box, k) && _b.GoodId(box, k) != id && _b.GoodCategory(box, k) != Item::ItemCategory::Block) {
                return k;
            }
        }
        return -1;
    }

    int FindItemToEmpty(BoxRef box, const std::string& id) const
    {
        for (int k = 0; k < 3; ++k) {
            if (_b.HasGood(box, k) && _b.GoodId(box, k) != id) {
                return k;
            }
        }
        return -1;
    }

    // Closes gaps towards place 0.
    void FillEmptySpace(BoxRef box)
    {
        for (int p = 0; p < 3; ++p) {
            if (!IsEmptyGood(box, p)) {
                continue;
            }
            for (int q = p + 1; q < 3; ++q) {
                if (_b.HasGood(box, q) && !IsEmptyGood(box, q)) {
                    _b.Swap(box, q, box, p);
                    break;
                }
            }
        }
    }

    // The box gives its good at `index` to the other box.
    void EmptyBox(BoxRef box, BoxRef other, int index)
    {
        const std::string id = _b.GoodId(box, index);
        if (!Contains(other, id)) {
            return;
        }
        int a = FindSlot(other, id);
        if (a == -1) {
            _b.NoPlaceFound();
            return;
        }
        _b.Swap(box, index, other, a);
        CanBePacked(box);
        CanBePacked(other);
    }

    // The box takes the good like its own at `index` from the matching box.
    void FillBox(BoxRef box, BoxRef matching, int index)
    {
        const std::string id = _b.GoodId(box, index);
        int k = 0;
        while (k < 3 && !Holds(matching, k, id)) {
            ++k;
        }
        if (k == 3) {
            return;
        }
        int a = FindSlot(box, id);
        if (a == -1) {
            _b.NoPlaceFound();
            return;
        }
        _b.Swap(box, a, matching, k);
        CanBePacked(box);
        CanBePacked(matching);
    }

    void CanBePacked(BoxRef box)
    {
        if (_b.IsPacked(box)) {
            return;
        }
        for (int k = 0; k < 3; ++k) {
            if (!_b.HasGood(box, k) || _b.GoodId(box, k) != _b.GoodId(box, 0)) {
                return;
            }
        }
        _b.SetPacked(box);
        if (_b.GoodId(box, 0) != Item::kEmptyID) {
            // The slot is free at once; the box stays to play its pack.
            if (SlotRef s = _b.SlotOf(box); s != SlotRef{}) {
                _b.SetBoxType(s, BoxType::Empty);
            }
            _b.CountGoal(box);
            ImpactSurroundingBoxes(box);
            _b.PlayPacked(box);
            return;
        }
        _b.ClearEmptyBox(box);
    }

private:
    struct Offset {
        int row, col;
    };
    static constexpr Offset kNeighbours[] = {{-1, 0}, {0, -1}, {1, 0}, {0, 1}};

    bool Holds(BoxRef box, int k, const std::string& id) const { return _b.HasGood(box, k) && _b.GoodId(box, k) == id; }
    bool IsEmptyGood(BoxRef box, int k) const
    {
        return _b.HasGood(box, k) && _b.GoodCategory(box, k) == Item::ItemCategory::Empty;
    }

    Board& _b;
};
