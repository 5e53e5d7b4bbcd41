// The options screen: the play mode changes the clock of the level being played at once, and the
// accessibility settings are stored with a flush and put into effect.
#include "LevelSceneFixture.h"

#include "engine/ui/UI.h"

#include "game/Hud/OptionsPanel.h"
#include "game/Hud/PauseMenu.h"
#include "game/Hud/PlayerSettings.h"
#include "game/Level/WinRecord.h"

using namespace engine;

namespace {
// Null when there is no such object or it has no Button, so a caller can assert on the result
// before it clicks.
Button* NamedButton(const char* name)
{
    GameObject* go = GameObject::Find(name);
    return go ? go->GetComponent<Button>() : nullptr;
}

// Reads the committed values, so a setting that was changed but not saved does not show up here.
// Numbers come back as text, which lets one comparison serve whole numbers and strings; a key that
// was never written gives "(none)".
std::string Committed(const KeyValueStore& store, const std::string& key)
{
    auto values = store.CommittedValues();
    auto it = values.find(key);
    if (it == values.end()) {
        return "(none)";
    }
    return std::visit(
        [](const auto& v) {
            // The choice has to be made at compile time: std::to_string has no overload for a
            // string, so a plain if would not compile for that alternative.
            if constexpr (std::is_same_v<std::decay_t<decltype(v)>, std::string>) {
                return v;
            } else {
                return std::to_string(v);
            }
        },
        it->second);
}

class PlayOptionsTest : public LevelSceneTest {
protected:
    // The level running with its 60 s stage, and the options screen opened from the pause screen.
    void OpenOptions()
    {
        // The record made by EmptyBoard is level 7, which is where the 7 in the star keys checked
        // below comes from.
        Start(EmptyBoard("Grid_3x4", 12, R"([{"itemID": "Cola", "count": 1}])", 60));
        ASSERT_TRUE(UntilReady());
        FindObjectOfType<PauseMenu>(true)->Open();
        ASSERT_NE(NamedButton("OptionsButton"), nullptr);
        NamedButton("OptionsButton")->Click();
        options = FindObjectOfType<OptionsPanel>(true);
        ASSERT_NE(options, nullptr);
        ASSERT_TRUE(options->IsOpen());
    }

    // The text the player reads on the button, taken from its "Label" child. A missing object,
    // child or Text gives "(no label)", so the comparison fails with a readable value instead of a
    // null access.
    std::string Shown(const char* button)
    {
        GameObject* go = GameObject::Find(button);
        Transform* label = go ? go->transform->Find("Label") : nullptr;
        Text* text = label ? label->gameObject->GetComponent<Text>() : nullptr;
        return text ? text->text : "(no label)";
    }

    OptionsPanel* options = nullptr;
};
} // namespace

// Steps through Normal, Relaxed, Untimed and back to Normal within one level. With 60 s left the
// clock goes to 120 on Relaxed, stands at that value on Untimed, and comes back as 60.
TEST_F(PlayOptionsTest, TheModeChangesTheClockAtOnceAndTheStarsGoToTheEasiestModeUsed)
{
    OpenOptions();
    EXPECT_EQ(Shown("PlayModeButton"), "Normal");
    float before = level->timeLeft;
    ASSERT_GT(before, 50);

    NamedButton("PlayModeButton")->Click();
    EXPECT_EQ(Committed(*store, "playMode"), "relaxed");
    EXPECT_EQ(Shown("PlayModeButton"), "Relaxed");
    Text* note = GameObject::Find("PlayModeNote")->GetComponent<Text>();
    EXPECT_EQ(note->text, "Every stage has twice the time");
    EXPECT_FLOAT_EQ(level->timeLeft, 2 * before);

    NamedButton("PlayModeButton")->Click();
    EXPECT_EQ(Committed(*store, "playMode"), "untimed");
    EXPECT_EQ(ui->timerText->text, "\u221E");
    NamedButton("BackButton")->Click();
    // The game has to leave the pause first; otherwise the clock would stand still for that reason
    // and the next check would say nothing about Untimed.
    FindObjectOfType<PauseMenu>(true)->Resume();
    float still = level->timeLeft;
    Seconds(5);
    EXPECT_EQ(level->timeLeft, still);
    EXPECT_EQ(ui->timerText->text, "\u221E");

    // Back to Normal from Untimed: the clock goes on from the Relaxed time it had, halved.
    options->NextMode();
    EXPECT_EQ(level->CurrentPlayMode(), PlayMode::Normal);
    EXPECT_FLOAT_EQ(level->timeLeft, still / 2);
    Seconds(1);
    EXPECT_LT(level->timeLeft, still / 2);
    EXPECT_NE(ui->timerText->text, "\u221E");

    // Played partly untimed: a win counts for Untimed, whatever the mode at the end.
    EXPECT_EQ(level->PlayedMode(), PlayMode::Untimed);
    // Commits three stars directly instead of playing the level to a win. They must land under the
    // untimed key and leave the Normal key unwritten, although the level is back in Normal by now.
    WinRecord::Commit(level->currentLevel, 3);
    EXPECT_EQ(Committed(*store, "untimedBestStars7"), "3");
    EXPECT_EQ(Committed(*store, "bestStars7"), "(none)");
}

