#pragma once
// Whether the game stands still between two drops: no dropped box still landing, no good hopping
// between boxes, no box packing or leaving, no knock or crack still to come, no bomb aimed or in
// flight, and the shelf neither sliding nor rerolling. Only then is the scene's state the whole
// state (what an undo keeps and what a hint reads).
#include <string>

class BoardMotion {
public:
    BoardMotion() = delete;

    static bool AtRest() { return WhatMoves().empty(); }
    // What still moves, in a few words; empty at rest (and without a board).
    static std::string WhatMoves();
};
