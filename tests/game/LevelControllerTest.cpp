// The level controller in the real game scene: possible goods, goals, stages, timer, outcome and
// the moves to other levels.
#include <algorithm>
#include <set>

#include "LevelSceneFixture.h"
#include "LevelSet.h"
#include "UiCalls.h"

#include "game/Level/Stars.h"

namespace {

// Plays the level controller in the game scene on small records made in memory, or on numbered
// levels where the move between levels is the subject. A test starts a game, runs frames until the
// part it needs is set up, then calls the controller directly instead of dragging goods. Results
// are read from the controller's fields, from the list of calls the interface recorded, from the
// log and from the values committed to the store. Possible goods and level moves are tables of
// cases; the remaining rules have a test each.
std::vector<std::string> PossibleIDs(const LevelManager* level)
{
    std::vector<std::string> ids;
    for (const Item* item : level->GetPossibleItems()) {
        // A null entry becomes "-", so the list keeps its length and a comparison fails with a
        // readable value instead of crashing.
        ids.push_back(item ? item->ID : "-");
    }
    return ids;
}

// Matches the whole recorded text, arguments included: "UpdateGoal Water 4" does not count a call
// "UpdateGoal Water 2".
int CountCalls(const UIManager* ui, const std::string& call)
{
    const auto& calls = gametest::UiCalls(ui);
    return static_cast<int>(std::count(calls.begin(), calls.end(), call));
}

bool HasCallStartingWith(const UIManager* ui, const std::string& prefix)
{
    const auto& calls = gametest::UiCalls(ui);
    // Searching backwards from position 0 can match at the start of the text alone, which makes
    // this a prefix test.
    return std::any_of(calls.begin(), calls.end(), [&](const std::string& c) { return c.rfind(prefix, 0) == 0; });
}

} // namespace

// Adds to the scene fixture a record builder and a shortcut for packing, so that a test states
// just its stages and what is packed.
class LevelControllerTest : public LevelSceneTest {
protected:
    // A 3x4 board of empty slots with the given stages (JSON list of stages). Level files refuse
    // a cap that leaves goal goods out of play, but the controller still plays a record made in
    // memory as it comes: such a cap is applied after the file format's checks.
    std::shared_ptr<LevelData> Stages(const std::string& stages, const std::string& kinds = "[\"Drink\"]",
                                      int maxItems = 4, std::optional<int> capAfterChecks = std::nullopt)
    {
        // The board text and the slot levels both need 12 entries for a 3x4 board. The level
        // number 7 matters to the test of the committed win, which expects 8 to be stored after
        // it.
        std::shared_ptr<LevelData> record = Record(R"({"level": 7, "gridSize": "Grid_3x4", "gridSlots": "EEEEEEEEEEEE",
            "gridSlotLevel": [-1,-1,-1,-1,-1,-1,-1,-1,-1,-1,-1,-1], "subLevels": )" +
                                                   stages + R"(, "itemsTypesInLevel": )" + kinds +
                                                   R"(, "maxItemsInLevel": )" + std::to_string(maxItems) + "}");
        // The record may be null when the text was refused, so it is checked before the cap is
        // changed.
        if (record && capAfterChecks) {
            record->maxItemsInLevel = *capAfterChecks;
        }
        return record;
    }

    Item* Good(const std::string& id) const { return gm->GetItemByID(id); }
    // Reports one finished box of the good straight to the controller, with no box or drag
    // involved. The position is an arbitrary fixed point that no test looks at.
    void Pack(const std::string& id) { level->CheckTheGoalCompleted(Good(id), engine::Vector3(1, 2, 3)); }
};

// One row of the table: what the record says, and which goods the controller should then make
// possible.
struct PossibleGoodsCase {
    const char* name;
    const char* stages;
    const char* kinds;
    int maxItems;
    std::vector<std::string> goalGoods; // the first entries, in this order
    // Length of the whole list, goal goods and drawn goods together.
    size_t count;
    std::optional<int> capAfterChecks = std::nullopt;
};

// Makes GoogleTest print the case by its name rather than as raw bytes.
inline void PrintTo(const PossibleGoodsCase& c, std::ostream* os)
{
    *os << c.name;
}

class PossibleGoodsTest : public LevelControllerTest, public ::testing::WithParamInterface<PossibleGoodsCase> {};

