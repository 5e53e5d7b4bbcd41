#pragma once
// Makes the daily board of a date: a designed level of the game (any from 11 on but the spikes)
// lends its mechanics — board size, how many obstacle boxes, holes, cracking platforms and boxes
// of goods, its kinds of goods and its stage times as tuned — and the board is laid out afresh
// by the level generator's rules: obstacles mirror-symmetric, every free slot reachable, at
// least six open slots, boxes of goods apart. The goods of the named goals are drawn too.
// Everything comes from the date and a seed number, so everyone gets the same board that day.
#include <memory>
#include <vector>

#include "engine/core/Result.h"

#include "game/Daily/DailyDate.h"
#include "game/Level/LevelData.h"
#include "game/Tables/ItemCategory.h"

class LevelData;

class DailyGenerator {
public:
    // The level number a daily board carries: no level of the game has it.
    static constexpr int kLevelNumber = LevelData::kDailyLevel;
    // Levels whose records may lend their design.
    static constexpr int kFirstDesignLevel = 11;

    // The board of `date` for seed number `seed` (0 first), from the level records among
    // levels kFirstDesignLevel..maxLevel found in the assets. An error naming the cause when no
    // record is there or no layout fits.
    static engine::Result<std::shared_ptr<LevelData>> Make(const DailyDate& date, int seed, int maxLevel,
                                                           const std::vector<ItemCategory>& catalogue);
};
