#pragma once
// The run of consecutive days on which the player won the daily board, kept in the store
// (StoreKeys::kDailyStreak and kDailyLastWon). A day missed ends the run.
#include "game/Daily/DailyDate.h"

class DailyStreak {
public:
    // The days of the run that is still alive on `today`: it counts while its last win was today
    // or yesterday, else 0.
    static int Current(const DailyDate& today);
    static bool WonOn(const DailyDate& day);
    // A daily board won on `day`: the run grows by one when the last win was the day before,
    // stays when it was that same day, and starts again at 1 otherwise. Does not flush.
    static void RecordWin(const DailyDate& day);
};
