#pragma once
// Random level records that pass the record's own checks: any board size, any mix of box letters
// and slot levels, one to three stages of named or random goals, and goods kinds to draw from.
#include <memory>
#include <random>
#include <vector>

#include "game/Level/LevelData.h"
#include "game/Tables/ItemCategory.h"

class RandomLevel {
public:
    // A record numbered `level`, built from the file format so it is read like a level asset.
    // A draw the checks refuse is drawn again; null only when a thousand draws fail (a catalogue
    // without goods).
    static std::shared_ptr<LevelData> Make(int level, std::mt19937& random, const std::vector<ItemCategory>& catalogue);
};
