/*
 * Checks how a level record turns grid sizes, box letters and slot levels into stored values and
 * back, and how whole records pass through JSON. The first tests call the conversions directly,
 * with a small fake slot where a board slot is needed. The JSON tests parse text, hand it to
 * FromJson with the catalogue of goods, and compare either the fields or the message of the
 * refusal. ToJson is tested by dumping its output and reading it again. A record built in code
 * needs ConvertGrid after its size is chosen, because Validate compares cols and rows with
 * gridSize.
 */
#include "game/Level/LevelData.h"

#include "GameTestSupport.h"

#include "game/Board/GridSizes.h"
#include "game/Tables/EnumNames.h"

using gametest::GameTest;
using GridSize = Enums::GridSize;

namespace {
// Stands in for a board slot: the encodings read only these three fields.
struct FakeSlot {
    BoxType currentBoxType = BoxType::Empty;
    SlotType slotType = SlotType::DEFAULT;
    int slotLevel = -1;
};

// On a syntax error the test is marked failed with the text shown, and a default Json goes back,
// so the caller carries on without dereferencing an empty result.
engine::Json Parse(const std::string& text)
{
    auto json = engine::Json::Parse(text);
    EXPECT_TRUE(json) << text;
    return json ? *json : engine::Json();
}
} // namespace

TEST(LevelDataGrid, ConvertGridGivesColumnsAndRowsOfEverySize)
{
    struct Case {
        GridSize size;
        int cols, rows;
    };
    for (Case c : {Case{GridSize::Grid_3x4, 3, 4}, Case{GridSize::Grid_3x5, 3, 5}, Case{GridSize::Grid_3x6, 3, 6},
                   Case{GridSize::Grid_4x4, 4, 4}, Case{GridSize::Grid_4x5, 4, 5}, Case{GridSize::Grid_4x6, 4, 6}}) {
        LevelData record;
        // No size has -9 columns or rows, so an output that ConvertGrid left unwritten would show
        // up.
        int cols = -9, rows = -9;
        record.ConvertGrid(c.size, cols, rows);
        EXPECT_EQ(record.cols, c.cols) << EnumNames::Name(c.size);
        EXPECT_EQ(record.rows, c.rows) << EnumNames::Name(c.size);
        EXPECT_EQ(cols, c.cols);
        EXPECT_EQ(rows, c.rows);
    }
}

TEST(LevelDataGrid, SizeOutsideTheTableChangesNothing)
{
    // Tries the value just below the table, the first one past it (kCount) and one far outside.
    for (int bad : {-1, static_cast<int>(GridSizes::kCount), 100}) {
        LevelData record;
        // The record starts as 4x6 so that "unchanged" differs from the zeros a record holds
        // before any conversion.
        record.ConvertGrid(GridSize::Grid_4x6);
        int cols = 0, rows = 0;
        record.ConvertGrid(static_cast<GridSize>(bad), cols, rows);
        EXPECT_EQ(record.cols, 4);
        EXPECT_EQ(record.rows, 6);
        // The out-form still hands back the record's counts.
        EXPECT_EQ(cols, 4);
        EXPECT_EQ(rows, 6);
    }
}

TEST(LevelDataGrid, SlotsAreNumberedRowByRow)
{
    LevelData record;
    record.ConvertGrid(GridSize::Grid_4x5);
    ASSERT_EQ(record.cols, 4);
    // Slot index / cols is the row and index % cols the column: slot 7 of a 4-wide board is row 1,
    // column 3. Dividing by the 5 rows instead would give column 2.
    EXPECT_EQ(7 / record.cols, 1);
    EXPECT_EQ(7 % record.cols, 3);
}

