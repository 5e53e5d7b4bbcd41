#pragma once
// The scene's board as MatchRules sees it: the grid's slots and their boxes, with the sounds,
// hops, animations and goal counting that a move of goods sets off in the game.
#include <string>

#include "game/Board/BoxType.h"
#include "game/Board/Item.h"
#include "game/Board/MatchRules.h"
#include "game/Board/SlotType.h"

class Box;
class Grid;
class Slot;

class SceneBoard {
public:
    using BoxRef = Box*;
    using SlotRef = Slot*;

    // Without a grid the board has no slots: box-to-box moves still work, knocks reach nobody.
    explicit SceneBoard(Grid* grid) : _grid(grid) {}

    int Rows() const;
    int Cols() const;
    int SlotCount() const;
    Slot* SlotAt(int row, int col) const;
    Slot* SlotAtIndex(int i) const;
    BoxType TypeOf(const Slot* slot) const;
    SlotType PlatformOf(const Slot* slot) const;
    Box* DefaultBoxOf(const Slot* slot) const;
    void SetBoxType(Slot* slot, BoxType type);

    int Row(const Box* box) const;
    int Col(const Box* box) const;
    Slot* SlotOf(const Box* box) const;
    bool HasGood(const Box* box, int k) const;
    const std::string& GoodId(const Box* box, int k) const;
    Item::ItemCategory GoodCategory(const Box* box, int k) const;
    bool IsPacked(const Box* box) const;
    void SetPacked(Box* box);
    void Swap(Box* a, int placeA, Box* b, int placeB);

    void NoPlaceFound();
    void CountGoal(Box* box);
    void PlayPacked(Box* box);
    void ClearEmptyBox(Box* box);
    void OpenBox(Slot* slot);
    void ClearObstacle(Slot* slot);
    void BoardFull();

private:
    Grid* _grid;
};

using SceneRules = MatchRules<SceneBoard>;
