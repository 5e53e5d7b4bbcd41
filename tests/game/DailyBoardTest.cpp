/*
 * Follows the daily board from its date to its reward. A date and a seed go into the generator,
 * which returns a level record; the check lets a bot play seed after seed until one is won often
 * enough, and that seed is then remembered in the store or taken from a table that carries the
 * board's fingerprint. A win is entered in the streak, also held in the store. Apart from the date
 * test, the tests run on the GameTest fixture, whose store tells values merely set from values
 * committed by a flush.
 */
#include "game/Daily/DailyBoard.h"

#include <gtest/gtest.h>
#include <set>

#include "GameTestSupport.h"

#include "game/Daily/DailyDate.h"
#include "game/Daily/DailyGenerator.h"
#include "game/Daily/DailyStreak.h"
#include "game/Level/LevelData.h"
#include "game/Level/WinRecord.h"
#include "game/Tables/StoreKeys.h"

namespace {

using gametest::GameTest;

// Parsing demands the exact form of four, two and two digits with dashes: a missing zero, a
// trailing space or a sign in place of a digit is refused. 1900-01-01 is refused although the
// calendar has it, while 1970-01-01 is accepted further down as day 0.
TEST(DailyDateTest, ReadsOnlyRealDaysAndStepsOverMonthsAndYears)
{
    struct Case {
        const char* text;
        bool valid;
    } cases[] = {
        {"2027-01-05", true},   {"2028-02-29", true},  {"2027-02-29", false}, {"1900-01-01", false},
        {"2027-13-01", false},  {"2027-00-10", false}, {"2027-04-31", false}, {"2027-1-05", false},
        {"2027-01-05 ", false}, {"27-01-05", false},   {"", false},           {"2027/01/05", false},
        {"+027-01-05", false},
    };
    for (const Case& c : cases) {
        std::optional<DailyDate> date = DailyDate::Parse(c.text);
        EXPECT_EQ(date.has_value(), c.valid) << c.text;
        if (date) {
            EXPECT_EQ(date->ToString(), c.text);
        }
    }
    EXPECT_EQ(DailyDate::Parse("2026-12-31")->Next().ToString(), "2027-01-01");
    EXPECT_EQ(DailyDate::Parse("2028-03-01")->Previous().ToString(), "2028-02-29");
    EXPECT_EQ(DailyDate::Parse("1970-01-01")->DayNumber(), 0);
    DailyDate day = *DailyDate::Parse("2027-01-05");
    // Starting from 2027-01-05, 800 days reach into March 2029, so the steps cross two year ends
    // and the leap day of 2028.
    for (int i = 0; i < 800; ++i) {
        EXPECT_EQ(DailyDate::FromDayNumber(day.DayNumber()), day) << day.ToString();
        EXPECT_EQ(day.Next().DayNumber(), day.DayNumber() + 1) << day.ToString();
        day = day.Next();
    }
}

TEST_F(GameTest, TheStreakGrowsOnDaysWonInARowAndEndsWithADayMissed)
{
    DailyDate monday = *DailyDate::Parse("2027-01-04");
    EXPECT_EQ(DailyStreak::Current(monday), 0) << "never won";
    DailyStreak::RecordWin(monday);
    EXPECT_EQ(DailyStreak::Current(monday), 1);
    DailyStreak::RecordWin(monday);
    EXPECT_EQ(DailyStreak::Current(monday), 1) << "the same day twice counts once";
    DailyStreak::RecordWin(monday.Next());
    EXPECT_EQ(DailyStreak::Current(monday.Next()), 2);
    // Monday and Tuesday are won, and on Wednesday the streak still counts 2 though WonOn is false
    // for that day. Only on Thursday, two days after the last win, does it fall to 0.
    EXPECT_EQ(DailyStreak::Current(monday.Next().Next()), 2) << "alive on the next day until it ends";
    EXPECT_TRUE(DailyStreak::WonOn(monday.Next()));
    EXPECT_FALSE(DailyStreak::WonOn(monday.Next().Next()));
    DailyDate thursday = monday.Next().Next().Next();
    EXPECT_EQ(DailyStreak::Current(thursday), 0) << "a day missed ends it";
    DailyStreak::RecordWin(thursday);
    EXPECT_EQ(DailyStreak::Current(thursday), 1) << "and a new one starts";
    EXPECT_EQ(store->GetString(StoreKeys::kDailyLastWon), "2027-01-07");
    // RecordWin sets the values without flushing them, so its caller has to commit; CommitDaily in
    // the next test does.
    EXPECT_FALSE(store->CommittedValues().count(StoreKeys::kDailyStreak)) << "the streak itself does not flush";
}

TEST_F(GameTest, AWonDailyBoardCommitsTheStreakNotStars)
{
    CreateManager();
    GameManager::Instance()->CurrentLevel = DailyGenerator::kLevelNumber;
    WinRecord::CommitDaily(*DailyDate::Parse("2027-01-05"));
    auto committed = store->CommittedValues();
    EXPECT_EQ(std::get<std::string>(committed.at(StoreKeys::kDailyLastWon)), "2027-01-05");
    EXPECT_EQ(std::get<int>(committed.at(StoreKeys::kDailyStreak)), 1);
    EXPECT_FALSE(committed.count("bestStars0"));
}

// The same date gives everyone the same board; other dates and seeds give others; each is a
// playable record whose obstacles mirror each other across the middle column.
TEST_F(GameTest, TheDailyBoardComesFromTheDateAlone)
{
    DailyDate day = *DailyDate::Parse("2027-01-05");
    // EXPECT is used because an ASSERT cannot stand in a lambda that returns a value. A failed
    // record gives an empty string, and two of these would compare equal, so the failure is
    // recorded here.
    auto make = [&](const DailyDate& date, int seed) {
        engine::Result<std::shared_ptr<LevelData>> record = DailyGenerator::Make(date, seed, 60, Catalogue());
        EXPECT_TRUE(record) << date.ToString() << ": " << record.Message();
        return record ? (*record)->ToJson().Dump() : std::string();
    };
    EXPECT_EQ(make(day, 0), make(day, 0));
    EXPECT_NE(make(day, 0), make(day, 1));
    std::set<std::string> boards;
    for (int i = 0; i < 60; ++i, day = day.Next()) {
        engine::Result<std::shared_ptr<LevelData>> record = DailyGenerator::Make(day, 0, 60, Catalogue());
        ASSERT_TRUE(record) << day.ToString() << ": " << record.Message();
        const LevelData& board = **record;
        EXPECT_EQ(board.level, DailyGenerator::kLevelNumber);
        EXPECT_TRUE(LevelData::Validate(board, Catalogue())) << day.ToString();
        boards.insert(board.ToJson().Dump());
        for (char letter : {'X', 'I', 'O'}) {
            // Pairs mirror each other; an odd count leaves one of a kind without its pair.
            int unpaired = 0;
            for (int i = 0; i < board.cols * board.rows; ++i) {
                // Keeps the row and turns the column round. With 3 columns, slot 3 (row 1, column
                // 0) gives 3 + 3 - 1 - 0 = 5, and slot 4 in the middle gives itself, so a middle
                // slot never counts as unpaired.
                int mirror = (i / board.cols) * board.cols + board.cols - 1 - i % board.cols;
                unpaired += board.gridSlots[static_cast<size_t>(i)] == letter &&
                                    board.gridSlots[static_cast<size_t>(mirror)] != letter
                                ? 1
                                : 0;
            }
            EXPECT_LE(unpaired, 1) << day.ToString() << " " << letter;
        }
        for (size_t i = 0; i < board.gridSlots.size(); ++i) {
            EXPECT_FALSE(board.gridSlots[i] == 'D' && board.gridSlotLevel[i] == LevelData::kEmptySlotLevel)
                << day.ToString() << ": a box of goods on a hole";
        }
    }
    EXPECT_GE(boards.size(), 55u) << "sixty days, hardly a board twice";
    EXPECT_FALSE(DailyGenerator::Make(day, 0, 5, Catalogue())) << "no designed level to lend a design";
}

// Before a board is offered the bot wins it often enough; thirty days in a row all pass.
TEST_F(GameTest, ThirtyDaysInARowPassTheBotsCheck)
{
    DailyDate day = *DailyDate::Parse("2027-01-05");
    for (int i = 0; i < 30; ++i, day = day.Next()) {
        engine::Result<DailyBoard::Checked> checked = DailyBoard::Check(day, 4);
        ASSERT_TRUE(checked) << day.ToString() << ": " << checked.Message();
        ASSERT_FALSE(checked->trials.empty());
        // Trials are kept in the order tried and the search stops at the first seed that passes,
        // so the last trial is the chosen one.
        const DailyBoard::Trial& passed = checked->trials.back();
        EXPECT_EQ(passed.seed, checked->seed);
        EXPECT_EQ(passed.runs, DailyBoard::kRuns);
        EXPECT_GE(passed.wins, DailyBoard::kMinWins) << day.ToString();
        // Writing t + 1 < size leaves out the passing trial without subtracting from an unsigned
        // size: with three trials, 0 and 1 are checked.
        for (size_t t = 0; t + 1 < checked->trials.size(); ++t) {
            EXPECT_LT(checked->trials[t].wins, DailyBoard::kMinWins) << "a seed is passed over only when it fails";
        }
        engine::Json json = DailyBoard::ToJson(*checked);
        EXPECT_EQ(DailyBoard::SeedOfJson(json.Dump()), checked->seed);
        EXPECT_EQ(json.Get("date").AsString(), day.ToString());
    }
}

TEST_F(GameTest, APassedCheckIsRememberedForItsDayOnly)
{
    DailyDate day = *DailyDate::Parse("2027-02-10");
    EXPECT_EQ(DailyBoard::Remembered(day), nullptr);
    DailyBoard::Remember(day, 2);
    std::shared_ptr<LevelData> board = DailyBoard::Remembered(day);
    ASSERT_NE(board, nullptr);
    EXPECT_EQ(board->ToJson().Dump(), (*DailyBoard::Make(day, 2))->ToJson().Dump());
    EXPECT_EQ(DailyBoard::Remembered(day.Next()), nullptr);
    EXPECT_TRUE(store->CommittedValues().count(StoreKeys::kDailyCheckedSeed)) << "kept with a flush";
    // The date still matches here, so it is the seed 999 that is refused; a stored seed is not
    // used without a check.
    store->SetInt(StoreKeys::kDailyCheckedSeed, 999);
    EXPECT_EQ(DailyBoard::Remembered(day), nullptr) << "a damaged store offers no board";
    EXPECT_FALSE(DailyBoard::SeedOfJson("not json"));
    EXPECT_FALSE(DailyBoard::SeedOfJson(R"({"seed": -1})"));
}

} // namespace