TEST_P(PossibleGoodsTest, GoalGoodsFirstThenDistinctDraws)
{
    const PossibleGoodsCase& c = GetParam();
    // The cap is passed on even when it is unset, in which case the record keeps the maximum it
    // was read with.
    Start(Stages(c.stages, c.kinds, c.maxItems, c.capAfterChecks));
    Frames(1);
    std::vector<std::string> ids = PossibleIDs(level);
    // Must stop the test on a mismatch, since the next line copies as many entries from the front
    // as there are goal goods.
    ASSERT_EQ(ids.size(), c.count);
    EXPECT_EQ(std::vector<std::string>(ids.begin(), ids.begin() + static_cast<long>(c.goalGoods.size())), c.goalGoods);
    // A set drops repeats, so equal sizes mean that no good is listed twice.
    EXPECT_EQ(std::set<std::string>(ids.begin(), ids.end()).size(), ids.size()) << "possible goods repeat";
    // Starts after the goal goods: a level may ask for a good outside its kinds, but the goods
    // drawn to fill the list must be of the one kind listed, Drink.
    for (size_t i = c.goalGoods.size(); i < ids.size(); ++i) {
        const Item* item = Good(ids[i]);
        ASSERT_NE(item, nullptr) << ids[i];
        EXPECT_EQ(item->category, Item::ItemCategory::Drink) << ids[i] << " is not of the level's kinds";
    }
}

// The first case has four goals in one stage, which outweigh a maximum of 2. In the second, Cola
// appears in both stages but takes one place, leaving two of the five to be drawn. The third
// passes the format's checks with 4 and is then capped at 3; its stages have two goals each, so
// the cap stands and Milk, the fourth good, drops out. In the last, "Random" and an empty ID both
// name no good, so four are drawn.
INSTANTIATE_TEST_SUITE_P(
    Cases, PossibleGoodsTest,
    ::testing::Values(
        PossibleGoodsCase{"FourGoalsRaiseTheMaximumOfTwo",
                          R"([{"time": 60, "goals": [{"itemID": "Cola", "count": 1}, {"itemID": "Water", "count": 1},
                              {"itemID": "Juice", "count": 1}, {"itemID": "Apple", "count": 1}]}])",
                          R"(["Drink"])",
                          2,
                          {"Cola", "Water", "Juice", "Apple"},
                          4},
        PossibleGoodsCase{"RepeatedGoalGoodCountsOnce",
                          R"([{"time": 60, "goals": [{"itemID": "Cola", "count": 1}, {"itemID": "Water", "count": 1}]},
                              {"time": 60, "goals": [{"itemID": "Cola", "count": 1}, {"itemID": "Juice", "count": 1}]}])",
                          R"(["Drink"])",
                          5,
                          {"Cola", "Water", "Juice"},
                          5},
        PossibleGoodsCase{"GoalGoodsBeyondTheMaximumAreLeftOut",
                          R"([{"time": 60, "goals": [{"itemID": "Cola", "count": 1}, {"itemID": "Water", "count": 1}]},
                              {"time": 60, "goals": [{"itemID": "Juice", "count": 1}, {"itemID": "Milk", "count": 1}]}])",
                          R"(["Drink"])",
                          4,
                          {"Cola", "Water", "Juice"},
                          3,
                          3},
        PossibleGoodsCase{"RandomGoalsNameNoGood",
                          R"([{"time": 60, "goals": [{"itemID": "Random", "count": 1}, {"itemID": "", "count": 1}]}])",
                          R"(["Drink"])",
                          4,
                          {},
                          4}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(LevelControllerTest, GoodLeftOutOfThePossibleGoodsNeverComesInANewBox)
{
    // The last two arguments are the maximum the format checks, 4, and the cap applied afterwards,
    // 3. Milk is the fourth distinct goal good and falls outside the cap.
    Start(Stages(R"([{"time": 60, "goals": [{"itemID": "Cola", "count": 1}, {"itemID": "Water", "count": 1}]},
                     {"time": 60, "goals": [{"itemID": "Juice", "count": 1}, {"itemID": "Milk", "count": 1}]}])",
                 R"(["Drink"])", 4, 3));
    Frames(1);
    // Box contents are drawn at random, so one box without Milk would prove little. Each box is
    // destroyed before the next is made, so they do not pile up in the scene.
    for (int i = 0; i < 60; ++i) {
        Box* box = level->CreateBox(level->GetPossibleItems());
        for (const std::string& id : Goods(box)) {
            EXPECT_NE(id, "Milk");
        }
        engine::Destroy(box->gameObject);
    }
}

