/*
 * Checks that GameManager loads level records from asset files and refuses bad ones with a single
 * error line. Small builders make the JSON text of a valid record, and each bad case changes a
 * part of it. The tests write that text into a temporary folder, point the asset root there, ask
 * for the level and read the captured log. Two tests use the shipped levels instead. The order
 * matters: the file and root must be in place, and the log capture running, before the record is
 * asked for.
 */
#include "GameTestSupport.h"

#include "game/Board/GridSizes.h"

using gametest::GameTest;

namespace {
// A valid 3x4 record; each bad case below breaks one thing of it.
std::string Record(const std::string& gridSize = R"("Grid_3x4")", const std::string& slots = R"("EDE EEE DEE EED")",
                   const std::string& levels = "[-1,-1,-1,-1,-1,-1,-1,-1,-1,-1,-1,-1]",
                   const std::string& stages =
                       R"([{"time": 60, "goals": [{"itemID": "Cola", "count": 2}, {"itemID": "Random", "count": 1}]}])",
                   const std::string& kinds = R"(["Drink", "RawFood"])", const std::string& maxItems = "4")
{
    // The arguments are pasted in as raw JSON, so a string has to bring its own quotes. That is
    // what lets a case put a number, a wrong type or an unknown name in a field. A case that
    // changes a late field must repeat the earlier ones, as the defaults go by position.
    return "{\"level\": 5, \"gridSize\": " + gridSize + ", \"gridSlots\": " + slots + ", \"gridSlotLevel\": " + levels +
           ", \"subLevels\": " + stages + ", \"itemsTypesInLevel\": " + kinds + ", \"maxItemsInLevel\": " + maxItems +
           "}";
}

// The valid record with another number inside.
std::string Numbered(int level)
{
    // Must match the text Record writes, space included. If it were not found, find would give
    // npos and replace would throw.
    const std::string five = "\"level\": 5";
    std::string text = Record();
    return text.replace(text.find(five), five.size(), "\"level\": " + std::to_string(level));
}

// One stage with one goal. The defaults are valid, so a case names only what it breaks, such as a
// time of 0 or a count of 1000.
std::string Stage(int time = 60, int count = 1, const std::string& id = "Cola")
{
    return "{\"time\": " + std::to_string(time) + ", \"goals\": [{\"itemID\": \"" + id +
           "\", \"count\": " + std::to_string(count) + "}]}";
}
} // namespace

class LevelRecordLoadingTest : public GameTest {
protected:
    void SetUp() override
    {
        GameTest::SetUp();
        manager = CreateManager();
        // Goal goods and kinds are checked against this catalogue, so it is set before a record is
        // loaded.
        manager->itemCategories = Catalogue();
    }

    GameManager* manager = nullptr;
};

TEST_F(LevelRecordLoadingTest, LoadsTheFirstLevelByNumber)
{
    // Starts before the load, so that errors logged on the way are caught.
    engine::LogCapture log;
    std::shared_ptr<LevelData> record = manager->GetLevelData(1);
    ASSERT_TRUE(record);
    EXPECT_TRUE(log.ErrorLines().empty());
    EXPECT_EQ(record->level, 1);
    EXPECT_EQ(record->gridSize, Enums::GridSize::Grid_3x4);
    EXPECT_EQ(record->cols * record->rows, 12);
    EXPECT_EQ(record->gridSlots.size(), 12u);
    EXPECT_EQ(record->gridSlotLevel.size(), 12u);
    ASSERT_EQ(record->subLevels.size(), 1u);
    EXPECT_GE(record->subLevels[0].time, 1);
}

TEST_F(LevelRecordLoadingTest, EveryLevelUpToTheLastShipsAndLoadsWithoutAGap)
{
    engine::LogCapture log;
    // This second manager is made only to get maxLevel from the scene's settings; the records are
    // loaded through the fixture's manager.
    GameManager* scene = CreateManager([](GameManager& m) { GameManager::ApplySceneSettings(m); });
    for (int n = 1; n <= scene->maxLevel; ++n) {
        // Asked separately so that a missing file is reported as such and not mixed up with a
        // record that was refused.
        EXPECT_TRUE(engine::Assets::JsonExists(GameManager::LevelAssetName(n))) << "level " << n << " is missing";
        std::shared_ptr<LevelData> record = manager->GetLevelData(n);
        ASSERT_TRUE(record) << n;
        EXPECT_EQ(record->level, n);
    }
    // front() is reached only when the check fails, and then there is at least one line to show.
    EXPECT_TRUE(log.ErrorLines().empty()) << log.ErrorLines().front();
}

