/*
 * Drives the game scene in marketing mode with simulated keys and pointer input. The fixture
 * switches the mode on once the base set-up has registered the scene, and off before the base
 * tears the game down. The tests start a stored level, then read the mode's panel, its hand and
 * the time scale. A level change puts new components in place, so Bind() runs before level is read
 * again.
 */
#include "game/Game/Marketing.h"

#include "LevelSceneFixture.h"

#include "engine/ui/UI.h"

#include "game/Hud/MarketingLayout.h"

using namespace engine;

namespace {
class MarketingTest : public LevelSceneTest {
protected:
    void SetUp() override
    {
        LevelSceneTest::SetUp();
        EnableMarketingMode();
    }
    void TearDown() override
    {
        DisableMarketingMode();
        LevelSceneTest::TearDown();
    }
    // Holds the key for one frame and leaves it up for the next, so two calls with the same key
    // count as two presses.
    void Key(engine::Key key)
    {
        InputSimulator::KeyDown(key);
        Frames(1);
        InputSimulator::KeyUp(key);
        Frames(1);
    }
    Marketing* Mode() const { return FindObjectOfType<Marketing>(); }
};
} // namespace

TEST_F(MarketingTest, PendingTutorialIsSkippedThenLevelsStartPaused)
{
    Start(nullptr, -1, true);
    Frames(3);
    Bind();
    EXPECT_EQ(store->CommittedValues().at("tutorial"), KeyValueStore::Value(0));
    EXPECT_EQ(level->currentLevel, 1);
    EXPECT_EQ(Time::timeScale, 0.0f) << "the reloaded level starts paused";
}

TEST_F(MarketingTest, KeysToggleThePanelAndMoveBetweenLevels)
{
    Start(nullptr, 3);
    Frames(2);
    ASSERT_NE(Mode(), nullptr);
    EXPECT_EQ(Time::timeScale, 0.0f);
    Key(Key::Escape);
    EXPECT_TRUE(Mode()->marketingUI->ActiveSelf());
    EXPECT_EQ(Time::timeScale, 0.0f);
    Key(Key::Escape);
    EXPECT_FALSE(Mode()->marketingUI->ActiveSelf());
    EXPECT_EQ(Time::timeScale, 1.0f);

    Key(Key::H);
    EXPECT_FALSE(Mode()->hand->IsEnabled());
    Key(Key::N);
    Frames(1);
    Bind();
    EXPECT_EQ(level->currentLevel, 4);
    Key(Key::P);
    Frames(1);
    Bind();
    EXPECT_EQ(level->currentLevel, 3);
}

TEST_F(MarketingTest, HandFollowsTheHeldPointerAndTypedLevelsLoad)
{
    Start(nullptr, 2);
    Frames(2);
    log->Clear();
    InputSimulator::PointerDown(100, 200);
    Frames(3);
    // The mode logs one line per frame while the pointer is down, so three frames give three
    // lines.
    int held = 0;
    for (auto& line : log->DebugLines()) {
        held += line == "Mouse Right Clicked";
    }
    EXPECT_EQ(held, 3);
    Vector3 p = Mode()->hand->transform->Position();
    // The hand sits beside the pointer by an offset scaled to the screen: 1080 * 160 / 1920 = 90
    // to the right and 1920 * 85 / 1080 = 151.1 down, so a press at (100, 200) puts it near (190,
    // 48.9).
    EXPECT_NEAR(p.x, 100 + 1080 * 160.0f / 1920, 1e-3);
    EXPECT_NEAR(p.y, 200 - 1920 * 85.0f / 1080, 1e-3);
    InputSimulator::PointerUp();
    Frames(1);
    EXPECT_NEAR(Mode()->hand->transform->Position().x, -1000, 1e-3);

    Mode()->inputField->SetText("5x");
    Mode()->LoadLevel();
    Frames(1);
    Bind();
    EXPECT_EQ(level->currentLevel, 2) << "not a whole number: nothing loads";
    Mode()->inputField->SetText("6");
    Mode()->LoadLevel();
    Frames(1);
    Bind();
    EXPECT_EQ(level->currentLevel, 6);
}
