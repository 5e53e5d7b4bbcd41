#pragma once
// Picks the balance bot's next drop. Every candidate (a shelf box onto a free slot) is played on a
// copy of the game's state by the board's own rules, scored, and the best few are looked at one drop
// further, with each of the other shelf boxes.
//
// The score of a drop, from the board before to the board after:
//   lost board (no room left after the match)            -1,000,000
//   every pack of a good a goal still wants                   +1,000
//   all goals of the stage met by it                        +100,000
//   any other pack                                              +250
//   an obstacle cleared / a closed box opened              +150 / +100
// plus the worth of the board it leaves (Worth):
//   each free slot +60; only 2 free -120 and only 1 free -300 more
//   each box holding a pair +40 (+40 more when a goal wants that good)
//   each box of three different goods -30, of two single goods -10
//   each two neighbouring boxes that share a wanted good +10
// Lookahead: the best kLookaheadWidth drops by that score are scored again as
// gain + max over the next drop (another shelf box onto a free slot) of
// kLookaheadWeight * its gain + the worth of the board after both.
// Equal scores go to the first candidate (lowest shelf place, then lowest slot) unless a
// tie-breaker is given, which draws among them: a player's run hands its own, so that crowded
// boards are not always filled from the same corner with the same shelf place.
#include <random>
#include <vector>

#include "game/Board/BoardState.h"
#include "game/Level/Goal.h"

class MoveChooser {
public:
    static constexpr double kLost = -1'000'000;
    static constexpr double kGoalPack = 1'000;
    static constexpr double kStageDone = 100'000;
    static constexpr double kOtherPack = 250;
    static constexpr double kCleared = 150;
    static constexpr double kOpened = 100;
    static constexpr double kFreeSlot = 60;
    static constexpr double kTwoFree = -120;
    static constexpr double kOneFree = -300;
    static constexpr double kPair = 40;
    static constexpr double kWantedPair = 40;
    static constexpr double kThreeKinds = -30;
    static constexpr double kTwoSingles = -10;
    static constexpr double kWantedNeighbours = 10;
    static constexpr int kLookaheadWidth = 8;
    static constexpr double kLookaheadWeight = 0.8;

    struct ShelfBox {
        int place = -1;
        BoardState::BoxState box;
    };
    struct Choice {
        int place = -1;
        int slot = -1;
        double score = kLost;
        // What the drop is predicted to do.
        int packs = 0;
        bool loses = false;
    };

    // The best drop of one of the game's shelf boxes for its goals, or place -1 when no shelf box
    // can go anywhere.
    static Choice Choose(const BoardState& game, bool lookahead = true);
    // The same for these shelf boxes and goals; ties drawn by `tieBreaker` when given.
    static Choice Choose(const BoardState& board, const std::vector<ShelfBox>& shelf, const std::vector<Goal>& goals,
                         bool lookahead = true, std::mt19937_64* tieBreaker = nullptr);

    // Score of the drops between `before` and `after` (the goals are the ones before); the goals
    // left afterwards are written to `left` when given.
    static double Gain(const BoardState& before, const BoardState& after, const std::vector<Goal>& goals,
                       std::vector<Goal>* left = nullptr);
    static double Worth(const BoardState& board, const std::vector<Goal>& goals);
};
