/*
 * Chooses the boost a win adds a charge to and records it. Earned only computes from what it is
 * given, while EarnForWin feeds it the game manager's state and then updates the count in memory
 * and in the store together.
 */
#include "game/Boosts/BoostRewards.h"

#include <algorithm>
#include <string>

#include "engine/core/Log.h"
#include "engine/data/KeyValueStore.h"

#include "game/Game/GameManager.h"

std::optional<size_t> BoostRewards::Earned(int level, const Counts& counts, bool allUnlocked)
{
    std::optional<size_t> best;
    for (size_t i = 0; i < kBoostTypeRows.size(); ++i) {
        bool unlocked = allUnlocked || level >= kBoostTypeRows[i].unlockLevel;
        // A count below zero (a damaged store) is read as none.
        int32_t count = std::max<int32_t>(counts[i], 0);
        if (!unlocked || count >= kMostCharges) {
            continue;
        }
        // The strict comparison keeps the earlier row on a tie: with counts 2, 1, 1, all unlocked,
        // row 1 is chosen.
        if (!best || count < std::max<int32_t>(counts[*best], 0)) {
            best = i;
        }
    }
    return best;
}

std::optional<size_t> BoostRewards::EarnForWin(int level)
{
    GameManager* game = GameManager::Instance();
    if (!game || level < 1) {
        return std::nullopt;
    }
    std::optional<size_t> earned = Earned(level, game->boostCounts, game->isDebug);
    if (!earned) {
        return std::nullopt;
    }
    int32_t& count = game->boostCounts[*earned];
    // A negative count is lifted to 0 first, so -3 becomes 1.
    count = std::max<int32_t>(count, 0) + 1;
    GameManager::Store().SetInt(kBoostTypeRows[*earned].storeKey, count);
    engine::Log::Debug(std::string("Boost earned: ") + kBoostTypeRows[*earned].name + " " + std::to_string(count));
    return earned;
}
