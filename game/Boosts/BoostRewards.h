#pragma once
// The boost charges a won level earns: one charge of the unlocked boost with the fewest charges
// (ties in table order: Freeze, Bomb, ReRoll), none past kMostCharges.
#include <array>
#include <cstdint>
#include <optional>

#include "game/Boosts/BoostTypes.h"

class BoostRewards {
public:
    static constexpr int kMostCharges = 5;
    using Counts = std::array<int32_t, BoostTypes::kCount>;

    // The row index in kBoostTypeRows of the boost a win of `level` earns a charge of, given the
    // charges in table order; nullopt when no boost is unlocked there or every unlocked one is full.
    static std::optional<size_t> Earned(int level, const Counts& counts, bool allUnlocked = false);
    // Adds the charge a win of `level` earns to the game manager's counts and writes it to the
    // store (no flush: the win's commit flushes). Returns the row index, or nullopt for none.
    static std::optional<size_t> EarnForWin(int level);
};