namespace {
// A day's board from the table checked before shipping is offered only while the generator still
// makes the board that was checked.
TEST_F(GameTest, AShippedCheckOffersTheBoardOnlyWhileItIsTheBoardThatWasChecked)
{
    DailyDate day = *DailyDate::Parse("2027-03-14");
    std::shared_ptr<LevelData> board = *DailyBoard::Make(day, 1);
    std::string print = DailyBoard::Fingerprint(*board);
    // The date in the table is fixed to the day under test and only the entry varies, so the other
    // day asked for below finds no entry.
    auto table = [&](const std::string& entry) { return R"({"boards": {"2027-03-14": )" + entry + "}}"; };
    std::shared_ptr<LevelData> offered =
        DailyBoard::FromTable(table(R"({"seed": 1, "fingerprint": ")" + print + "\"}"), day);
    ASSERT_NE(offered, nullptr);
    EXPECT_EQ(offered->ToJson().Dump(), board->ToJson().Dump());
    EXPECT_EQ(DailyBoard::FromTable(table(R"({"seed": 1, "fingerprint": "0000000000000000"})"), day), nullptr)
        << "another board than the one checked";
    // Seed 2 makes a different board, so the fingerprint of seed 1's board no longer fits. A seed
    // and a fingerprint count only as a pair.
    EXPECT_EQ(DailyBoard::FromTable(table(R"({"seed": 2, "fingerprint": ")" + print + "\"}"), day), nullptr);
    EXPECT_EQ(DailyBoard::FromTable(table(R"({"seed": 1, "fingerprint": ")" + print + "\"}"), day.Next()), nullptr)
        << "another day";
    EXPECT_EQ(DailyBoard::FromTable("{broken", day), nullptr);
    EXPECT_EQ(DailyBoard::FromTable(table(R"({"seed": 99, "fingerprint": "x"})"), day), nullptr);
    // Changed last, because the comparison with the offered board above needs it as generated;
    // print was taken before the change.
    board->subLevels[0].time += 5;
    EXPECT_NE(DailyBoard::Fingerprint(*board), print) << "a retuned stage time is another board";
}
} // namespace
