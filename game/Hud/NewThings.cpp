/*
 * Holds the table of things that get a card and decides which of them the running level shows.
 * InLevel walks the table in order and asks Shows about each entry; Shows compares a boost's
 * unlock level with the current one, or looks at the grid's slots and the level record for the
 * rest. Callers get pointers into the one static table, so they can keep them without owning
 * anything.
 */
#include "game/Hud/NewThings.h"

#include <algorithm>

#include "game/Board/Grid.h"
#include "game/Board/Slot.h"
#include "game/Boosts/BoostTypes.h"
#include "game/Level/LevelData.h"
#include "game/Level/LevelManager.h"
#include "game/Tables/StoreKeys.h"

namespace {
// A missing grid or an empty slot reference counts as not matching, so the tests can take a Slot
// without checking it. The test is a plain function pointer, so the lambdas passed in cannot
// capture.
bool AnySlot(const Grid* grid, bool (*test)(const Slot&))
{
    if (!grid) {
        return false;
    }
    return std::any_of(grid->slots.begin(), grid->slots.end(),
                       [test](const engine::Ref<Slot>& s) { return s && test(*s); });
}

// One random goal in one stage is enough; a level without stages or goals gives false.
bool AnyRandomGoal(const LevelData& record)
{
    return std::any_of(record.subLevels.begin(), record.subLevels.end(), [](const SubLevel& stage) {
        return std::any_of(stage.goals.begin(), stage.goals.end(), [](const Goal& g) { return g.IsRandom(); });
    });
}

// Null for a null or unlisted name, which sends Shows on to its tests by name.
const BoostTypeRow* BoostRow(const char* name)
{
    for (const BoostTypeRow& row : kBoostTypeRows) {
        if (name && std::string(row.name) == name) {
            return &row;
        }
    }
    return nullptr;
}

// Whether the running level shows the thing.
bool Shows(const NewThing& thing, const LevelManager& level)
{
    const Grid* grid = level.gridBase.Get();
    const std::string name = thing.name;
    // Equality, not "at least": a boost unlocked at level 5 is listed at level 5 and no longer at
    // level 6, even if its card was never seen.
    if (const BoostTypeRow* row = BoostRow(thing.boost)) {
        return level.currentLevel == row->unlockLevel;
    }
    if (name == "Breakable") {
        return AnySlot(grid, [](const Slot& s) { return s.currentBoxType == BoxType::Destructible; });
    }
    if (name == "Openable") {
        return AnySlot(grid, [](const Slot& s) { return s.currentBoxType == BoxType::Openable; });
    }
    if (name == "Unbreakable") {
        return AnySlot(grid, [](const Slot& s) { return s.currentBoxType == BoxType::Indestructible; });
    }
    if (name == "Cracks") {
        return AnySlot(grid, [](const Slot& s) { return s.slotType == SlotType::DESTRUCTIBLE; });
    }
    if (name == "Holes") {
        return AnySlot(grid, [](const Slot& s) { return s.slotType == SlotType::EMPTY; });
    }
    if (name == "Stages") {
        // Two stages or more; a level with a single one has nothing to explain.
        return level.levelData && level.levelData->subLevels.size() > 1;
    }
    if (name == "RandomGoal") {
        return level.levelData && AnyRandomGoal(*level.levelData);
    }
    // A table entry with neither a boost row nor a branch above ends here, so InLevel never lists
    // it, though it still appears when the whole table is shown.
    return false;
}
} // namespace

const std::vector<NewThing>& NewThings::All()
{
    // The order here is the order the cards appear in. The names are compared in Shows and also
    // form the store keys, so renaming an entry needs its branch changed too and makes players
    // meet its card again.
    static const std::vector<NewThing> things = {
        {"Breakable", "card_breakable", "card_breakable_text", "card_box_breakable", nullptr},
        {"Openable", "card_openable", "card_openable_text", "card_box_openable", nullptr},
        {"Unbreakable", "card_unbreakable", "card_unbreakable_text", "card_box_unbreakable", nullptr},
        {"Cracks", "card_cracks", "card_cracks_text", "card_platform_cracked", nullptr},
        {"Holes", "card_holes", "card_holes_text", "card_platform_hole", nullptr},
        {"Stages", "card_stages", "card_stages_text", "star", nullptr},
        {"RandomGoal", "card_random", "card_random_text", "dice", nullptr},
        {"Freeze", "freeze", "card_freeze_text", "snowflake", "Freeze"},
        {"Bomb", "bomb", "card_bomb_text", "bomb", "Bomb"},
        {"ReRoll", "reroll", "card_reroll_text", "reroll", "ReRoll"},
    };
    return things;
}

std::vector<const NewThing*> NewThings::InLevel(const LevelManager& level)
{
    std::vector<const NewThing*> out;
    for (const NewThing& thing : All()) {
        if (Shows(thing, level)) {
            out.push_back(&thing);
        }
    }
    return out;
}

std::string NewThings::SeenKey(const NewThing& thing)
{
    return std::string(StoreKeys::kSeenPrefix) + thing.name;
}
