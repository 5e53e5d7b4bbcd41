// The stars a win earns: by the share of the level's whole time left, shown on the win screen with
// the best so far, which is committed at once and kept by the next game.
#include <string>

#include "LevelSceneFixture.h"

#include "engine/ui/Image.h"

#include "game/Level/LevelStars.h"
#include "game/Level/PlayMode.h"
#include "game/Level/Stars.h"

namespace {

struct StarsCase {
    const char* name;
    float waitSeconds; // played before the packing drop, of a 60 s stage
    int stars;
};

inline void PrintTo(const StarsCase& c, std::ostream* os)
{
    *os << c.name;
}

// How many of the images show lit (drawn in their own colours).
int LitCount(const std::vector<engine::Ref<engine::Image>>& stars)
{
    int lit = 0;
    for (const auto& star : stars) {
        lit += star && star->color == engine::Color::White() ? 1 : 0;
    }
    return lit;
}

} // namespace

class WinStarsTest : public LevelSceneTest {
protected:
    // Level 5 of one 60 s stage: pack one Cola. A [Cola, Cola] box waits on slot (1, 0) and the
    // first shelf box is a Cola.
    void StartLevel(const std::string& stages = R"([{"time": 60, "goals": [{"itemID": "Cola", "count": 1}]}])")
    {
        Start(Record(R"({"level": 5, "gridSize": "Grid_3x4", "gridSlots": "EEE DEE EEE EEE",
            "gridSlotLevel": [-1,-1,-1,-1,-1,-1,-1,-1,-1,-1,-1,-1], "subLevels": )" +
                     stages + R"(, "itemsTypesInLevel": ["Drink"], "maxItemsInLevel": 4})"));
        level->scriptedBoard[3] = {"Cola", "Cola"};
        shelf->scriptedFills = {{{"Cola"}, {"Water"}, {"Milk"}}};
        ASSERT_TRUE(UntilReady());
    }

    // Waits, packs the Cola and lets the win screen come up.
    void WinAfter(float seconds)
    {
        Seconds(seconds);
        DragToSlot(shelf->BoxAt(0), At(1, 1));
        Seconds(4);
        ASSERT_EQ(level->Outcome(), std::optional<bool>(true));
        ASSERT_TRUE(ui->IsWinScreenShown());
    }

    int CommittedBest() const
    {
        auto committed = store->CommittedValues();
        auto it = committed.find(Stars::BestKey(5, PlayMode::Normal));
        return it == committed.end() ? 0 : std::get<int>(it->second);
    }
};

class WinStarsByTimeTest : public WinStarsTest, public ::testing::WithParamInterface<StarsCase> {};

TEST_P(WinStarsByTimeTest, StarsFollowTheShareOfTimeLeft)
{
    const StarsCase& c = GetParam();
    StartLevel();
    EXPECT_EQ(level->StarsWon(), std::nullopt) << "no stars before the win";
    WinAfter(c.waitSeconds);
    EXPECT_EQ(level->StarsWon(), std::optional<int>(c.stars));
    EXPECT_EQ(LitCount(ui->winStars), c.stars);
    EXPECT_EQ(LitCount(ui->winBestStars), c.stars);
    EXPECT_EQ(CommittedBest(), c.stars) << "committed as the win screen shows";
}

INSTANTIATE_TEST_SUITE_P(Cases, WinStarsByTimeTest,
                         ::testing::Values(StarsCase{"MostTimeLeft", 1, 3}, StarsCase{"AThirdLeft", 38, 2},
                                           StarsCase{"NearTheEnd", 52, 1}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(WinStarsTest, TheBestIsKeptByTheNextGameAndNeverLowered)
{
    StartLevel();
    WinAfter(1);
    ASSERT_EQ(CommittedBest(), 3);

    NextGame();
    StartLevel();
    WinAfter(52);
    EXPECT_EQ(level->StarsWon(), std::optional<int>(1));
    EXPECT_EQ(LitCount(ui->winStars), 1);
    EXPECT_EQ(LitCount(ui->winBestStars), 3) << "the best so far stays three";
    EXPECT_EQ(CommittedBest(), 3);
}

// The share is of every stage's time together: what each stage's clock still showed when it was met.
TEST(LevelStarsTest, ShareAddsTheTimeLeftOfEveryStage)
{
    LevelData level;
    level.subLevels = {SubLevel({}, 60), SubLevel({}, 60)};
    EXPECT_FLOAT_EQ(LevelStars::ShareLeft(level, 60), 0.5f);
    EXPECT_EQ(LevelStars::Won(level, 60), 3);
    EXPECT_EQ(LevelStars::Won(level, 59), 2);
    EXPECT_EQ(LevelStars::Won(level, 29), 1);
    EXPECT_FLOAT_EQ(LevelStars::ShareLeft(level, 500), 1.0f);
    LevelData untimed;
    untimed.subLevels = {SubLevel({}, 0)};
    EXPECT_EQ(LevelStars::Won(untimed, 0), 3) << "a level without a clock cannot be won late";
}