TEST_F(LevelControllerTest, RandomGoalsAreDistinctPossibleGoods)
{
    for (uint64_t seed : {1u, 2u, 3u, 4u, 5u, 6u}) {
        // Seeded before Start, because the goals are drawn while the scene comes up. Several seeds
        // make it unlikely that two goals differ just by luck.
        engine::Random::InitState(seed);
        Start(Stages(R"([{"time": 60, "goals": [{"itemID": "Random", "count": 1}, {"itemID": "Random", "count": 1},
                         {"itemID": "Cola", "count": 1}]}])"));
        Frames(1);
        std::vector<std::string> ids = PossibleIDs(level);
        ASSERT_EQ(level->currentGoal.size(), 3u);
        const std::string& first = level->currentGoal[0].itemID;
        const std::string& second = level->currentGoal[1].itemID;
        EXPECT_NE(first, second) << "seed " << seed;
        EXPECT_NE(std::find(ids.begin(), ids.end(), first), ids.end()) << first;
        EXPECT_NE(std::find(ids.begin(), ids.end(), second), ids.end()) << second;
        // A goal that names its good is left as written, even when its neighbours are drawn.
        EXPECT_EQ(level->currentGoal[2].itemID, "Cola");
        NextGame();
    }
}

// Bricks and stones are junk that clogs a box: a goal never asks the player to pack them.
TEST_F(LevelControllerTest, RandomGoalsNeverDrawAGoodOfTheBlockKind)
{
    for (uint64_t seed = 1; seed <= 24; ++seed) {
        engine::Random::InitState(seed);
        // Both kinds are allowed and the maximum is 8, so blocks can be among the possible goods.
        // The 24 seeds give the draw many chances to pick one wrongly.
        Start(Stages(R"([{"time": 60, "goals": [{"itemID": "Random", "count": 1}, {"itemID": "Random", "count": 1},
                         {"itemID": "Random", "count": 1}]}])",
                     R"(["Drink", "Block"])", 8));
        Frames(1);
        ASSERT_EQ(level->currentGoal.size(), 3u);
        for (const Goal& goal : level->currentGoal) {
            const Item* item = Good(goal.itemID);
            ASSERT_NE(item, nullptr) << goal.itemID << ", seed " << seed;
            EXPECT_NE(item->category, Item::ItemCategory::Block) << goal.itemID << ", seed " << seed;
        }
        NextGame();
    }
}

TEST_F(LevelControllerTest, GoalStepCountsEveryMatchingGoalAndTellsTheInterface)
{
    Start(Stages(R"([{"time": 60, "goals": [{"itemID": "Cola", "count": 1}, {"itemID": "Water", "count": 5},
                     {"itemID": "Water", "count": 3}]}])"));
    Frames(1);
    // Starting the level already made interface calls. Clearing them lets the checks below count
    // what packing alone causes.
    gametest::UiCalls(ui).clear();

    Pack("Milk");
    EXPECT_TRUE(gametest::UiCalls(ui).empty()) << "a good no goal names changes no goal and no bar";

    // Both Water goals step down from the same box, 5 to 4 and 3 to 2, and each sends its own
    // update to the interface.
    Pack("Water");
    EXPECT_EQ(level->currentGoal[1].count, 4);
    EXPECT_EQ(level->currentGoal[2].count, 2);
    EXPECT_EQ(CountCalls(ui, "UpdateGoal Water 4"), 1);
    EXPECT_EQ(CountCalls(ui, "UpdateGoal Water 2"), 1);
    // Nine boxes wanted at the stage's start; the second goal step has counted two of them.
    EXPECT_EQ(gametest::UiCalls(ui).back(), "UpdateBar 0 0.22222222");

    // The goal reaches 0 and is completed, but the Water goals are still open, so the stage stays
    // and its goals can be inspected after another Cola.
    Pack("Cola");
    EXPECT_TRUE(level->currentGoal[0].isCompleted);
    EXPECT_EQ(level->currentGoal[0].count, 0);
    Pack("Cola");
    EXPECT_EQ(level->currentGoal[0].count, 0) << "a completed goal counts no further";
}

