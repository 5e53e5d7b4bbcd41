#include "game/Level/WinRecord.h"

#include <algorithm>

#include "engine/data/KeyValueStore.h"

#include "game/Boosts/BoostRewards.h"
#include "game/Daily/DailyStreak.h"
#include "game/Game/GameManager.h"
#include "game/Level/LevelData.h"
#include "game/Level/LevelManager.h"
#include "game/Level/PlayMode.h"
#include "game/Level/Stars.h"
#include "game/Tables/StoreKeys.h"

namespace {
// The level a win leads to, kept so that a replayed old level never moves the player back and
// the last level's win stays on the last level. The tutorial (-1) leads to level 1.
void RecordNextLevel(int level)
{
    GameManager* game = GameManager::Instance();
    const int last = game ? std::clamp(game->maxLevel, 1, LevelData::kMaxLevel) : LevelData::kMaxLevel;
    const int next = level < 1 ? 1 : (level >= last ? last : level + 1);
    engine::KeyValueStore& store = GameManager::Store();
    const int stored = store.GetInt(StoreKeys::kCurrentLevel, StoreKeys::kCurrentLevelDefault);
    // A stored level past the last (a longer level set) counts as the last.
    const int kept = stored >= 1 ? std::min(std::max(stored, next), last) : next;
    store.SetInt(StoreKeys::kCurrentLevel, kept);
}
} // namespace

void WinRecord::Commit(int level, int stars)
{
    // Each thing a win earns is one step here, then one flush for all of them.
    RecordNextLevel(level);
    if (level >= 1) {
        // The easiest mode the level was played in, which may differ from the stored one.
        const LevelManager* manager = LevelManager::Instance();
        Stars::Record(level, manager ? manager->PlayedMode() : PlayModes::Stored(), stars);
        BoostRewards::EarnForWin(level);
    }
    GameManager::Store().Save();
}

void WinRecord::CommitDaily(const DailyDate& day)
{
    DailyStreak::RecordWin(day);
    GameManager::Store().Save();
}
