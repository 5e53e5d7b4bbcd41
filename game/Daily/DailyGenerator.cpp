/*
 * Builds a board by copying a designed level's record and replacing its slots and the goods of its
 * named goals. One DailyRandom, seeded from the date and the seed number, is drawn from in a fixed
 * order: the base level, the layout, then the goals. The same inputs therefore give the same
 * board, and an extra or missing draw shifts those that follow. The result is validated against
 * the catalogue before it is handed out.
 */
#include "game/Daily/DailyGenerator.h"

#include <algorithm>

#include "engine/data/Assets.h"

#include "game/Daily/DailyLayout.h"
#include "game/Game/GameManager.h"
#include "game/Level/LevelData.h"

namespace {

// The levels that may lend their design: every tenth level is a spike, too hard for a daily.
std::vector<int> DesignLevels(int maxLevel)
{
    // The list's length and order feed the draw in Make, so adding or removing a level record, or
    // raising maxLevel, can give a date another board.
    std::vector<int> out;
    for (int level = DailyGenerator::kFirstDesignLevel; level <= maxLevel; ++level) {
        if (level % 10 != 0 && engine::Assets::JsonExists(GameManager::LevelAssetName(level))) {
            out.push_back(level);
        }
    }
    return out;
}

std::shared_ptr<LevelData> ReadRecord(int level, const std::vector<ItemCategory>& catalogue)
{
    // Set only once FromJson has accepted the record, so an earlier failure leaves it null, which
    // Make turns into an error.
    std::shared_ptr<LevelData> record;
    engine::Assets::LoadJson(GameManager::LevelAssetName(level), [&](const engine::Json& json) -> engine::Result<void> {
        engine::Result<std::shared_ptr<LevelData>> read = LevelData::FromJson(json, catalogue);
        if (!read) {
            return read.GetError();
        }
        record = *read;
        return {};
    });
    return record;
}

// What the record's board carries, counted slot by slot.
DailyDesign DesignOf(const LevelData& record)
{
    DailyDesign design;
    design.cols = record.cols;
    design.rows = record.rows;
    for (size_t i = 0; i < record.gridSlots.size() && i < record.gridSlotLevel.size(); ++i) {
        char letter = record.gridSlots[i];
        design.boxes += letter == 'D' ? 1 : 0;
        design.breakable += letter == 'X' ? 1 : 0;
        design.unbreakable += letter == 'I' ? 1 : 0;
        design.openable += letter == 'O' ? 1 : 0;
        int32_t level = record.gridSlotLevel[i];
        design.holes += level == LevelData::kEmptySlotLevel ? 1 : 0;
        // Levels from 0 up are cracking platforms and are kept as values, not counted, so the new
        // board gets the same set of them.
        if (level >= 0) {
            design.cracks.push_back(level);
        }
    }
    return design;
}

// The goods a named goal may ask for: those of the level's kinds but junk, else all of them.
std::vector<std::string> GoalGoods(const LevelData& record, const std::vector<ItemCategory>& catalogue)
{
    std::vector<std::string> all;
    std::vector<std::string> wanted;
    for (Item::ItemCategory kind : record.itemsTypesInLevel) {
        size_t index = static_cast<size_t>(kind);
        if (index >= catalogue.size()) {
            continue;
        }
        for (const ItemTemplate& good : catalogue[index].templates) {
            if (!good.item) {
                continue;
            }
            all.push_back(good.item->ID);
            if (kind != Item::ItemCategory::Block) {
                wanted.push_back(good.item->ID);
            }
        }
    }
    return wanted.empty() ? all : wanted;
}

// Draws the goods of the named goals, each good once while the level's goods in play allow.
void DrawGoals(LevelData& record, const std::vector<ItemCategory>& catalogue, DailyRandom& random)
{
    std::vector<std::string> pool = GoalGoods(record, catalogue);
    std::vector<std::string> named;
    for (SubLevel& stage : record.subLevels) {
        for (Goal& goal : stage.goals) {
            if (goal.IsRandom() || pool.empty()) {
                continue;
            }
            // With maxItemsInLevel 2 and three named goals, the first two draw different goods if
            // the pool has two, and the third repeats one of them. The test for an empty list lets
            // the first goal draw even when the limit is 0.
            bool roomForNew = static_cast<int>(named.size()) < record.maxItemsInLevel;
            if (roomForNew || named.empty()) {
                std::vector<std::string> unused;
                std::copy_if(pool.begin(), pool.end(), std::back_inserter(unused), [&](const std::string& id) {
                    return std::find(named.begin(), named.end(), id) == named.end();
                });
                const std::vector<std::string>& from = unused.empty() ? pool : unused;
                goal.itemID = from[random.Below(from.size())];
                named.push_back(goal.itemID);
            } else {
                goal.itemID = named[random.Below(named.size())];
            }
        }
    }
}

} // namespace

engine::Result<std::shared_ptr<LevelData>> DailyGenerator::Make(const DailyDate& date, int seed, int maxLevel,
                                                                const std::vector<ItemCategory>& catalogue)
{
    std::vector<int> levels = DesignLevels(maxLevel);
    if (levels.empty()) {
        return engine::Error{"daily", "no level record from level " + std::to_string(kFirstDesignLevel) +
                                          " on to lend the daily board its design"};
    }
    // Seeds 0 to 19 add at most 19 * 7919 = 150461, less than the 1000003 between two days, so no
    // two days share a starting state: day 0 starts at 17 with seed 0 and at 7936 with seed 1, day
    // 1 at 1000020 with seed 0.
    DailyRandom random(static_cast<uint64_t>(date.DayNumber()) * 1000003u + static_cast<uint64_t>(seed) * 7919u + 17u);
    int base = levels[random.Below(levels.size())];
    std::shared_ptr<LevelData> design = ReadRecord(base, catalogue);
    if (!design) {
        return engine::Error{"daily", "the record of level " + std::to_string(base) + " could not be read"};
    }
    // The copy keeps the design's goals, times and kinds while its slots are replaced; `design`
    // itself is still read by DesignOf below.
    auto record = std::make_shared<LevelData>(*design);
    record->level = kLevelNumber;
    std::optional<DailyBoardLayout> layout = DailyLayout::Make(DesignOf(*design), random);
    if (!layout) {
        return engine::Error{"daily", "no layout fits the design of level " + std::to_string(base)};
    }
    record->gridSlots = layout->letters;
    record->gridSlotLevel = layout->levels;
    DrawGoals(*record, catalogue, random);
    if (engine::Result<void> valid = LevelData::Validate(*record, catalogue); !valid) {
        return valid.GetError();
    }
    return record;
}
