#pragma once
// The level record: board size, one box letter and one slot level per slot, the stages with
// their goals, and the kinds and number of goods the level puts into play. Also its file format
// (assets/Levels/*.json) and the checks that keep a record inside that format.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <type_traits>
#include <vector>

#include "engine/core/Result.h"
#include "engine/data/Json.h"

#include "game/Board/BoxType.h"
#include "game/Board/Item.h"
#include "game/Board/SlotType.h"
#include "game/Level/SubLevel.h"
#include "game/Tables/Enums.h"
#include "game/Tables/ItemCategory.h"

class LevelData {
public:
    int32_t level = 0;
    // Derived from gridSize (ConvertGrid).
    int32_t cols = 0;
    int32_t rows = 0;
    // Slot i stands in row i / cols and column i % cols, row 0 first.
    std::string gridSlots;
    std::vector<int32_t> gridSlotLevel;
    Enums::GridSize gridSize = Enums::GridSize::Grid_3x4;
    std::vector<SubLevel> subLevels = std::vector<SubLevel>(3);
    std::vector<Item::ItemCategory> itemsTypesInLevel;
    int32_t maxItemsInLevel = 4;

    // Slot levels of the two platforms that carry no crack level.
    static constexpr int32_t kDefaultSlotLevel = -1;
    static constexpr int32_t kEmptySlotLevel = -2;
    // The ranges a record's numbers are kept within (docs/level-records.md), so the game's sums
    // and counts on them never overflow: level -1 (the tutorial), 0 (the daily board, made by the
    // program and never read from a level file, whose number must be its file's) or 1..kMaxLevel, slot levels
    // kEmptySlotLevel..kMaxSlotLevel (the last crack before a slot breaks), stage times in
    // seconds, goal counts and goods in play.
    static constexpr int32_t kTutorialLevel = -1;
    static constexpr int32_t kDailyLevel = 0;
    static constexpr int32_t kMaxLevel = 9999;
    static constexpr int32_t kMaxSlotLevel = 4;
    static constexpr int32_t kMaxStageSeconds = 3600;
    static constexpr int32_t kMaxGoalCount = 999;
    static constexpr int32_t kMaxItemsInLevel = 99;

    LevelData() = default;
    explicit LevelData(int32_t level) : level(level) {}

    // Sets cols and rows for the size; a size outside the table leaves both unchanged.
    void ConvertGrid(Enums::GridSize size);
    void ConvertGrid(Enums::GridSize gridSize, int32_t& cols, int32_t& rows);
    // Columns and rows of a size (the board-size table, GridSizes.h); false for a number outside it.
    static bool GridDimensions(Enums::GridSize size, int32_t& cols, int32_t& rows);

    // The box letter and slot level written for a slot (a Slot or anything with its fields;
    // reference or pointer).
    template <class TSlot> static char GetCurrentSlotType(const TSlot& gridSlot)
    {
        if constexpr (std::is_pointer_v<TSlot>) {
            return BoxLetter(gridSlot->currentBoxType);
        } else {
            return BoxLetter(gridSlot.currentBoxType);
        }
    }
    template <class TSlot> static int32_t GetCurrentSlotLevel(const TSlot& gridSlot)
    {
        if constexpr (std::is_pointer_v<TSlot>) {
            return SlotLevelOf(gridSlot->slotType, gridSlot->slotLevel);
        } else {
            return SlotLevelOf(gridSlot.slotType, gridSlot.slotLevel);
        }
    }

    // Box letters, from the box-type table (BoxTypes.h). The writer gives 'E', 'N', 'X', 'I', 'O';
    // a number outside the enumeration becomes 'E'.
    static char BoxLetter(BoxType type);
    // The reader knows 'D', 'E', 'I', 'O', 'X'; any other letter (also 'N') is unset: the slot
    // keeps the box type of its template.
    static std::optional<BoxType> BoxTypeOfLetter(char letter);
    // Letters a record may hold: those written and those read.
    static bool IsRecordLetter(char letter);

    // Slot levels: DESTRUCTIBLE writes its crack level, EMPTY -2, anything else -1; reading,
    // -1 is DEFAULT, -2 EMPTY and every other value DESTRUCTIBLE.
    static int32_t SlotLevelOf(SlotType type, int32_t slotLevel);
    static SlotType SlotTypeOfLevel(int32_t level);
    // The level a slot settles at for its type: EMPTY -2, DEFAULT -1, DESTRUCTIBLE at least 0.
    static int32_t SettleSlotLevel(SlotType type, int32_t slotLevel);

    // Reads a record in the file format and checks it (Validate); the error names the first field
    // that breaks the format. The catalogue tells goods and kinds apart.
    static engine::Result<std::shared_ptr<LevelData>> FromJson(const engine::Json& json,
                                                               const std::vector<ItemCategory>& catalogue);
    // Ok when the record is playable, else its first fault.
    static engine::Result<void> Validate(const LevelData& record, const std::vector<ItemCategory>& catalogue);
    // The record in the file format (FromJson reads it back).
    engine::Json ToJson() const;
};
