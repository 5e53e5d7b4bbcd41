// What a win commits: the level after it, never below the stored one and never past the last,
// and the stars, all flushed at once.
#include "game/Level/WinRecord.h"

#include <climits>

#include "GameTestSupport.h"

#include "game/Level/PlayMode.h"
#include "game/Level/Stars.h"
#include "game/Tables/StoreKeys.h"

using gametest::GameTest;

class WinRecordTest : public GameTest {};

TEST_F(WinRecordTest, StoresTheNextLevelWithoutEverMovingBack)
{
    struct Case {
        const char* what;
        int won;
        int stored;
        int stays; // the stored level afterwards
    };
    // Each result fits the larger of the stored level and won + 1, held within 1 to 60. Winning 5
    // with 70 stored gives max(70, 6) = 70, cut to 60; the tutorial's -1 + 1 = 0 is raised to 1.
    const std::vector<Case> cases = {
        {"the level played", 7, 7, 8},
        {"an old level replayed", 5, 20, 20},
        {"the last level", 60, 60, 60},
        {"the tutorial", -1, -1, 1},
        {"a store from a longer level set", 5, 70, 60},
        {"a damaged stored level below", 5, INT_MIN, 6},
        {"a damaged stored level above", 5, INT_MAX, 60},
        {"a stored zero", 3, 0, 4},
        {"a record numbered past the last level", 9999, 12, 60},
    };
    GameManager* manager = CreateManager([](GameManager& m) { m.maxLevel = 60; });
    ASSERT_NE(manager, nullptr);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The cases share one store, so each overwrites the level its predecessor left.
        store->SetInt(StoreKeys::kCurrentLevel, c.stored);
        // Saving here means that anything still pending after Commit was left by Commit itself.
        ASSERT_TRUE(store->Save());
        WinRecord::Commit(c.won, 2);
        EXPECT_FALSE(store->HasPendingChanges()) << "the win is flushed";
        EXPECT_EQ(std::get<int>(store->CommittedValues().at(StoreKeys::kCurrentLevel)), c.stays);
    }
    // Read after the whole loop, so wins of other levels must have left level 7's stars alone.
    EXPECT_EQ(Stars::Best(7, PlayMode::Normal), 2);
    EXPECT_EQ(Stars::Best(-1, PlayMode::Normal), 0) << "the tutorial earns no stars";
}
