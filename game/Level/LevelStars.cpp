/*
 * Measures how much of a level's total stage time was left and turns that share into stars.
 */
#include "game/Level/LevelStars.h"

#include <algorithm>

#include "game/Level/LevelData.h"
#include "game/Level/Stars.h"

float LevelStars::ShareLeft(const LevelData& level, float secondsLeft)
{
    float total = 0;
    for (const SubLevel& stage : level.subLevels) {
        // A negative stage time counts as zero, so it cannot shrink the total.
        total += static_cast<float>(std::max(stage.time, 0));
    }
    // A level without a clock cannot be won late.
    if (total <= 0) {
        return 1;
    }
    return std::clamp(secondsLeft / total, 0.0f, 1.0f);
}

int LevelStars::Won(const LevelData& level, float secondsLeft)
{
    return Stars::ForShareLeft(ShareLeft(level, secondsLeft));
}
