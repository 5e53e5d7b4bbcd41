#pragma once
// What one bot game of a level came to.
#include <array>
#include <cstdint>

#include "game/Boosts/BoostTypes.h"

struct RunResult {
    bool won = false;
    // Stage time left when the level ended.
    float timeLeft = 0;
    int moves = 0;
    // Game time from the scene's start to the end of the level.
    float gameSeconds = 0;
    int packs = 0;
    int boostsUsed = 0;
    bool lostOutOfTime = false;
    bool lostOutOfSpace = false;
    // The level neither ended nor let the bot move within its time: counted as out of time.
    bool stuck = false;
    // The boost charges the game held when the level ended, in table order.
    std::array<int32_t, BoostTypes::kCount> chargesLeft{};
};
