// The scenario runner in-process: refused files give one line naming the step or field, runs
// repeat exactly, and the player's own store is never used.
#include "game/Scenario/ScenarioRunner.h"

#include <algorithm>
#include <gtest/gtest.h>
#include <sstream>
#include <string>

#include "GameTestSupport.h"

#include "engine/core/Engine.h"
#include "engine/data/Assets.h"
#include "engine/data/KeyValueStore.h"

#include "game/Game/GameManager.h"

namespace {

// This is a fragment, a key with its value but no outer braces, so a test puts "{" before it and
// its other keys after a comma. The slots are written as four groups of three, which gives 4 rows,
// 3 columns and 12 slots; gridSlotLevel has twelve entries to match. The refused cases below quote
// these sizes in their messages, so a change of grid here changes those texts too.
const char* kLevel = R"("level": { "level": 3, "gridSize": "Grid_3x4", "gridSlots": "EEE EEE EEE EEE",
    "gridSlotLevel": [-1,-1,-1,-1,-1,-1,-1,-1,-1,-1,-1,-1],
    "subLevels": [ { "time": 60, "goals": [ { "itemID": "Cola", "count": 1 } ] } ],
    "itemsTypesInLevel": ["Drink"], "maxItemsInLevel": 3 })";

// What one run leaves behind. Both streams are kept as text, so a test can compare whole runs and
// print the error line when a status is not the expected one.
struct Outcome {
    int status;
    std::string out;
    std::string err;
};

// Runs a scenario text in this process, without a file on disk. The name "t.json" is only a label
// for messages, which is why the expected errors in these tests start with it.
Outcome Play(const std::string& text)
{
    // The asset root is shared by the whole process and other tests point it elsewhere, so it is
    // set again before each run. The path is joined by literal concatenation, so the macro has to
    // be a string literal.
    engine::Assets::SetRoot(CRATE_SORT_SOURCE_DIR "/assets");
    std::ostringstream out;
    std::ostringstream err;
    int status = ScenarioRunner::RunText(text, "t.json", out, err);
    return {status, out.str(), err.str()};
}

// One scenario that must be refused. The scenario and error are std::string because some rows
// build them at run time, from a loop or from 300 repeated letters. The name also becomes the
// test's name, so it must be unique and made of letters and digits only.
struct RefusedCase {
    const char* name;
    std::string scenario;
    std::string error; // the whole line after "t.json: "
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the same namespace as
// RefusedCase. With it, a failing case is reported by its short name.
inline void PrintTo(const RefusedCase& c, std::ostream* os)
{
    *os << c.name;
}

class ScenarioRefusedTest : public ::testing::TestWithParam<RefusedCase> {};

} // namespace

TEST_P(ScenarioRefusedTest, ExitsTwoWithOneLineNamingTheFault)
{
    const RefusedCase& c = GetParam();
    Outcome o = Play(c.scenario);
    EXPECT_EQ(o.status, ScenarioRunner::kMalformed);
    // The whole error stream is compared, not a part of it, so a second complaint, other wording
    // or a missing line end also fails the case.
    EXPECT_EQ(o.err, "t.json: " + c.error + "\n");
}