TEST_F(LevelControllerTest, ProgressIsTheShareOfTheStageCountCollected)
{
    // The stage wants 5 + 3 = 8 boxes. One Cola and one Water make 2 of 8, which is the 0.25
    // expected below.
    Start(Stages(R"([{"time": 60, "goals": [{"itemID": "Cola", "count": 5}, {"itemID": "Water", "count": 3}]}])"));
    Frames(1);
    Pack("Cola");
    Pack("Water");
    EXPECT_EQ(gametest::UiCalls(ui).back(), "UpdateBar 0 0.25");
    EXPECT_TRUE(log->HasDebug("Update Bar 0 0.25"));
}

TEST_F(LevelControllerTest, StageWithoutGoalsEndsAtTheFirstPack)
{
    Start(Stages(R"([{"time": 60, "goals": []}, {"time": 50, "goals": [{"itemID": "Cola", "count": 1}]}])"));
    Frames(1);
    // Milk matches no goal, yet the pack still triggers the check for a finished stage, and a
    // stage with no goals has nothing left open. No frame runs afterwards, so the time is exactly
    // the second stage's 50.
    Pack("Milk");
    EXPECT_EQ(level->currentSubLevel, 1);
    EXPECT_EQ(level->timeLeft, 50);
}

TEST_F(LevelControllerTest, LaterStageUpdateComesOneAndAHalfSecondsAfterItsStart)
{
    Start(Stages(R"([{"time": 100, "goals": [{"itemID": "Cola", "count": 1}]},
                     {"time": 80, "goals": [{"itemID": "Water", "count": 1}]}])"));
    Frames(1);
    EXPECT_EQ(CountCalls(ui, "UpdateSublevel"), 1) << "the first stage's update comes at once";
    ASSERT_TRUE(UntilReady());

    // The stage index, the pause and the new time change at once, within the call. The interface
    // update is what comes later.
    Pack("Cola");
    EXPECT_EQ(level->currentSubLevel, 1);
    EXPECT_TRUE(level->IsPausedTime());
    EXPECT_EQ(level->timeLeft, 80);
    // 89 frames fall just short of the delay and one more reaches it: 90 frames are one and a half
    // seconds at 60 frames a second.
    Frames(89);
    EXPECT_EQ(CountCalls(ui, "UpdateSublevel"), 1);
    Frames(1);
    EXPECT_EQ(CountCalls(ui, "UpdateSublevel"), 2);
    // The stage timer waits for the end of the intro.
    EXPECT_EQ(level->timeLeft, 80);
    ASSERT_TRUE(UntilReady());
    // Once the intro is over, the pause has ended and the timer of the new stage runs.
    Frames(30);
    EXPECT_LT(level->timeLeft, 80);
    EXPECT_FALSE(level->Outcome().has_value());
}

TEST_F(LevelControllerTest, TimerWarnsBelowFifteenSecondsAndLosesTheFrameAfterZero)
{
    Start(Stages(R"([{"time": 16, "goals": [{"itemID": "Cola", "count": 1}]}])"));
    ASSERT_TRUE(UntilReady());
    // The limit itself belongs to the quiet side: at exactly 15 there must be no warning yet.
    // Starting at 16 keeps the wait to about a second.
    while (level->timeLeft >= 15) {
        EXPECT_FALSE(ui->lowTimeWarning) << level->timeLeft;
        Frames(1);
    }
    EXPECT_TRUE(ui->lowTimeWarning) << "the warning starts in the first frame below 15 s";

    while (level->timeLeft > 0) {
        Frames(1);
    }
    // The frame that takes the time to zero or below still has no outcome. The controller decides
    // the loss in the following frame, so the interface first shows the last value, which may be
    // slightly negative.
    EXPECT_FALSE(level->Outcome().has_value());
    EXPECT_LE(ui->shownTime, 0) << "the frame crossing zero shows the remainder";
    EXPECT_EQ(ui->shownTime, level->timeLeft);
    Frames(1);
    ASSERT_TRUE(level->Outcome().has_value());
    EXPECT_FALSE(*level->Outcome());
}