// Relaxed doubles the 60 s stage to 120 from the start. Untimed keeps the 60 but does not run it
// down, and an unknown word such as "sideways" plays as Normal. The exact values also show that no
// time is lost while the shelf fills, since UntilReady() runs frames before they are read.
TEST_F(PlayOptionsTest, TheStoredModeHoldsFromTheLevelsStart)
{
    struct Case {
        const char* stored;
        float timeLeft;
        bool clockRuns;
    };
    for (Case c : {Case{"normal", 60, true}, Case{"relaxed", 120, true}, Case{"untimed", 60, false},
                   Case{"sideways", 60, true}}) {
        store->SetString("playMode", c.stored);
        Start(EmptyBoard("Grid_3x4", 12, R"([{"itemID": "Cola", "count": 1}])", 60));
        ASSERT_TRUE(UntilReady());
        EXPECT_FLOAT_EQ(level->timeLeft, c.timeLeft) << c.stored;
        EXPECT_EQ(level->ClockRuns(), c.clockRuns) << c.stored;
        // The store outlives the reset, so the next case must write its own playMode over this
        // one.
        NextGame();
    }
}

TEST_F(PlayOptionsTest, AccessibilitySettingsAreStoredAndTakeEffect)
{
    OpenOptions();
    EXPECT_EQ(Shown("ReducedMotionButton"), "Off");
    EXPECT_EQ(Shown("TextSizeButton"), "100 %");
    EXPECT_FLOAT_EQ(PlayerSettings::MotionShare(), 1);

    NamedButton("ReducedMotionButton")->Click();
    EXPECT_EQ(Committed(*store, "reducedMotion"), "1");
    EXPECT_EQ(Shown("ReducedMotionButton"), "On");
    EXPECT_FLOAT_EQ(PlayerSettings::MotionShare(), PlayerSettings::kReducedMotionShare);

    // Three clicks go round the whole cycle, 100 to 125 to 150 and back to 100, so the text scale
    // ends where it began.
    for (auto [percent, scale] : {std::pair{125, 1.25f}, {150, 1.5f}, {100, 1.0f}}) {
        NamedButton("TextSizeButton")->Click();
        EXPECT_EQ(Committed(*store, "textSize"), std::to_string(percent));
        EXPECT_EQ(Shown("TextSizeButton"), std::to_string(percent) + " %");
        EXPECT_FLOAT_EQ(Text::sizeScale, scale);
    }

    // A desktop cannot vibrate: the toggle shows a dash and takes no click.
    EXPECT_FALSE(PlayerSettings::CanVibrate());
    EXPECT_EQ(Shown("VibrationButton"), "\u2014");
    EXPECT_FALSE(NamedButton("VibrationButton")->interactable);
    // Calls the method past the disabled button: even then nothing may reach the store.
    options->ToggleVibration();
    EXPECT_EQ(Committed(*store, "vibration"), "(none)");
}

TEST_F(PlayOptionsTest, OutOfRangeStoredValuesReadAsTheirDefaults)
{
    struct Case {
        int stored;
        int textSize;
    };
    for (Case c : {Case{100, 100}, {125, 125}, {150, 150}, {130, 100}, {0, 100}, {-150, 100}, {1000, 100}}) {
        // Set without a save: the getter sees the pending value. A size other than 100, 125 or 150
        // reads as 100, even one as near as 130.
        store->SetInt("textSize", c.stored);
        EXPECT_EQ(PlayerSettings::TextSize(), c.textSize) << c.stored;
    }
    // The setter leads to the same result: 175 is not one of the sizes and reads back as 100.
    PlayerSettings::SetTextSize(175);
    EXPECT_EQ(PlayerSettings::TextSize(), 100);
    // Just the value 1 means on; 7 and -1 read as off.
    for (auto [stored, on] : {std::pair{-1, false}, {0, false}, {1, true}, {7, false}}) {
        store->SetInt("reducedMotion", stored);
        EXPECT_EQ(PlayerSettings::ReducedMotion(), on) << stored;
    }
    store->SetInt("reducedMotion", 1);
    // Half the count, rounded up: 45 gives 23, and 1 stays 1, so a burst of a single particle does
    // not vanish.
    for (auto [count, fewer] : {std::pair{0, 0}, {1, 1}, {12, 6}, {45, 23}}) {
        EXPECT_EQ(PlayerSettings::Particles(count), fewer) << count;
    }
}

TEST_F(PlayOptionsTest, ReducedMotionShortensTheShelfSlide)
{
    // Frames from the scene's start until the first fill has slid in.
    auto slideFrames = [this](int reduced) {
        // Written before Start(), so the setting is already in place when the scene builds and the
        // first fill slides in.
        store->SetInt("reducedMotion", reduced);
        Start(EmptyBoard("Grid_3x4", 12, R"([{"itemID": "Cola", "count": 1}])", 60));
        int frames = 0;
        Frames(1);
        // The limit of 600 frames, ten seconds of game time, ends the loop if the slide never
        // does.
        while (shelf->IsSliding() && frames < 600) {
            Frames(1);
            ++frames;
        }
        NextGame();
        return frames;
    };
    int full = slideFrames(0);
    int reduced = slideFrames(1);
    // The slide must be long enough for the comparison to mean something: with only a few frames,
    // the tolerance of 2 below would hide a missing reduction.
    EXPECT_GT(full, 15);
    EXPECT_NEAR(reduced, full * PlayerSettings::kReducedMotionShare, 2);
}
