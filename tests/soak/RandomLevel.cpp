/*
 * Builds a random level as a JSON record with the fields of a level file, then lets
 * LevelData::FromJson judge it. Make repeats draw and check until a record is accepted. Every
 * choice comes from the caller's generator, so one generator state and one catalogue lead to the
 * same record, and adding or reordering a draw changes what a seed produces.
 */
#include "RandomLevel.h"

#include <string>

#include "engine/data/Json.h"

#include "game/Board/GridSizes.h"
#include "game/Tables/EnumNames.h"

namespace {

// Both ends are included, so callers that pick an index pass the size less one, and low must not
// exceed high.
int Pick(std::mt19937& random, int low, int high)
{
    return std::uniform_int_distribution<int>(low, high)(random);
}

// Mostly `usual`, now and then one end of the number's range, so the records at the edges of the
// format are played too.
int Edge(std::mt19937& random, int usual, int least, int most)
{
    // One draw in twenty gives the least value and one the most; the other eighteen keep the usual
    // one.
    const int draw = Pick(random, 0, 19);
    return draw == 0 ? least : draw == 1 ? most : usual;
}

engine::Json Draw(int level, std::mt19937& random, const std::vector<ItemCategory>& catalogue)
{
    auto size = static_cast<Enums::GridSize>(Pick(random, 0, static_cast<int>(GridSizes::kCount) - 1));
    int cols = 0;
    int rows = 0;
    LevelData::GridDimensions(size, cols, rows);

    // Mostly plain slots, as real levels are, with every other kind of box and platform mixed in.
    static const char kLetters[] = {'E', 'E', 'E', 'E', 'E', 'E', 'D', 'X', 'I', 'O', 'N'};
    std::string slots;
    engine::Json slotLevels = engine::Json::Array();
    for (int r = 0; r < rows; ++r) {
        // The space stands between rows only and has no slot level: 3 columns by 4 rows give 12
        // letters and 3 spaces, but 12 levels.
        if (r > 0) {
            slots += ' ';
        }
        for (int c = 0; c < cols; ++c) {
            slots += kLetters[Pick(random, 0, sizeof(kLetters) - 1)];
            // Seven in ten slots get the default level, two the empty one, and one any level from
            // 0 to the maximum.
            int kind = Pick(random, 0, 9);
            slotLevels.Push(kind < 7   ? LevelData::kDefaultSlotLevel
                            : kind < 9 ? LevelData::kEmptySlotLevel
                                       : Pick(random, 0, LevelData::kMaxSlotLevel));
        }
    }

    std::vector<std::string> goods;
    // Category 0 is passed over, as in the loop over kinds below.
    for (size_t k = 1; k < catalogue.size(); ++k) {
        for (const ItemTemplate& t : catalogue[k].templates) {
            if (t.item) {
                goods.push_back(t.item->ID);
            }
        }
    }
    engine::Json stages = engine::Json::Array();
    int stageCount = Pick(random, 1, 3);
    for (int s = 0; s < stageCount; ++s) {
        engine::Json goals = engine::Json::Array();
        int goalCount = Pick(random, 0, 3);
        for (int g = 0; g < goalCount; ++g) {
            engine::Json goal = engine::Json::Object();
            // The emptiness test comes first because picking from an empty list would ask for the
            // range 0 to -1. With goods, two goals in three are named.
            bool named = !goods.empty() && Pick(random, 0, 2) > 0;
            goal.Set("itemID", named ? goods[static_cast<size_t>(Pick(random, 0, int(goods.size()) - 1))] : "Random");
            goal.Set("count", Edge(random, Pick(random, 1, 4), 1, LevelData::kMaxGoalCount));
            goals.Push(std::move(goal));
        }
        engine::Json stage = engine::Json::Object();
        // Short stages as well, so running out of time is played too.
        stage.Set("time", Edge(random, Pick(random, 0, 3) == 0 ? Pick(random, 1, 8) : Pick(random, 20, 120), 1,
                               LevelData::kMaxStageSeconds));
        stage.Set("goals", std::move(goals));
        stages.Push(std::move(stage));
    }

    engine::Json kinds = engine::Json::Array();
    for (int k = 1; k < Item::kCategoryCount; ++k) {
        if (Pick(random, 0, 1) == 1) {
            kinds.Push(EnumNames::Name(static_cast<Item::ItemCategory>(k)));
        }
    }

    engine::Json record = engine::Json::Object();
    record.Set("level", level);
    record.Set("gridSize", EnumNames::Name(size));
    record.Set("gridSlots", slots);
    record.Set("gridSlotLevel", std::move(slotLevels));
    record.Set("subLevels", std::move(stages));
    record.Set("itemsTypesInLevel", std::move(kinds));
    record.Set("maxItemsInLevel", Edge(random, Pick(random, 1, 8), 0, LevelData::kMaxItemsInLevel));
    return record;
}

} // namespace

std::shared_ptr<LevelData> RandomLevel::Make(int level, std::mt19937& random,
                                             const std::vector<ItemCategory>& catalogue)
{
    // The generator stays advanced after a refused draw, so the next attempt differs.
    for (int attempt = 0; attempt < 1000; ++attempt) {
        if (auto record = LevelData::FromJson(Draw(level, random, catalogue), catalogue)) {
            return *record;
        }
    }
    return nullptr;
}