TEST_F(LevelRecordLoadingTest, AssetNamesFollowTheLevelNumber)
{
    EXPECT_EQ(GameManager::LevelAssetName(12), "Levels/LevelData_12");
    // The name is built from the number alone, even for -1. The tutorial itself is read from
    // Levels/Tutorial.json through GetTutorialData, as the files below show.
    EXPECT_EQ(GameManager::LevelAssetName(-1), "Levels/LevelData_-1");

    gametest::TempDir dir;
    dir.Write("Levels/LevelData_12.json", Numbered(12));
    dir.Write("Levels/Tutorial.json", Numbered(-1));
    // From here on only the files in the temporary folder are found, which is why level 1, though
    // it ships, is unset at the end.
    engine::Assets::SetRoot(dir.Path());
    auto twelve = manager->GetLevelData(12);
    ASSERT_TRUE(twelve);
    EXPECT_EQ(twelve->level, 12);
    EXPECT_TRUE(manager->GetTutorialData());
    EXPECT_FALSE(manager->GetLevelData(1));
}

TEST_F(LevelRecordLoadingTest, ARecordIsRefusedUnlessItsNumberIsItsFilesWithOneLine)
{
    struct Case {
        const char* file;
        int level; // the number written inside
        const char* line;
    };
    // The range is checked before the match with the file: 2147483647 gets the message about the
    // allowed numbers, while 5, 0 and -1 are allowed numbers that simply belong to another file.
    const std::vector<Case> cases = {
        {"Levels/LevelData_21.json", 5, "level: 5, but the file is level 21's"},
        {"Levels/LevelData_21.json", 0, "level: 0, but the file is level 21's"},
        {"Levels/LevelData_21.json", -1, "level: -1, but the file is level 21's"},
        {"Levels/LevelData_21.json", 2147483647,
         "level: 2147483647 is neither -1 (the tutorial), 0 (the daily board) nor 1 to 9999"},
        {"Levels/Tutorial.json", 1, "level: 1, but the file is the tutorial's"},
    };
    for (const Case& c : cases) {
        gametest::TempDir dir;
        // Write returns the full path, which the error line starts with.
        std::string path = dir.Write(c.file, Numbered(c.level));
        engine::Assets::SetRoot(dir.Path());
        engine::LogCapture log;
        EXPECT_FALSE(std::string(c.file) == "Levels/Tutorial.json" ? manager->GetTutorialData()
                                                                   : manager->GetLevelData(21))
            << c.line;
        // ASSERT guards the index into the lines that follows. A failure here ends the whole test,
        // so the remaining cases do not run.
        ASSERT_EQ(log.ErrorLines().size(), 1u) << c.line;
        EXPECT_EQ(log.ErrorLines()[0], path + ": " + c.line);
    }
}

TEST_F(LevelRecordLoadingTest, ALevelSavedUnderAnotherNumberPlaysTheOneBelow)
{
    gametest::TempDir dir;
    dir.Write("Levels/LevelData_20.json", Numbered(20));
    dir.Write("Levels/LevelData_21.json", Numbered(5));
    engine::Assets::SetRoot(dir.Path());
    engine::LogCapture log;
    // Passed by reference and changed: file 21 holds a record numbered 5 and is refused, so the
    // search steps down to 20 and leaves 20 in the variable. Callers must use the value afterwards
    // and not the one they passed in.
    int32_t level = 21;
    std::shared_ptr<LevelData> record = manager->GetPlayableLevelData(level);
    ASSERT_TRUE(record);
    EXPECT_EQ(level, 20);
    EXPECT_EQ(record->level, 20);
    // The one line is for the refused file 21; falling back to level 20 adds none.
    EXPECT_EQ(log.ErrorLines().size(), 1u);
}

TEST_F(LevelRecordLoadingTest, MissingRecordIsUnsetWithOneLine)
{
    gametest::TempDir dir;
    engine::Assets::SetRoot(dir.Path());
    engine::LogCapture log;
    // The folder is empty, so both loads fail. Each gives its own line, in the order of the calls.
    EXPECT_FALSE(manager->GetLevelData(3));
    EXPECT_FALSE(manager->GetTutorialData());
    ASSERT_EQ(log.ErrorLines().size(), 2u);
    EXPECT_NE(log.ErrorLines()[0].find("LevelData_3.json"), std::string::npos);
    EXPECT_NE(log.ErrorLines()[1].find("Tutorial.json"), std::string::npos);
}