TEST_F(LevelControllerTest, WonLevelKeepsItsTimerStillUntilTheWinScreen)
{
    // The stage is deliberately short. Half a second is used before the win, leaving about 1.5 s,
    // so a timer that kept running would reach zero during the 2.4 s wait and turn the win into a
    // loss.
    Start(Stages(R"([{"time": 2, "goals": [{"itemID": "Cola", "count": 1}]}])"));
    ASSERT_TRUE(UntilReady());
    Frames(30);
    float atWin = level->timeLeft;
    ASSERT_GT(atWin, 0);
    Pack("Cola");
    EXPECT_TRUE(log->HasDebug("Level Completed"));

    Seconds(2.4f);
    // Compared exactly, because a timer that stands still must not change by even one frame.
    EXPECT_EQ(level->timeLeft, atWin);
    EXPECT_EQ(CountCalls(ui, "EndGame lost"), 0);
    // At 2.6 s after the win the screen must have appeared, once, and game time is stopped with
    // it.
    Seconds(0.2f);
    EXPECT_EQ(CountCalls(ui, "WinScreen"), 1);
    EXPECT_EQ(engine::Time::timeScale, 0);
    ASSERT_TRUE(level->Outcome().has_value());
    EXPECT_TRUE(*level->Outcome());
}

TEST_F(LevelControllerTest, MissingRecordBuildsNothingAndLosesWhenTheSceneTimeRunsOut)
{
    // No level at all has a record, so there is none to fall back on.
    LevelSet none({});
    // The asset root now points at a set without levels. The set is a local that lives to the end
    // of the test, longer than the scene needs it.
    engine::Assets::SetRoot(none.Root());
    Start(nullptr, 42);
    Frames(1);
    EXPECT_TRUE(log->HasDebug("Level Data is null or not the same level"));
    EXPECT_TRUE(log->HasDebug("Level Data is null"));
    EXPECT_EQ(level->gridBase.Get(), nullptr);
    EXPECT_TRUE(level->GetPossibleItems().empty());
    EXPECT_TRUE(log->HasDebug("No possible items")) << "the shelf finds no goods";
    // The two waits bracket the limit: no outcome just before ten seconds, a loss just after. With
    // no record to set a time, the limit is the one the scene itself carries.
    Seconds(9.9f);
    EXPECT_FALSE(level->Outcome().has_value());
    Seconds(0.2f);
    ASSERT_TRUE(level->Outcome().has_value());
    EXPECT_FALSE(*level->Outcome());
}

TEST_F(LevelControllerTest, SecondFreezeChangesNothing)
{
    Start(Stages(R"([{"time": 60, "goals": [{"itemID": "Cola", "count": 1}]}])"));
    Frames(1);
    level->FreezeTime(15);
    // The second call neither replaces the running freeze nor adds to it: 15 stays, not 4 and not
    // 19.
    level->FreezeTime(4);
    EXPECT_EQ(level->GetFreezeTimeLeft(), 15);
}

TEST_F(LevelControllerTest, PauseStopsTimeAndDraggingResumeRestoresBoth)
{
    Start(Stages(R"([{"time": 60, "goals": [{"itemID": "Cola", "count": 1}]}])"));
    ASSERT_TRUE(UntilReady());
    level->Pause();
    EXPECT_EQ(engine::Time::timeScale, 0);
    float held = level->timeLeft;
    // Frames still run while paused, but with a time scale of 0 they take nothing from the timer.
    Frames(10);
    EXPECT_EQ(level->timeLeft, held);
    // A time scale of 0 does not by itself stop dragging, so the boxes on the shelf are checked
    // separately.
    for (const auto& box : shelf->ShelfBoxes()) {
        EXPECT_FALSE(box->GetComponent<DragAndDrop>()->canDrag);
    }
    level->Resume();
    EXPECT_EQ(engine::Time::timeScale, 1);
    EXPECT_TRUE(ShelfReady());
    Frames(10);
    EXPECT_LT(level->timeLeft, held);
}

// One move from one level: where the game starts, how the player leaves, which level is then
// played and which number is left in the store.
struct MoveCase {
    const char* name;
    int startLevel; // -1: the tutorial
    int maxLevel;
    const char* move; // "next", "nextLevel", "restart" or a number
    int played;
    // Next only moves on (a win commits its level as the win screen appears); a chosen level is
    // stored, and so is level 1 when the tutorial moves on to it.
    int stored;
};

inline void PrintTo(const MoveCase& c, std::ostream* os)
{
    *os << c.name;
}

class LevelMoveTest : public LevelControllerTest, public ::testing::WithParamInterface<MoveCase> {};