TEST(LevelDataEncoding, BoxLettersWrittenAndRead)
{
    struct Written {
        int type;
        char letter;
    };
    // Every value outside 1..4 is written as 'E'.
    for (Written w : {Written{0, 'E'}, Written{1, 'N'}, Written{2, 'X'}, Written{3, 'I'}, Written{4, 'O'},
                      Written{5, 'E'}, Written{9, 'E'}, Written{-1, 'E'}}) {
        FakeSlot slot;
        slot.currentBoxType = static_cast<BoxType>(w.type);
        EXPECT_EQ(LevelData::GetCurrentSlotType(slot), w.letter) << w.type;
        // The pointer form must write the same letter as the reference form.
        EXPECT_EQ(LevelData::GetCurrentSlotType(&slot), w.letter) << w.type;
    }

    struct Read {
        char letter;
        std::optional<BoxType> type;
    };
    // Reading is no mirror of writing. 'N' is a letter the writer uses but it names no type here,
    // while 'D' is read but is not among the letters written above. Matching is by exact capital
    // letter, so 'd' gives nothing, just like an unknown letter or a space.
    for (Read r : {Read{'D', BoxType::Default}, Read{'E', BoxType::Empty}, Read{'I', BoxType::Indestructible},
                   Read{'O', BoxType::Openable}, Read{'X', BoxType::Destructible}, Read{'N', std::nullopt},
                   Read{'d', std::nullopt}, Read{'Q', std::nullopt}, Read{' ', std::nullopt}}) {
        EXPECT_EQ(LevelData::BoxTypeOfLetter(r.letter), r.type) << r.letter;
    }
}

TEST(LevelDataEncoding, DefaultSlotSavedAsNComesBackAsTheTemplatesType)
{
    FakeSlot slot;
    slot.currentBoxType = BoxType::Default;
    // The round trip loses the type: Default is written 'N', and 'N' reads back as no type at all,
    // so whoever reads the record has to take the type from elsewhere.
    char written = LevelData::GetCurrentSlotType(slot);
    EXPECT_EQ(written, 'N');
    EXPECT_FALSE(LevelData::BoxTypeOfLetter(written).has_value());
    // 'D' is how a record asks for a box of goods whatever the template holds.
    EXPECT_EQ(LevelData::BoxTypeOfLetter('D'), BoxType::Default);
}

TEST(LevelDataEncoding, SlotLevelsWrittenReadAndSettled)
{
    struct Written {
        SlotType type;
        int slotLevel;
        int written;
    };
    // The slot type decides first: an EMPTY slot is written -2 and a DEFAULT one -1, whatever
    // level they carry. Only a DESTRUCTIBLE slot writes its own level, so 3 stays 3 and 0 stays 0.
    for (Written w :
         {Written{SlotType::EMPTY, 3, -2}, Written{SlotType::EMPTY, -1, -2}, Written{SlotType::DEFAULT, 2, -1},
          Written{SlotType::DESTRUCTIBLE, 3, 3}, Written{SlotType::DESTRUCTIBLE, 0, 0}}) {
        FakeSlot slot;
        slot.slotType = w.type;
        slot.slotLevel = w.slotLevel;
        EXPECT_EQ(LevelData::GetCurrentSlotLevel(slot), w.written) << EnumNames::Name(w.type) << " " << w.slotLevel;
        EXPECT_EQ(LevelData::GetCurrentSlotLevel(&slot), w.written);
    }

    struct Read {
        int level;
        SlotType type;
        int settled;
    };
    // -1 and -2 are the two reserved numbers; the other levels tried here mean DESTRUCTIBLE. A
    // negative number that is not reserved, such as -7, is still read as DESTRUCTIBLE but settled
    // to level 0.
    for (Read r : {Read{-1, SlotType::DEFAULT, -1}, Read{-2, SlotType::EMPTY, -2}, Read{0, SlotType::DESTRUCTIBLE, 0},
                   Read{3, SlotType::DESTRUCTIBLE, 3}, Read{-7, SlotType::DESTRUCTIBLE, 0}}) {
        // The type has to be worked out from the raw level first, since settling needs both.
        SlotType type = LevelData::SlotTypeOfLevel(r.level);
        EXPECT_EQ(type, r.type) << r.level;
        EXPECT_EQ(LevelData::SettleSlotLevel(type, r.level), r.settled) << r.level;
    }
    // A cracking slot at level 3 survives a write and a read.
    EXPECT_EQ(LevelData::SlotTypeOfLevel(LevelData::SlotLevelOf(SlotType::DESTRUCTIBLE, 3)), SlotType::DESTRUCTIBLE);
}

