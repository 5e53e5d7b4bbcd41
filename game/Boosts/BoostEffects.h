#pragma once
// What each boost does with one charge, as its row in BoostTypes.h names it. A use returns false
// when the effect could not take place, so the charge is kept.
class Boost;

class BoostEffects {
public:
    BoostEffects() = delete;

    // Stops the stage clock for Boost::kFreezeSeconds; the level keeps one freeze at a time.
    static bool Freeze(Boost& boost);
    // Aims the bomb: the next press on the board picks its target.
    static bool Bomb(Boost& boost);
    // Blasts the cross of five slots around the picked one.
    static void BombLand(int row, int col);
    // Deals the shelf anew, unless a deal or a slide-in is under way or the shelf is empty.
    static bool ReRoll(Boost& boost);
};
