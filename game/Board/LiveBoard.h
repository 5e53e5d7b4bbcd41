#pragma once
// The running game and its BoardState: Capture reads the board, the shelf, the stage's goals and
// clocks off the scene; Restore rebuilds them there (boxes of goods with their goods, obstacle
// boxes, platforms and cracks, the shelf's boxes, goals, stage, time and freeze) as real
// components, so play goes on from the state as if it had been reached by play.
#include "engine/core/Result.h"

#include "game/Board/BoardState.h"

class Box;
class Grid;

class LiveBoard {
public:
    // The live game: the level controller's board, the shelf, goals, stage and clocks. Empty
    // without a running level.
    static BoardState Capture();
    // The board's slots and boxes alone (no shelf, goals or clocks).
    static BoardState CaptureBoard(const Grid& grid);
    // A box's goods as the rules read them (its slot is not set).
    static BoardState::BoxState BoxOf(const Box& box);

    // Rebuilds the live game from the state, and drops what was under way (a full board's pending
    // loss, knocks still to open, a shelf sliding in). A state that does not fit the running
    // level (no level or one that has ended, another board size, a good the catalogue lacks, a
    // stage the level does not have) changes nothing and says what is wrong.
    static engine::Result<void> Restore(const BoardState& state);
    // The board's slots and boxes alone, on this grid.
    static engine::Result<void> RestoreBoard(Grid& grid, const BoardState& state);
};