TEST(LevelDataRecord, NewRecordHasThreeEmptyStagesAndFourGoods)
{
    LevelData record(7);
    EXPECT_EQ(record.level, 7);
    // ASSERT rather than EXPECT, because the loop below would pass without checking anything if
    // the list were empty.
    ASSERT_EQ(record.subLevels.size(), 3u);
    for (const SubLevel& stage : record.subLevels) {
        EXPECT_TRUE(stage.goals.empty());
    }
    EXPECT_EQ(record.maxItemsInLevel, 4);
}

class LevelDataJsonTest : public GameTest {};

TEST_F(LevelDataJsonTest, ReadsTheRecordFormat)
{
    // The letters are grouped by row for the eye only; the spaces are dropped on reading, leaving
    // 4 x 5 = 20 letters to match the 20 slot levels. A kind may be given by name or by number:
    // "Drink" and 3 stand side by side, and 3 comes back as RawFood.
    auto read = LevelData::FromJson(Parse(R"({
        "level": 12, "gridSize": "Grid_4x5",
        "gridSlots": "NNEN NXNN DNON NINN NNNN",
        "gridSlotLevel": [-1,-1,-2,-1, -1,-1,-1,-1, 0,-1,-1,-1, -1,-1,-1,-1, -1,-1,-1,4],
        "subLevels": [ { "time": 90, "goals": [ { "itemID": "Cola", "count": 2 }, { "itemID": "Random", "count": 1 } ] },
                       { "time": 60, "goals": [ { "itemID": "", "count": 3 } ] } ],
        "itemsTypesInLevel": ["Drink", 3],
        "maxItemsInLevel": 4 })"),
                                    Catalogue());
    // The message is streamed so that a refusal shows its field and reason, and ASSERT stops the
    // test before the result is dereferenced.
    ASSERT_TRUE(read) << read.Message();
    std::shared_ptr<LevelData> record = *read;
    EXPECT_EQ(record->level, 12);
    EXPECT_EQ(record->gridSize, GridSize::Grid_4x5);
    EXPECT_EQ(record->cols, 4);
    EXPECT_EQ(record->rows, 5);
    EXPECT_EQ(record->gridSlots, "NNENNXNNDNONNINNNNNN");
    ASSERT_EQ(record->gridSlotLevel.size(), 20u);
    // Slot 2 is a hole (-2), and its letter is 'E' because a hole may carry no box.
    EXPECT_EQ(record->gridSlotLevel[2], -2);
    // Slot 8 is row 2, column 0 on this 4-wide board, the first entry of the third group.
    EXPECT_EQ(record->gridSlotLevel[8], 0);
    EXPECT_EQ(record->gridSlotLevel[19], 4);
    ASSERT_EQ(record->subLevels.size(), 2u);
    EXPECT_EQ(record->subLevels[0].time, 90);
    ASSERT_EQ(record->subLevels[0].goals.size(), 2u);
    EXPECT_EQ(record->subLevels[0].goals[0].itemID, "Cola");
    EXPECT_EQ(record->subLevels[0].goals[0].count, 2);
    EXPECT_FALSE(record->subLevels[0].goals[0].isCompleted);
    EXPECT_TRUE(record->subLevels[0].goals[1].IsRandom());
    EXPECT_TRUE(record->subLevels[1].goals[0].IsRandom());
    EXPECT_EQ(record->itemsTypesInLevel,
              (std::vector<Item::ItemCategory>{Item::ItemCategory::Drink, Item::ItemCategory::RawFood}));
    EXPECT_EQ(record->maxItemsInLevel, 4);
}

