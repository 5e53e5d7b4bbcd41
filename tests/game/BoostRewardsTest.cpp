// Charges earned by play: which boost a win earns, the cap, and the charge committed with the win
// so that the next level's buttons show it.
#include "game/Boosts/BoostRewards.h"

#include <optional>
#include <string>

#include "BoostFixture.h"

#include "game/Level/WinRecord.h"

namespace {

struct EarnCase {
    const char* what;
    int level;
    BoostRewards::Counts counts;
    // Row index in table order (0 Freeze, 1 Bomb, 2 ReRoll), -1 for none.
    int earned;
};

// Unlock levels: ReRoll 2, Freeze 3, Bomb 4.
const EarnCase kEarnCases[] = {
    {"the fewest charges wins", 5, {3, 1, 2}, 1},
    {"ties go in table order", 5, {1, 1, 1}, 0},
    {"a tie of the last two goes to Bomb", 5, {4, 2, 2}, 1},
    {"only ReRoll is unlocked on level 2", 2, {0, 0, 3}, 2},
    {"locked boosts earn nothing even with fewer charges", 3, {2, 0, 1}, 2},
    {"nothing unlocked on level 1", 1, {0, 0, 0}, -1},
    {"a full boost is passed over", 5, {5, 4, 5}, 1},
    {"every boost full earns nothing", 9, {5, 5, 5}, -1},
    {"a damaged count below zero counts as none", 5, {0, -4, 0}, 0},
    {"above the cap from an old store is full", 5, {7, 5, 3}, 2},
};

} // namespace

TEST(BoostRewardsEarned, PicksTheUnlockedBoostWithTheFewestChargesUpToTheCap)
{
    for (const EarnCase& c : kEarnCases) {
        std::optional<size_t> earned = BoostRewards::Earned(c.level, c.counts);
        EXPECT_EQ(earned ? static_cast<int>(*earned) : -1, c.earned) << c.what;
    }
    EXPECT_EQ(BoostRewards::Earned(1, {2, 1, 0}, true), 2u) << "debug mode unlocks all";
}

class BoostRewardsTest : public BoostSceneTest {};

TEST_F(BoostRewardsTest, AWinCommitsTheChargeAndTheNextLevelShowsIt)
{
    Play(5, "EEEEEEEEEEEE", {{"freezeBoost", 0}, {"bombBoost", 1}, {"rerollBoost", 1}});
    EXPECT_EQ(Get(Boosts::Freeze)->countText->text, "0");
    WinRecord::Commit(5, 2);
    EXPECT_EQ(*gm->BoostCount(Boosts::Freeze), 1);
    EXPECT_EQ(Committed("freezeBoost"), 1) << "committed with the win, not at the next flush";
    EXPECT_EQ(Committed("bombBoost"), 1);
    EXPECT_EQ(Committed("rerollBoost"), 1);
    EXPECT_TRUE(log->HasDebug("Boost earned: Freeze 1"));

    // The game manager lives on through the next level's scene, whose buttons read its counts.
    level->LoadNextLevel();
    Frames(3);
    ASSERT_NE(Get(Boosts::Freeze), nullptr);
    EXPECT_EQ(Get(Boosts::Freeze)->count, 1);
    EXPECT_EQ(Get(Boosts::Freeze)->countText->text, "1");
}

TEST_F(BoostRewardsTest, TheTutorialAndFullBoostsEarnNothing)
{
    Play(8, "EEEEEEEEEEEE", {{"freezeBoost", 5}, {"bombBoost", 5}, {"rerollBoost", 5}});
    WinRecord::Commit(8, 3);
    WinRecord::Commit(-1, 1);
    for (const char* key : {"freezeBoost", "bombBoost", "rerollBoost"}) {
        EXPECT_EQ(Committed(key), 5) << key;
    }
    EXPECT_FALSE(log->HasDebug("Boost earned: Freeze 6"));
}
