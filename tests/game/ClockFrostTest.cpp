// The clock during a freeze: frosted, with a snowflake and the seconds of freeze left, and back
// to itself when the freeze is over.
#include "game/Hud/ClockFrost.h"

#include "LevelSceneFixture.h"

#include "engine/ui/Image.h"
#include "engine/ui/Text.h"

class ClockFrostTest : public LevelSceneTest {};

TEST_F(ClockFrostTest, AFrozenClockShowsTheFreezesSecondsLeft)
{
    Start(EmptyBoard("Grid_3x4", 12, R"([{"itemID": "Cola", "count": 1}])"));
    ASSERT_TRUE(UntilReady());
    engine::GameObject* badge = ui->freezeLeftText->transform->Parent()->gameObject;
    EXPECT_FALSE(badge->ActiveInHierarchy());
    level->FreezeTime(15);
    Seconds(2.5f);
    ASSERT_TRUE(badge->ActiveInHierarchy());
    EXPECT_EQ(ui->freezeLeftText->text, "13 s");
    EXPECT_EQ(ui->timerPanel->color, engine::Color::Hex(ClockFrost::kFrostPanel));
    EXPECT_TRUE(ui->timerBlueIcon->gameObject->ActiveSelf());
    EXPECT_FALSE(ui->timerIcon->gameObject->ActiveSelf());
    Seconds(13);
    EXPECT_FALSE(badge->ActiveInHierarchy()) << "gone with the freeze";
    EXPECT_EQ(ui->timerPanel->color, engine::Color::Hex(ClockFrost::kPlainPanel));
    EXPECT_TRUE(ui->timerIcon->gameObject->ActiveSelf());
    EXPECT_FALSE(ui->timerBlueIcon->gameObject->ActiveSelf());
}
