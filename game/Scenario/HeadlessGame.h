#pragma once
// What every headless player of the "Game" scene (scripted runs, the balance bot) needs alike: the
// moment the shelf takes a player's input. Between games they call ResetGame (game/Game/GameReset.h).
class HeadlessGame {
public:
    // Every shelf box takes input: the slide-in is done, dragging is on, the stage intro is over
    // and time runs at its normal scale.
    static bool ShelfTakesInput();
};