// The expected texts give the path to the fault from the outer key inwards, with list positions
// counted from 0: in "steps[2].place.shelf" the third step is at fault. Cases that depend on the
// board carry kLevel and a "ready" step first. Some also need an earlier step to succeed: in
// OccupiedSlotForAPlace the first place fills slot (0, 0), and only then can the second one be
// refused there.
INSTANTIATE_TEST_SUITE_P(
    Cases, ScenarioRefusedTest,
    ::testing::Values(
        RefusedCase{"UnknownField", R"({"sed": 7})", "sed: unknown field"},
        RefusedCase{"UnknownStep", R"({"steps": [{"ready": true}, {"jump": 1}]})", "steps[1]: unknown step 'jump'"},
        RefusedCase{"StepWithTwoNames", R"({"steps": [{"wait": 1, "dump": "x"}]})",
                    "steps[0]: a step is an object with one step name"},
        RefusedCase{"NegativeWait", R"({"steps": [{"wait": -1}]})", "steps[0].wait: must be seconds from 0 to 3600"},
        // Numbers stay within the ranges the game keeps them in.
        RefusedCase{"WaitOfDays", R"({"steps": [{"wait": 1e7}]})", "steps[0].wait: must be seconds from 0 to 3600"},
        RefusedCase{"WaitsOfDaysInAll",
                    "{\"steps\": [" +
                        [] {
                            // Each wait is at the limit for a single step, so only the sum can be
                            // refused. Eleven times 3600 is 39600, above 36000; ten waits would
                            // come to exactly 36000, which the message still allows. The separator
                            // is left out before the first step, since a leading comma would be a
                            // syntax error instead.
                            std::string steps;
                            for (int i = 0; i < 11; ++i) {
                                steps += std::string(i ? ", " : "") + "{\"wait\": 3600}";
                            }
                            return steps;
                        }() +
                        "]}",
                    "steps: waits of 39600 s in all; a run waits at most 36000 s"},
        RefusedCase{"StoredLevelAtTheEndOfInt", R"({"store": {"currentLevel": -2147483648}})",
                    "store.currentLevel: must be -1 (the tutorial) or 0 to 9999"},
        RefusedCase{"TutorialFlagOtherThanZeroOrOne", R"({"store": {"tutorial": 2}})",
                    "store.tutorial: must be 0 or 1"},
        RefusedCase{"BoostChargesPastTheMost", R"({"store": {"bombBoost": 2147483647}})",
                    "store.bombBoost: must be 0 to 999 charges"},
        RefusedCase{"VolumeAboveOne", R"({"store": {"musicVolume": 2}})",
                    "store.musicVolume: must be a volume from 0 to 1"},
        RefusedCase{"LevelNumberZero", R"({"level": 0})", "level: must be a level number from 1 to 9999"},
        RefusedCase{"LevelNumberAtTheEndOfInt", R"({"level": 2147483647})",
                    "level: must be a level number from 1 to 9999"},
        RefusedCase{"LevelMoveToZero", R"({"steps": [{"levelMove": 0}]})",
                    "steps[0].levelMove: must be -1 (the tutorial) or a level number from 1 to 9999"},
        RefusedCase{"InlineStageTimeAtTheEndOfInt",
                    R"({"level": {"level": 3, "gridSize": "Grid_3x4", "gridSlots": "EEE EEE EEE EEE",
                    "gridSlotLevel": [-1,-1,-1,-1,-1,-1,-1,-1,-1,-1,-1,-1],
                    "subLevels": [{"time": 2147483647, "goals": [{"itemID": "Cola", "count": 1}]}],
                    "itemsTypesInLevel": ["Drink"], "maxItemsInLevel": 3}})",
                    "level.subLevels[0].time: 2147483647 is above 3600"},
        RefusedCase{"AKeyTwice", R"({"seed": 1, "seed": 2})",
                    "JSON syntax: line 1, column 13: the key \"seed\" appears twice in one object"},
        RefusedCase{"UnknownStoreKey", R"({"store": {"coins": 3}})", "store.coins: unknown store key"},
        RefusedCase{"StoreValueOfTheWrongType", R"({"store": {"tutorial": "no"}})",
                    "store.tutorial: must be an integer"},
        RefusedCase{"UnknownGoodOnTheShelf", R"({"shelf": [["Cola"], ["Beer"]]})", "shelf[1][0]: unknown good 'Beer'"},
        RefusedCase{"BoxOfFourGoods", R"({"board": {"2": ["Cola", "Cola", "Water", "Milk"]}})",
                    "board.2: a box holds at most three goods"},
        RefusedCase{"BadLevelRecord", R"({"level": {"level": 3, "gridSize": "Grid_9x9"}})",
                    "level.gridSize: unknown size \"Grid_9x9\""},
        RefusedCase{"LevelOfTheWrongKind", R"({"level": true})",
                    "level: must be a level record, a level number or \"tutorial\""},
        RefusedCase{"TapWithoutTarget", R"({"steps": [{"tap": {"box": 1}}]})", "steps[0].tap.box: unknown tap target"},
        RefusedCase{"ShelfPlaceOutOfRange", R"({"steps": [{"drag": {"shelf": 3, "to": [0, 0]}}]})",
                    "steps[0].drag.shelf: must be a shelf place 0, 1 or 2"},
        // Numbers beyond int are refused, not read as 0.
        RefusedCase{"ShelfPlaceBeyondInt", R"({"steps": [{"drag": {"shelf": 4294967296, "to": [0, 0]}}]})",
                    "steps[0].drag.shelf: must be a shelf place 0, 1 or 2"},
        RefusedCase{"SlotBeyondInt", R"({"steps": [{"drag": {"shelf": 0, "to": [4294967297, 0]}}]})",
                    "steps[0].drag.to: must be [row, column]"},
        RefusedCase{"StoreValueBeyondInt", R"({"store": {"currentLevel": 4294967296}})",
                    "store.currentLevel: must be an integer"},
        RefusedCase{"LevelNumberBeyondInt", R"({"level": 4294967296})",
                    "level: must be a level record, a level number or \"tutorial\""},
        RefusedCase{"SlotOffTheBoard", std::string("{") + kLevel + R"(, "steps": [{"ready": true},
                    {"place": {"shelf": 0, "to": [4, 0]}}]})",
                    "steps[1].place.to: slot (4, 0) is off the board (4 rows, 3 columns)"},
        RefusedCase{"ShelfPlaceWithoutABox", std::string("{") + kLevel + R"(, "steps": [{"ready": true},
                    {"place": {"shelf": 0, "to": [0, 0]}}, {"place": {"shelf": 0, "to": [0, 1]}}]})",
                    "steps[2].place.shelf: no box at shelf place 0"},
        RefusedCase{"OccupiedSlotForAPlace", std::string("{") + kLevel + R"(, "steps": [{"ready": true},
                    {"place": {"shelf": 0, "to": [0, 0]}}, {"place": {"shelf": 1, "to": [0, 0]}}]})",
                    "steps[2].place.to: slot (0, 0) takes no box"},
        RefusedCase{"BoardSlotOffTheBoard", std::string("{") + kLevel + R"(, "board": {"40": ["Cola"]},
                    "steps": [{"wait": 0.1}]})",
                    "board.40: slot off the board (12 slots)"},
        RefusedCase{"BoardSlotWithoutABoxOfGoods", std::string("{") + kLevel + R"(, "board": {"1": ["Cola"]},
                    "steps": [{"wait": 0.1}]})",
                    "board.1: the slot holds no box of goods"},
        RefusedCase{"KeyUnknown", R"({"steps": [{"key": "Banana"}]})",
                    "steps[0].key: must be a key name such as \"N\" or \"Escape\""},
        // Text quoted from the file shows its control characters as escapes and is cut when long.
        RefusedCase{"NewlineInAFieldName", R"({"se\ned\r": 7})", "se\\ned\\r: unknown field"},
        RefusedCase{"TerminalEscapeInAStepName", R"({"steps": [{"\u001b[2Jwipe": 1}]})",
                    "steps[0]: unknown step '\\x1B[2Jwipe'"},
        RefusedCase{"EscapesInAStoreKey", R"({"store": {"a\tb\u0007": 1}})", "store.a\\tb\\x07: unknown store key"},
        RefusedCase{"EscapesInABoardKey", R"({"board": {"1\n2": []}})",
                    "board.1\\n2: a slot index must be a whole number, 0 or more"},
        RefusedCase{"DragBothToAndOnto", R"({"steps": [{"drag": {"shelf": 0, "to": [0, 0], "onto": [0, 0]}}]})",
                    "steps[0].drag.to: unknown field"},
        RefusedCase{"DragOntoWithoutAShelfPlace", R"({"steps": [{"drag": {"onto": [0, 0]}}]})",
                    "steps[0].drag.shelf: missing"},
        RefusedCase{"DragOntoOffTheBoard", std::string("{") + kLevel + R"(, "steps": [{"ready": true},
                    {"drag": {"shelf": 0, "onto": [0, 5]}}]})",
                    "steps[1].drag.onto: slot (0, 5) is off the board (4 rows, 3 columns)"},
        RefusedCase{"EscapesInAMoveField", R"({"steps": [{"drag": {"shelf": 0, "to\r\n": 1}}]})",
                    "steps[0].drag.to\\r\\n: unknown field"},
        RefusedCase{"EscapesInAGood", R"({"shelf": [["Co\u009bla"]]})", "shelf[0][0]: unknown good 'Co\\u009Bla'"},
        RefusedCase{"EscapesInALevelField", R"({"level": {"level": 3, "gridSize": "Grid\n4x5"}})",
                    "level.gridSize: unknown size \"Grid\\n4x5\""},
        RefusedCase{"LongFieldName", "{\"" + std::string(300, 'k') + "\": 1}",
                    std::string(64, 'k') + "...: unknown field"},
        RefusedCase{"NestedTooDeep", "{\"steps\": " + std::string(100, '[') + std::string(100, ']') + "}",
                    "JSON syntax: line 1, column 74: arrays and objects nested deeper than 64 levels"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(ScenarioRunnerTest, JsonSyntaxErrorNamesLineAndColumn)
{
    // The third line opens an object for the wait step and closes it with a square bracket, so the
    // parser can notice the fault only there, not at the start or end of the text.
    Outcome o = Play("{\n  \"seed\": 7,\n  \"steps\": [ {\"wait\": 1 ]\n}");
    EXPECT_EQ(o.status, ScenarioRunner::kMalformed);
    // Searching backwards from position 0 can match only at the very start, so this is a prefix
    // test. The column and the rest of the wording are left open, and the count below makes sure
    // that it is still a single line.
    EXPECT_EQ(o.err.rfind("t.json: JSON syntax: line 3", 0), 0u) << o.err;
    EXPECT_EQ(std::count(o.err.begin(), o.err.end(), '\n'), 1);
    EXPECT_TRUE(o.out.empty());
}

TEST(ScenarioRunnerTest, SameScenarioPrintsTheSameLines)
{
    // The seed is fixed and the steps mix drags, taps and waits, so anything drawn at random or
    // moved over time has a chance to differ between the two runs before the dumps are written.
    std::string scenario = std::string("{\"seed\": 21, ") + kLevel + R"(, "steps": [{"ready": true},
        {"drag": {"shelf": 1, "to": [2, 1]}}, {"wait": 1}, {"dump": "a"}, {"tap": {"shelf": 0}}, {"wait": 0.3},
        {"tap": {"slot": [2, 2]}}, {"wait": 1}, {"dump": "b"}]})";
    Outcome first = Play(scenario);
    Outcome second = Play(scenario);
    ASSERT_EQ(first.status, ScenarioRunner::kOk) << first.err;
    // Two dump steps give two lines. Without this count, two runs that printed nothing would also
    // compare as equal.
    EXPECT_EQ(std::count(first.out.begin(), first.out.end(), '\n'), 2);
    EXPECT_EQ(first.out, second.out);
}

