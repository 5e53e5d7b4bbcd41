#pragma once
// The board: slots in rows and columns, and the one place where goods move between boxes. It
// matches a box that comes to rest with its four neighbours, checks for a full board, knocks the
// neighbours of a packed box, and carries out the bomb's blast and target highlight.
#include <utility>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "engine/timing/DelayedCall.h"

#include "game/Board/BoxType.h"
#include "game/Game/Singleton.h"

class Box;
class Slot;

class Grid : public Singleton<Grid> {
public:
    int numOfRows = 0;
    int numOfCols = 0;
    // Row by row: slot (r, c) is slots[c + r * numOfCols].
    std::vector<engine::Ref<Slot>> slots;
    // Where the HUD puts the stage panel.
    engine::Ref<engine::GameObject> uiHook;
    // The lost level, a while after the board filled up.
    engine::DelayedCall failedLevelLater{this, &Grid::FailedLevel};

    // Seconds from a full board to the lost level.
    static constexpr float kFailDelay = 2;
    static constexpr float kBlastClear = 2;

    Grid();

    void Start() override;
    void Update() override;

    void FindMatch(Box* box);
    void MatchItems(Box* box, int i, bool skipIfTriangle);
    // The boxes of goods above, left, below and right of (row, col), in that order.
    std::vector<Box*> GetMatchingBoxes(int row, int col) const;
    void CheckIfGridIsFull();
    void FailedLevel();
    void isGridFull();
    void ImpactSurroundingBoxes(Box* box);
    void DestroySurroundingBoxes(int row, int col);
    // Whether the bomb's blast changes a box of this type (destroys, breaks or opens it).
    static bool BlastTakes(BoxType type);
    // Null, with an error line, outside the board.
    Slot* GetSlot(int row, int col) const;
    void SelectAllPossibleBoxes();
    void UnSelectAllBoxes();
    void ResetGrid();
    // The slot below (or above, right, left) the first box of goods when it is free, else the
    // slot of that box; null when the board holds no box of goods.
    Slot* GetEmptyNextToBox() const;

    bool IsSelecting() const { return isSelecting; }

private:
    bool OnBoard(int row, int col) const { return row >= 0 && row < numOfRows && col >= 0 && col < numOfCols; }

    bool isSelecting = false;
};
