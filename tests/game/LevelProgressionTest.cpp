// Progress never strands a player: a stored level without a record plays the nearest level that
// has one, and winning a level leads on to the next one, also past the first ten.
#include <fstream>

#include "HudFixture.h"
#include "LevelSet.h"

#include "engine/ui/UISystem.h"

namespace {

// WorldRect gives a corner and a size, so half of each is added: x 100 with width 40 gives 120.
// The component's object needs a RectTransform, as its pointer is used unchecked.
engine::Vector3 Centre(const engine::Component* c)
{
    engine::Rect r = c->GetComponent<engine::RectTransform>()->WorldRect();
    return {r.x + r.width / 2, r.y + r.height / 2, 0};
}

} // namespace

class LevelProgressionTest : public HudTest {
protected:
    // Fails instead of tapping when the part is missing or hidden. An ASSERT in a helper returns
    // only from the helper, so the calling test carries on after such a failure.
    void TapOn(const std::string& path)
    {
        engine::Transform* t = HudPart(path);
        ASSERT_NE(t, nullptr) << path;
        ASSERT_TRUE(t->gameObject->ActiveInHierarchy()) << path;
        Tap(Centre(t));
    }

    // Counts every goal of the running stage down as packed boxes would.
    void MeetTheStage()
    {
        // A copy, so the loops keep their range and counts even if packing changes
        // level->currentGoal.
        std::vector<Goal> goals = level->currentGoal;
        for (const Goal& goal : goals) {
            for (int i = 0; i < goal.count; ++i) {
                Pack(goal.itemID);
            }
        }
    }
};

// One row of the fallback table: the level numbers that have a record, the number in the store,
// and the number expected to be played.
struct FallbackCase {
    const char* name;
    std::vector<int> shipped;
    int stored;
    int played;
};

// GoogleTest finds this by argument type and prints the case's name in place of its raw bytes.
inline void PrintTo(const FallbackCase& c, std::ostream* os)
{
    *os << c.name;
}

// WithParamInterface adds only the parameter. TestWithParam would bring in a second
// ::testing::Test base beside the fixture's own.
class LevelFallbackTest : public LevelProgressionTest, public ::testing::WithParamInterface<FallbackCase> {};

TEST_P(LevelFallbackTest, PlaysTheHighestLevelAtOrBelowTheStoredOne)
{
    const FallbackCase& c = GetParam();
    LevelSet set(c.shipped);
    // Must come before Start, which builds the scene from whatever root is set at that moment.
    engine::Assets::SetRoot(set.Root());
    Start(nullptr, c.stored);
    Frames(2);
    EXPECT_EQ(level->currentLevel, c.played);
    EXPECT_EQ(gm->CurrentLevel, c.played);
    EXPECT_EQ(ui->shownLevel, c.played);
    ASSERT_NE(Board(), nullptr) << "no board was built";
    EXPECT_FALSE(log->HasDebug("Level Data is null"));
    // The streamed message is evaluated only when the check fails, so front() is not reached on an
    // empty list.
    EXPECT_TRUE(log->ErrorLines().empty()) << log->ErrorLines().front();
    std::string line =
        "Level " + std::to_string(c.stored) + " has no record; playing level " + std::to_string(c.played);
    // The notice must appear exactly when another level is played: stored 3 played as 2 logs it,
    // stored 2 played as 2 does not.
    EXPECT_EQ(log->HasDebug(line), c.stored != c.played) << line;
}

// With records 1, 2 and 4, stored 3 drops to 2 and stored 9 to 4. With only 3 and 4, nothing lies
// at or below 2, so the lowest above, 3, is taken. The names become part of the test names, so
// they must be unique and alphanumeric.
INSTANTIATE_TEST_SUITE_P(Cases, LevelFallbackTest,
                         ::testing::Values(FallbackCase{"OwnRecord", {1, 2, 4}, 2, 2},
                                           FallbackCase{"GapBelow", {1, 2, 4}, 3, 2},
                                           FallbackCase{"PastTheLastRecord", {1, 2, 4}, 9, 4},
                                           FallbackCase{"FarPastTheLastLevel", {1, 2, 4}, 5000000, 4},
                                           FallbackCase{"NothingBelowTakesTheLowestAbove", {3, 4}, 2, 3},
                                           FallbackCase{"LevelZero", {1, 2}, 0, 1}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(LevelProgressionTest, AStoreHoldingLevelSeventyFiveStartsTheLastLevel)
{
    Start(nullptr, 75);
    Frames(2);
    EXPECT_EQ(level->currentLevel, gm->maxLevel);
    ASSERT_NE(Board(), nullptr);
    EXPECT_TRUE(log->HasDebug("Level 75 has no record; playing level " + std::to_string(gm->maxLevel)));
    ASSERT_TRUE(UntilReady());
}

TEST_F(LevelProgressionTest, ANewPlayerWinsLevelTenPressesNextAndPlaysLevelEleven)
{
    Start(nullptr, 10);
    ASSERT_TRUE(UntilReady());
    // Read once before play, so the loop bound stays fixed while stages are completed.
    size_t stages = level->subLevels.size();
    for (size_t s = 0; s < stages; ++s) {
        ASSERT_EQ(level->currentSubLevel, static_cast<int>(s));
        MeetTheStage();
        // The last stage is left out, because meeting it ends the level and no further stage
        // becomes ready.
        if (s + 1 < stages) {
            Seconds(1.6f);
            ASSERT_TRUE(UntilReady()) << "stage " << s + 1;
        }
    }
    Seconds(2.6f);
    ASSERT_TRUE(ui->IsWinScreenShown());
    TapOn("WinScreen/Panel/NextLevelButton");
    Frames(1);
    // Pressing the button moves to another level, so the fixture's component pointers must be
    // fetched again before they are read.
    Bind();
    EXPECT_EQ(level->currentLevel, 11);
    // Looks at the committed values, so a level number that was set but not saved fails here.
    EXPECT_EQ(std::get<int>(store->CommittedValues().at(StoreKeys::kCurrentLevel)), 11);
    ASSERT_NE(Board(), nullptr);
    EXPECT_FALSE(log->HasDebug("Level Data is null"));
    ASSERT_TRUE(UntilReady()) << "level 11 never became playable";
    EXPECT_FALSE(level->Outcome().has_value());
    EXPECT_GT(level->timeLeft, 10);
}

TEST_F(LevelProgressionTest, AStoredLevelWhoseFileIsRefusedPlaysTheLevelBelowIt)
{
    LevelSet set({1, 2});
    // The temporary stream closes at the end of the statement, so the record is on disk before
    // Start reads it.
    std::ofstream(set.Root() + "/Levels/LevelData_3.json") << R"({"level": 3, "gridSize": "Grid_9x9"})";
    engine::Assets::SetRoot(set.Root());
    Start(nullptr, 3);
    Frames(2);
    EXPECT_EQ(level->currentLevel, 2);
    ASSERT_NE(Board(), nullptr);
    // An ASSERT, because the next line indexes the first entry.
    ASSERT_EQ(log->ErrorLines().size(), 1u) << "the refused file names its fault once";
    EXPECT_NE(log->ErrorLines()[0].find("LevelData_3.json"), std::string::npos) << log->ErrorLines()[0];
    EXPECT_TRUE(log->HasDebug("Level 3 has no record; playing level 2"));
}