// A release at a slot's own centre on the screen, where a finger touches it, lands in that slot.
TEST(ScenarioRunnerTest, DragOntoASlotLandsInIt)
{
    // On the board of 4 rows and 3 columns these are the four corners and one inner slot, so an
    // error in scale or offset along either axis shows up at one of them.
    for (auto [row, col] : {std::pair{0, 0}, std::pair{0, 2}, std::pair{1, 1}, std::pair{3, 0}, std::pair{3, 2}}) {
        std::string at = "[" + std::to_string(row) + ", " + std::to_string(col) + "]";
        Outcome o = Play(std::string("{") + kLevel + R"(, "shelf": [["Water"], ["Water"], ["Water"]], "steps": [
            {"ready": true}, {"drag": {"shelf": 1, "onto": )" +
                         at + R"(}}, {"dump": "dropped"}]})");
        ASSERT_EQ(o.status, ScenarioRunner::kOk) << o.err;
        // The text must match with row, col and boxType side by side in this order, so reordering
        // the keys of a dump breaks the test even when the box landed correctly.
        std::string slot =
            "\"row\":" + std::to_string(row) + ",\"col\":" + std::to_string(col) + ",\"boxType\":\"Default\"";
        EXPECT_NE(o.out.find(slot), std::string::npos) << "onto " << at << ": " << o.out;
    }
}

TEST(ScenarioRunnerTest, RunKeepsAwayFromTheProgramsStore)
{
    // The shared store is opened in memory, so the test itself writes no player file. Level 8 is
    // saved in it as a marker: the run moves to level 5 in its own store, and 8 must still be here
    // afterwards.
    engine::KeyValueStore::Main().OpenInMemory();
    engine::KeyValueStore::Main().SetInt("currentLevel", 8);
    engine::KeyValueStore::Main().Save();
    Outcome o = Play(std::string("{") + kLevel + R"(, "steps": [{"ready": true}, {"levelMove": 5},
        {"wait": 0.1}, {"dump": "moved"}]})");
    ASSERT_EQ(o.status, ScenarioRunner::kOk) << o.err;
    EXPECT_NE(o.out.find(R"("store":{"tutorial":0,"currentLevel":5,"lang":"en"})"), std::string::npos) << o.out;
    EXPECT_EQ(engine::KeyValueStore::Main().GetInt("currentLevel"), 8);
    // Addresses are compared, not contents: the game must point at the very same store object
    // again, because a copy with equal values would lose later writes.
    EXPECT_EQ(&GameManager::Store(), &engine::KeyValueStore::Main()) << "the run gives the store back";
    // The shared store outlives this test, so it is closed to keep level 8 from reaching later
    // ones.
    engine::KeyValueStore::Main().Close();
}

