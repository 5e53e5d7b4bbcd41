#pragma once
// What every headless player of the "Game" scene (scripted runs, the balance bot) needs alike: a
// clean engine before and after a game, and the moment the shelf takes a player's input.
class HeadlessGame {
public:
    // Empties the world, the scenes, timers, time, input and physics settings.
    static void ResetEngine();
    // Every shelf box takes input: the slide-in is done, dragging is on, the stage intro is over
    // and time runs at its normal scale.
    static bool ShelfTakesInput();
};