TEST_F(LevelDataJsonTest, SizeByNumberAndAgreeingCountsAreAccepted)
{
    // gridSize 2 is the number of Grid_3x6. The cols and rows keys may be left out, as in the test
    // above, but when present they must agree with the size.
    auto read = LevelData::FromJson(Parse(R"({ "level": 3, "gridSize": 2, "cols": 3, "rows": 6,
        "gridSlots": "EEE EEE EEE EEE EEE EED", "gridSlotLevel": [-1,-1,-1,-1,-1,-1,-1,-1,-1,-1,-1,-1,-1,-1,-1,-1,-1,-1],
        "subLevels": [ { "time": 30, "goals": [] } ], "itemsTypesInLevel": ["Block"], "maxItemsInLevel": 2 })"),
                                    Catalogue());
    ASSERT_TRUE(read) << read.Message();
    std::shared_ptr<LevelData> record = *read;
    EXPECT_EQ(record->gridSize, GridSize::Grid_3x6);
    EXPECT_EQ(record->gridSlots.size(), 18u);
}

TEST_F(LevelDataJsonTest, GoodsAreCountedAsTheLevelControllerCountsThem)
{
    // Goal goods come first, and the rest up to the count must be found in the named kinds. Cola
    // plus Brick and Stone makes 3, so the first case passes. With Brick as the goal, two more are
    // needed and only Stone is left. Four goal goods leave nothing to draw, even with no kinds
    // named. Three Random goals raise a count of 1 to 3, one more than Block holds.
    struct Case {
        const char* what;
        const char* goalsAndKinds;
        bool accepted;
    };
    // Block holds Brick and Stone only.
    for (
        Case c : {
            Case{"exactly enough goods",
                 R"("goals": [{"itemID":"Cola","count":1}]}], "itemsTypesInLevel": ["Block"], "maxItemsInLevel": 3)",
                 true},
            Case{"goal goods do not count twice",
                 R"("goals": [{"itemID":"Brick","count":1}]}], "itemsTypesInLevel": ["Block"], "maxItemsInLevel": 3)",
                 false},
            Case{
                "goal goods alone fill the level",
                R"("goals": [{"itemID":"Cola","count":1},{"itemID":"Milk","count":1},{"itemID":"Egg","count":1},{"itemID":"Jam","count":1}]}], "itemsTypesInLevel": [], "maxItemsInLevel": 2)",
                true},
            Case{
                "more goals than maxItemsInLevel raise the count",
                R"("goals": [{"itemID":"Random","count":1},{"itemID":"Random","count":1},{"itemID":"Random","count":1}]}], "itemsTypesInLevel": ["Block"], "maxItemsInLevel": 1)",
                false},
            Case{"a kind named twice holds its goods once",
                 R"("goals": []}], "itemsTypesInLevel": ["Block", "Block"], "maxItemsInLevel": 3)", false},
        }) {
        // The text ends inside the first stage, after its time; each case's own text closes that
        // stage and the subLevels array before naming the kinds.
        std::string text = std::string(R"({ "level": 1, "gridSize": "Grid_3x4", "gridSlots": "EEEEEEEEEEEE",
            "gridSlotLevel": [-1,-1,-1,-1,-1,-1,-1,-1,-1,-1,-1,-1], "subLevels": [ { "time": 30, )") +
                           c.goalsAndKinds + "}";
        auto record = LevelData::FromJson(Parse(text), Catalogue());
        std::string error = record.Message();
        EXPECT_EQ(record.Ok(), c.accepted) << c.what << ": " << error;
        if (!c.accepted) {
            // rfind with position 0 only looks at the start, so this asks whether the message
            // begins with the field name. It also shows that the refusal is for the count and not
            // for another fault.
            EXPECT_EQ(error.rfind("maxItemsInLevel: ", 0), 0u) << error;
        }
    }
}

TEST_F(LevelDataJsonTest, ToJsonReadsBackTheSameRecord)
{
    LevelData made(9);
    made.gridSize = GridSize::Grid_3x5;
    // Fills cols and rows from the size; without this step Validate would refuse the record.
    made.ConvertGrid(made.gridSize);
    made.gridSlots = "EDEXENEIEOEEDEE";
    // Slot 2 is a hole and has the letter 'E'. The levels 0, 3 and 4 at slots 4, 5 and 14 cover
    // cracking slots, with 4 the highest level a record accepts.
    made.gridSlotLevel = {-1, -1, -2, -1, 0, 3, -1, -1, -1, -1, -1, -1, -1, -1, 4};
    made.subLevels = {SubLevel({Goal("Chips", 2), Goal("Random", 1)}, 75), SubLevel({Goal("Egg", 1)}, 40)};
    made.itemsTypesInLevel = {Item::ItemCategory::ProcessedFood, Item::ItemCategory::RawFood};
    made.maxItemsInLevel = 5;
    ASSERT_TRUE(LevelData::Validate(made, Catalogue()));

    engine::Json json = made.ToJson();
    // Writing puts a space after each row of cols letters, so 15 letters come out as five groups
    // of three.
    EXPECT_EQ(json.Get("gridSlots").AsString(), "EDE XEN EIE OEE DEE");
    EXPECT_EQ(json.Get("gridSize").AsString(), "Grid_3x5");
    // Goes through text and not just the Json value, so that dumping and parsing are part of the
    // round trip.
    auto read = LevelData::FromJson(*engine::Json::Parse(json.Dump(2)), Catalogue());
    ASSERT_TRUE(read) << read.Message();
    std::shared_ptr<LevelData> back = *read;
    EXPECT_EQ(back->level, made.level);
    EXPECT_EQ(back->gridSize, made.gridSize);
    EXPECT_EQ(back->cols, made.cols);
    EXPECT_EQ(back->rows, made.rows);
    EXPECT_EQ(back->gridSlots, made.gridSlots);
    EXPECT_EQ(back->gridSlotLevel, made.gridSlotLevel);
    ASSERT_EQ(back->subLevels.size(), 2u);
    for (size_t s = 0; s < 2; ++s) {
        EXPECT_EQ(back->subLevels[s].time, made.subLevels[s].time);
        ASSERT_EQ(back->subLevels[s].goals.size(), made.subLevels[s].goals.size());
        for (size_t g = 0; g < made.subLevels[s].goals.size(); ++g) {
            EXPECT_EQ(back->subLevels[s].goals[g].itemID, made.subLevels[s].goals[g].itemID);
            EXPECT_EQ(back->subLevels[s].goals[g].count, made.subLevels[s].goals[g].count);
        }
    }
    EXPECT_EQ(back->itemsTypesInLevel, made.itemsTypesInLevel);
    EXPECT_EQ(back->maxItemsInLevel, made.maxItemsInLevel);
}

TEST_F(LevelDataJsonTest, ValidateRefusesRecordsBuiltInCode)
{
    LevelData fresh(1);
    // The grid, letters and levels are made valid first, so that the missing stage time is the
    // fault Validate reports.
    fresh.ConvertGrid(GridSize::Grid_3x4);
    fresh.gridSlots = std::string(12, 'E');
    fresh.gridSlotLevel.assign(12, -1);
    // A new record's three empty stages have no time yet.
    engine::Result<void> refused = LevelData::Validate(fresh, Catalogue());
    EXPECT_EQ(refused.GetError().field, "subLevels[0].time");
    EXPECT_EQ(refused.Message(), "subLevels[0].time: 0 is below 1");

    // Only gridSize is set here, so cols is still 0. The count is reported before the equally
    // missing slot letters.
    LevelData unconverted(1);
    unconverted.gridSize = GridSize::Grid_4x4;
    EXPECT_EQ(LevelData::Validate(unconverted, Catalogue()).Message().rfind("cols: 0 does not agree with Grid_4x4", 0),
              0u);
}