TEST_F(LevelRecordLoadingTest, BadRecordsAreRefusedWithOneLineNamingFileFieldAndReason)
{
    // Records may have several faults, but only the first one found is reported. The case with
    // cols 4 has no slots or stages at all, and still the line is about cols. When adding a case,
    // make sure no earlier check refuses the record first.
    struct Case {
        const char* what;
        std::string text;
        // Only the start of the error has to match, so a case may leave out a detail such as the
        // column of a syntax error.
        std::string line; // the error after "<file>: "
    };
    // Kept in a variable for the truncated case, which cuts it in half and so leaves the object
    // unclosed.
    std::string valid = Record();
    // Some numbers come from counting. The opening {"level": takes 10 characters with its space,
    // and the object is nesting level 1, so the 64th bracket, at column 74, is level 65. The
    // second "level" key starts at column 14. Slots are counted from 0 without the spaces, so Q in
    // "EDE EQE" is slot 4. For too few goods, 5 are wanted and Cola is one, which leaves 4 to draw
    // while Block holds 2. With a cap of 2, Cola and Water fill both places and Milk in the third
    // stage is left out.
    const std::vector<Case> cases = {
        {"truncated JSON", valid.substr(0, valid.size() / 2), "JSON syntax error at line 1"},
        {"not an object", "[1, 2, 3]", "the record is not a JSON object"},
        {"no level number", R"({"gridSize": "Grid_3x4"})", "level: missing"},
        {"unknown size name", Record(R"("Grid_5x5")"), R"(gridSize: unknown size "Grid_5x5")"},
        {"unknown size number", Record(std::to_string(GridSizes::kCount)),
         "gridSize: unknown size " + std::to_string(GridSizes::kCount)},
        {"size name with control characters", Record(R"("Grid\r\n\u001b[2J")"),
         R"(gridSize: unknown size "Grid\r\n\x1B[2J")"},
        {"long size name", Record("\"" + std::string(200, 'G') + "\""),
         "gridSize: unknown size \"" + std::string(64, 'G') + "...\""},
        {"nested too deep", "{\"level\": " + std::string(70, '[') + std::string(70, ']') + "}",
         "JSON syntax error at line 1, column 74: arrays and objects nested deeper than 64 levels"},
        {"over the size limit",
         "{\"level\": 1, \"pad\": \"" + std::string(engine::Assets::kMaxRecordBytes, ' ') + "\"}", "larger than 1 MiB"},
        {"columns that disagree", R"({"level": 1, "gridSize": "Grid_3x4", "cols": 4})",
         "cols: 4 does not agree with Grid_3x4 (3 columns)"},
        {"too few letters", Record("\"Grid_3x4\"", R"("EDE EEE DEE EE")"),
         "gridSlots: 11 letters for the 12 slots of Grid_3x4"},
        {"too many letters", Record("\"Grid_3x4\"", R"("EDE EEE DEE EEDE")"),
         "gridSlots: 13 letters for the 12 slots of Grid_3x4"},
        {"letters of another board", Record("\"Grid_4x4\""), "gridSlots: 12 letters for the 16 slots of Grid_4x4"},
        {"slot-level array too short",
         Record("\"Grid_3x4\"", R"("EDE EEE DEE EED")", "[-1,-1,-1,-1,-1,-1,-1,-1,-1,-1,-1]"),
         "gridSlotLevel: 11 entries for the 12 slots of Grid_3x4"},
        {"slot level that is no number",
         Record("\"Grid_3x4\"", R"("EDE EEE DEE EED")", R"([-1,-1,"x",-1,-1,-1,-1,-1,-1,-1,-1,-1])"),
         "gridSlotLevel[2]: not an integer"},
        {"unknown letter", Record("\"Grid_3x4\"", R"("EDE EQE DEE EED")"), "gridSlots: unknown letter 'Q' at slot 4"},
        {"lower-case letter", Record("\"Grid_3x4\"", R"("EDE EEE dEE EED")"),
         "gridSlots: unknown letter 'd' at slot 6"},
        {"unknown good",
         Record("\"Grid_3x4\"", R"("EDE EEE DEE EED")", "[-1,-1,-1,-1,-1,-1,-1,-1,-1,-1,-1,-1]",
                "[" + Stage(60, 1, "Pizza") + "]"),
         R"(subLevels[0].goals[0].itemID: "Pizza" is not a good of the catalogue)"},
        {"the placeholder as a goal",
         Record("\"Grid_3x4\"", R"("EDE EEE DEE EED")", "[-1,-1,-1,-1,-1,-1,-1,-1,-1,-1,-1,-1]",
                "[" + Stage(60, 1, "Empty") + "]"),
         R"(subLevels[0].goals[0].itemID: "Empty" is the empty placeholder, not a good)"},
        {"four stages",
         Record("\"Grid_3x4\"", R"("EDE EEE DEE EED")", "[-1,-1,-1,-1,-1,-1,-1,-1,-1,-1,-1,-1]",
                "[" + Stage() + "," + Stage() + "," + Stage() + "," + Stage() + "]"),
         "subLevels: 4 stages; a level has one to three"},
        {"zero stages", Record("\"Grid_3x4\"", R"("EDE EEE DEE EED")", "[-1,-1,-1,-1,-1,-1,-1,-1,-1,-1,-1,-1]", "[]"),
         "subLevels: no stage; a level has one to three"},
        {"time below 1",
         Record("\"Grid_3x4\"", R"("EDE EEE DEE EED")", "[-1,-1,-1,-1,-1,-1,-1,-1,-1,-1,-1,-1]",
                "[" + Stage() + "," + Stage(0) + "]"),
         "subLevels[1].time: 0 is below 1"},
        {"count below 1",
         Record("\"Grid_3x4\"", R"("EDE EEE DEE EED")", "[-1,-1,-1,-1,-1,-1,-1,-1,-1,-1,-1,-1]",
                "[" + Stage(60, 0) + "]"),
         "subLevels[0].goals[0].count: 0 is below 1"},
        {"fractional time",
         Record("\"Grid_3x4\"", R"("EDE EEE DEE EED")", "[-1,-1,-1,-1,-1,-1,-1,-1,-1,-1,-1,-1]",
                R"([{"time": 1.5, "goals": []}])"),
         "subLevels[0].time: not an integer"},
        {"unknown kind",
         Record("\"Grid_3x4\"", R"("EDE EEE DEE EED")", "[-1,-1,-1,-1,-1,-1,-1,-1,-1,-1,-1,-1]", "[" + Stage() + "]",
                R"(["Drink", "Meat"])"),
         R"(itemsTypesInLevel[1]: unknown kind "Meat")"},
        {"unknown kind number",
         Record("\"Grid_3x4\"", R"("EDE EEE DEE EED")", "[-1,-1,-1,-1,-1,-1,-1,-1,-1,-1,-1,-1]", "[" + Stage() + "]",
                "[1, 5]"),
         "itemsTypesInLevel[1]: unknown kind 5"},
        {"the placeholder's kind",
         Record("\"Grid_3x4\"", R"("EDE EEE DEE EED")", "[-1,-1,-1,-1,-1,-1,-1,-1,-1,-1,-1,-1]", "[" + Stage() + "]",
                R"(["Empty", "Drink"])"),
         "itemsTypesInLevel[0]: Empty is no kind of goods"},
        {"too few goods",
         Record("\"Grid_3x4\"", R"("EDE EEE DEE EED")", "[-1,-1,-1,-1,-1,-1,-1,-1,-1,-1,-1,-1]", "[" + Stage() + "]",
                R"(["Block"])", "5"),
         "maxItemsInLevel: 4 goods are to be drawn besides the goal goods, but Block hold only 2"},
        {"a box on a hole", Record("\"Grid_3x4\"", R"("EDE EEE DXE EED")", "[-1,-1,-1,-1,-1,-1,-1,-2,-1,-1,-1,-1]"),
         "gridSlots: 'X' at slot 7 stands on a hole (gridSlotLevel -2); a hole carries no box"},
        {"a box of goods on a hole, written as the creator writes it",
         Record("\"Grid_3x4\"", R"("ENE EEE EEE EEE")", "[-1,-2,-1,-1,-1,-1,-1,-1,-1,-1,-1,-1]"),
         "gridSlots: 'N' at slot 1 stands on a hole (gridSlotLevel -2); a hole carries no box"},
        {"a goal good past the cap",
         Record("\"Grid_3x4\"", R"("EDE EEE DEE EED")", "[-1,-1,-1,-1,-1,-1,-1,-1,-1,-1,-1,-1]",
                "[" + Stage(60, 1, "Cola") + ", " + Stage(60, 1, "Water") + ", " + Stage(60, 1, "Milk") + "]",
                R"(["Drink"])", "2"),
         R"(subLevels[2].goals[0].itemID: "Milk" never comes into play: maxItemsInLevel 2 takes only the goal goods Cola, Water)"},
        {"no goods at all",
         Record("\"Grid_3x4\"", R"("EEE EEE EEE EEE")", "[-1,-1,-1,-1,-1,-1,-1,-1,-1,-1,-1,-1]",
                R"([{"time": 60, "goals": []}])", R"(["Drink"])", "0"),
         "maxItemsInLevel: 0 and no stage has a goal, so the level puts no goods into play"},
        {"time past an hour",
         Record("\"Grid_3x4\"", R"("EDE EEE DEE EED")", "[-1,-1,-1,-1,-1,-1,-1,-1,-1,-1,-1,-1]",
                "[" + Stage(2147483647) + "]"),
         "subLevels[0].time: 2147483647 is above 3600"},
        {"count past the most a goal asks",
         Record("\"Grid_3x4\"", R"("EDE EEE DEE EED")", "[-1,-1,-1,-1,-1,-1,-1,-1,-1,-1,-1,-1]",
                "[" + Stage(60, 1000) + "]"),
         "subLevels[0].goals[0].count: 1000 is above 999"},
        {"slot level past the last crack",
         Record("\"Grid_3x4\"", R"("EDE EEE DEE EED")", "[-1,-1,-1,-1,-1,-1,-1,-1,-1,-1,-1,2147483647]"),
         "gridSlotLevel[11]: 2147483647 is above 4"},
        {"slot level below a hole",
         Record("\"Grid_3x4\"", R"("EDE EEE DEE EED")", "[-1,-1,-1,-2147483648,-1,-1,-1,-1,-1,-1,-1,-1]"),
         "gridSlotLevel[3]: -2147483648 is below -2"},
        {"more goods in play than any level takes",
         Record("\"Grid_3x4\"", R"("EDE EEE DEE EED")", "[-1,-1,-1,-1,-1,-1,-1,-1,-1,-1,-1,-1]", "[" + Stage() + "]",
                R"(["Drink"])", "1000000000"),
         "maxItemsInLevel: 1000000000 is above 99"},
        {"a key twice", "{\"level\": 7, \"level\": 999}",
         "JSON syntax error at line 1, column 14: the key \"level\" appears twice in one object"},
        {"a Random goal where only junk is in play",
         Record("\"Grid_3x4\"", R"("EDE EEE DEE EED")", "[-1,-1,-1,-1,-1,-1,-1,-1,-1,-1,-1,-1]",
                "[" + Stage(60, 1, "Random") + "]", R"(["Block"])", "2"),
         "subLevels[0].goals[0].itemID: Random, but itemsTypesInLevel names no kind besides Block to draw it from"},
        {"negative number of goods",
         Record("\"Grid_3x4\"", R"("EDE EEE DEE EED")", "[-1,-1,-1,-1,-1,-1,-1,-1,-1,-1,-1,-1]", "[" + Stage() + "]",
                R"(["Drink"])", "-3"),
         "maxItemsInLevel: -3 is negative"},
    };
    for (const Case& c : cases) {
        // A new folder for each case, so that the file of one case cannot be found by the next.
        gametest::TempDir dir;
        std::string path = dir.Write("Levels/LevelData_7.json", c.text);
        engine::Assets::SetRoot(dir.Path());
        engine::LogCapture log;
        // The text's own level number is mostly 5 while the file is level 7's, yet the lines
        // expected are about other fields. So the content is checked before the number is compared
        // with the file.
        EXPECT_FALSE(manager->GetLevelData(7)) << c.what;
        // Exactly one line: a refusal must neither be silent nor report the same record twice.
        ASSERT_EQ(log.ErrorLines().size(), 1u) << c.what;
        const std::string& line = log.ErrorLines()[0];
        // Compares from position 0, so path, field and reason must open the line, while anything
        // after them is free. The whole line is printed when the check fails.
        EXPECT_EQ(line.rfind(path + ": " + c.line, 0), 0u) << c.what << "\n  got: " << line;
    }
}
