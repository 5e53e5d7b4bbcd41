/*
 * Rates a win by its time left and keeps the best rating in the store. Best and Record share the
 * key from BestKey, so each mode has its own record per level.
 */
#include "game/Level/Stars.h"

#include <algorithm>
#include <array>

#include "engine/data/KeyValueStore.h"

#include "game/Game/GameManager.h"

namespace {
// The least share of the level's time left for each number of stars, most first.
struct StarThreshold {
    int stars;
    float shareLeft;
};
// The first row reached wins, so the order matters: 0.3 misses 0.5, meets 0.25 and gives two
// stars.
constexpr std::array<StarThreshold, 3> kThresholds{{{3, 0.5f}, {2, 0.25f}, {1, 0.0f}}};
} // namespace

int Stars::ForShareLeft(float shareLeft)
{
    float share = std::clamp(shareLeft, 0.0f, 1.0f);
    for (const StarThreshold& row : kThresholds) {
        if (share >= row.shareLeft) {
            return row.stars;
        }
    }
    return 1;
}

std::string Stars::BestKey(int level, PlayMode mode)
{
    std::string key = "bestStars" + std::to_string(level);
    if (mode == PlayMode::Normal) {
        return key;
    }
    // Level 7 gives "bestStars7" in Normal and "relaxedBestStars7" in Relaxed.
    key[0] = 'B';
    return PlayModes::Name(mode) + key;
}

int Stars::Best(int level, PlayMode mode)
{
    int stored = GameManager::Store().GetInt(BestKey(level, mode), 0);
    return std::clamp(stored, 0, 3);
}

void Stars::Record(int level, PlayMode mode, int stars)
{
    int clamped = std::clamp(stars, 1, 3);
    if (clamped > Best(level, mode)) {
        GameManager::Store().SetInt(BestKey(level, mode), clamped);
    }
}
