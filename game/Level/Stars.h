#pragma once
// The stars a won level earns (one to three, by the share of the level's time left) and the best
// kept per level and play mode in the store.
#include <string>

#include "game/Level/PlayMode.h"

class Stars {
public:
    // 1–3 for a share of the level's total time left in [0, 1] (clamped).
    static int ForShareLeft(float shareLeft);
    // The store key of a level's best stars in a mode: "bestStars<level>" in Normal,
    // "relaxedBestStars<level>" and "untimedBestStars<level>" in the other modes.
    static std::string BestKey(int level, PlayMode mode);
    // 0 for a level never won in that mode.
    static int Best(int level, PlayMode mode);
    // Raises the kept best to `stars` when that is more; never lowers it. Does not flush.
    static void Record(int level, PlayMode mode, int stars);
};
