/*
 * Works out the map's level rows from the player's store. Levels does the reading; the other
 * methods use only the list it returns, and NextLevel needs that list in level order.
 */
#include "game/Map/MapProgress.h"

#include <algorithm>

#include "engine/data/KeyValueStore.h"

#include "game/Game/GameManager.h"
#include "game/Level/PlayMode.h"
#include "game/Level/Stars.h"
#include "game/Tables/StoreKeys.h"

std::vector<MapLevel> MapProgress::Levels(int maxLevel)
{
    const PlayMode shown = PlayModes::Stored();
    const int stored = GameManager::Store().GetInt(StoreKeys::kCurrentLevel, StoreKeys::kCurrentLevelDefault);
    std::vector<MapLevel> out;
    bool open = true;
    for (int level = 1; level <= maxLevel; ++level) {
        MapLevel row;
        row.level = level;
        row.stars = Stars::Best(level, shown);
        row.won = level < stored;
        // Stars shown come from one play mode but a win counts from any, so a won level can show
        // none.
        for (PlayMode mode : {PlayMode::Normal, PlayMode::Relaxed, PlayMode::Untimed}) {
            row.won = row.won || Stars::Best(level, mode) > 0;
        }
        row.open = open;
        // Once false, this stays false: with levels 1, 2 and 4 won, 1 to 3 are open and 4 is
        // locked.
        open = open && row.won;
        out.push_back(row);
    }
    return out;
}

int MapProgress::NextLevel(const std::vector<MapLevel>& levels)
{
    for (const MapLevel& row : levels) {
        if (!row.won) {
            return row.level;
        }
    }
    return levels.empty() ? 1 : levels.back().level;
}

bool MapProgress::AllDone(const std::vector<MapLevel>& levels)
{
    // all_of is true for an empty list, hence the first test.
    return !levels.empty() && std::all_of(levels.begin(), levels.end(), [](const MapLevel& row) { return row.won; });
}

int MapProgress::TotalStars(const std::vector<MapLevel>& levels)
{
    int total = 0;
    for (const MapLevel& row : levels) {
        total += row.stars;
    }
    return total;
}