TEST_P(LevelMoveTest, PlaysTheLevelFromAFreshSceneAndStoresOnlyAChosenOne)
{
    const MoveCase& c = GetParam();
    Start(nullptr, c.startLevel, c.startLevel == -1);
    // Set after Start, since the manager has to exist first, and before the move, which uses it as
    // the limit for going on.
    gm->maxLevel = c.maxLevel;
    Frames(1);
    // Keeps hold of the old scene's controller. The reference turns false once that object is
    // destroyed, which is how the test tells a reload from a level changed in place.
    engine::Ref<LevelManager> before = level;
    std::string move = c.move;
    if (move == "next") {
        level->LoadNext();
    } else if (move == "nextLevel") {
        level->LoadNextLevel();
    } else if (move == "restart") {
        level->EndAndRestart();
    } else {
        // A move that is not one of the three words is read as a level number, "-1" included.
        level->LoadLevelNum(std::stoi(move));
    }
    // The reload takes effect during a frame. Bind must follow it, so that the fixture's pointers
    // refer to the new scene's objects before they are read.
    Frames(1);
    Bind();
    EXPECT_FALSE(before) << "the scene was not reloaded";
    EXPECT_EQ(gm->CurrentLevel, c.played);
    EXPECT_EQ(level->currentLevel, c.played);
    auto committed = store->CommittedValues();
    // Stops the test if nothing was committed, because at() throws for a missing key.
    ASSERT_TRUE(committed.count(StoreKeys::kCurrentLevel));
    EXPECT_EQ(std::get<int>(committed.at(StoreKeys::kCurrentLevel)), c.stored);
}

// From level 3 the next level is 4, but 3 stays stored because nothing was won. At 10 of 10 there
// is no further level, so 10 is played again. Choosing -1 leads to level 1, both played and
// stored.
INSTANTIATE_TEST_SUITE_P(Cases, LevelMoveTest,
                         ::testing::Values(MoveCase{"NextFromThree", 3, 60, "next", 4, 3},
                                           MoveCase{"NextAtTheLastLevelPlaysItAgain", 10, 10, "next", 10, 10},
                                           MoveCase{"NextLevelFromTheTutorialIsOne", -1, 60, "nextLevel", 1, 1},
                                           MoveCase{"ChosenLevel", 2, 60, "5", 5, 5},
                                           MoveCase{"ChosenTutorialLevelIsStoredAsOne", 4, 60, "-1", 1, 1},
                                           MoveCase{"RestartKeepsTheLevel", 6, 60, "restart", 6, 6}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(LevelControllerTest, AWinIsCommittedOnceAsTheWinScreenAppears)
{
    Start(Stages(R"([{"time": 60, "goals": [{"itemID": "Cola", "count": 1}]}])"));
    ASSERT_TRUE(UntilReady());
    Pack("Cola");
    // One second after the win the store must still hold 7. Two more seconds go past the win
    // screen, and then 8 is committed.
    Seconds(1);
    EXPECT_EQ(std::get<int>(store->CommittedValues().at(StoreKeys::kCurrentLevel)), 7) << "before the win screen";
    Seconds(2);
    ASSERT_EQ(CountCalls(ui, "WinScreen"), 1);
    auto committed = store->CommittedValues();
    EXPECT_EQ(std::get<int>(committed.at(StoreKeys::kCurrentLevel)), 8);
    // The stars are kept per level and play mode, under the level that was won, 7, and not under
    // the next one.
    EXPECT_EQ(std::get<int>(committed.at(Stars::BestKey(7, PlayMode::Normal))), 3);
    EXPECT_FALSE(store->HasPendingChanges());
    // A replayed old level never moves the stored level back.
    store->SetInt(StoreKeys::kCurrentLevel, 30);
    store->Save();
    // The win is already committed, so a second call must leave the 30 alone rather than write 8
    // again.
    level->CommitWin();
    EXPECT_EQ(std::get<int>(store->CommittedValues().at(StoreKeys::kCurrentLevel)), 30) << "committed twice";
}

TEST_F(LevelControllerTest, SetsTheLevelOnTheInterfaceAndShowsTheTutorialWhenDue)
{
    // The tutorial is asked for by the flag; the 0 is not used as a level, and both the controller
    // and the interface end up with -1.
    Start(nullptr, 0, true);
    Frames(1);
    EXPECT_EQ(level->currentLevel, -1);
    EXPECT_EQ(ui->shownLevel, -1);
    // Just the start of the call is matched, so the test does not depend on the arguments recorded
    // after it.
    EXPECT_TRUE(HasCallStartingWith(ui, "ShowTutorial"));
}