TEST(ScenarioRunnerTest, ARunOnAStoreFilePlaysItAsItStandsAndKeepsWhatItCommits)
{
    gametest::TempDir dir;
    const std::string file = dir.Path() + "/progress.db";
    {
        // The block ends this store's life before the runner opens the same file. Save is not
        // called, so the test relies on both values being in the file once the store has gone out
        // of scope.
        engine::KeyValueStore folder;
        ASSERT_TRUE(folder.Open(file));
        folder.SetInt("tutorial", 0);
        folder.SetInt("currentLevel", 7);
    }
    // This setting is not tied to one run: it holds for the three Play calls that follow. The
    // level goes from 7, as stored, to 4, as asked for, then to 9 by levelMove, and the last run
    // has to start at 9.
    ScenarioRunner::SetStoreFile(file);
    Outcome asItStands = Play(R"({"steps": [{"wait": 0.1}, {"dump": "start"}]})");
    // A level asked for is written over it, and the next run reads what this one committed.
    Outcome chosen =
        Play(R"({"level": 4, "steps": [{"wait": 0.1}, {"levelMove": 9}, {"wait": 0.1}, {"dump": "moved"}]})");
    Outcome next = Play(R"({"steps": [{"wait": 0.1}, {"dump": "next start"}]})");
    // The setting is put back before the first ASSERT. A failed ASSERT leaves the test at once,
    // and later tests would then play on this file.
    ScenarioRunner::SetStoreFile("");
    ASSERT_EQ(asItStands.status, ScenarioRunner::kOk) << asItStands.err;
    EXPECT_NE(asItStands.out.find(R"("level":7,)"), std::string::npos) << asItStands.out;
    ASSERT_EQ(chosen.status, ScenarioRunner::kOk) << chosen.err;
    ASSERT_EQ(next.status, ScenarioRunner::kOk) << next.err;
    EXPECT_NE(next.out.find(R"("level":9,)"), std::string::npos) << next.out;
    EXPECT_NE(next.out.find(R"("currentLevel":9)"), std::string::npos) << next.out;
    // A fresh store reads the file directly, which shows that 9 was really written and not just
    // passed on between runs in memory.
    engine::KeyValueStore reopened;
    ASSERT_TRUE(reopened.Open(file));
    EXPECT_EQ(reopened.GetInt("currentLevel"), 9);
}
