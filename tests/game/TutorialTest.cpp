// The tutorial's triggers, its two hand loops with their timing, and its end.
#include <gtest/gtest.h>
#include <ostream>
#include <string>
#include <vector>

#include "TutorialFixture.h"
#include "UiCalls.h"

#include "engine/core/Engine.h"
#include "engine/data/Localization.h"
#include "engine/ui/Text.h"

#include "game/Art/UiSprites.h"

namespace {

int CountCalls(const UIManager* ui, const std::string& call)
{
    const auto& calls = gametest::UiCalls(ui);
    return static_cast<int>(std::count(calls.begin(), calls.end(), call));
}

// Triggers raised after the tutorial's own first frame has raised 1.
struct TriggerCase {
    std::string name;
    std::vector<int> raised;
    int last;
    std::vector<std::string> logged;
    bool done;
    // Whether a hand loop still runs a few seconds later.
    bool looping;
};

inline void PrintTo(const TriggerCase& c, std::ostream* os)
{
    *os << c.name;
}

class TutorialTriggerTest : public TutorialTest, public ::testing::WithParamInterface<TriggerCase> {};

TEST_P(TutorialTriggerTest, TriggersOnlyMoveForward)
{
    const TriggerCase& c = GetParam();
    StartTutorial();
    Frames(1);
    for (int id : c.raised) {
        tutorial->SetTrigger(id);
        Frames(1);
    }
    Seconds(4);

    EXPECT_EQ(tutorial->lastTriggerId, c.last);
    EXPECT_EQ(TriggerLines(), c.logged);
    EXPECT_EQ(CountDebug("Save Tutorial"), c.done ? 1 : 0);
    EXPECT_EQ(StoredTutorial(), c.done ? 0 : 1);
    EXPECT_EQ(gm->playTutorial, !c.done);
    EXPECT_EQ(Hand()->gameObject->ActiveSelf(), !c.done);
    EXPECT_EQ(CountCalls(ui, "HideTutorial"), c.done ? 1 : 0);
    EXPECT_EQ(tutorial->IsSequenceRunning(), c.looping);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, TutorialTriggerTest,
    ::testing::Values(
        TriggerCase{"InOrder",
                    {2, 3, 4, 5, 6},
                    6,
                    {"Triggered: 1", "Triggered: 2", "Triggered: 3", "Triggered: 4", "Triggered: 5", "Triggered: 6"},
                    true,
                    false},
        TriggerCase{"RepeatsAreIgnored", {1, 2, 2, 2}, 2, {"Triggered: 1", "Triggered: 2"}, false, true},
        // A pack before the hop or the pack step moves straight on to the goals' step.
        TriggerCase{"PackBeforeStepTwo", {4, 2}, 4, {"Triggered: 1", "Triggered: 4"}, false, true},
        TriggerCase{"WinAtAnyStepEndsIt", {3, 6}, 6, {"Triggered: 1", "Triggered: 3", "Triggered: 6"}, true, false},
        TriggerCase{"LowerAfterHigher", {2, 1}, 2, {"Triggered: 1", "Triggered: 2"}, false, true},
        TriggerCase{"DoneOnlyOnce", {6, 6}, 6, {"Triggered: 1", "Triggered: 6"}, true, false},
        TriggerCase{"NothingAtOrBelowZero", {0, -4}, 1, {"Triggered: 1"}, false, true},
        // An id no step knows only moves the count on: both loops stop, nothing is stored.
        TriggerCase{"UnknownIdStopsTheLoops", {7, 6}, 7, {"Triggered: 1", "Triggered: 7"}, false, false}),
    [](const auto& info) { return info.param.name; });

// One pass of step one: rest 0.5 s, stand at shelf place 0 for 1 s, press and move to slot (1, 1)
// for 2 s; the hand arrives as the next pass begins, lets go and jumps back to the shelf.
TEST_F(TutorialTest, StepOneLoopsFromTheFirstShelfPlaceToSlotOneOne)
{
    StartTutorial();
    Frames(1); // first frame: trigger 1
    ASSERT_EQ(tutorial->lastTriggerId, 1);
    engine::Vector2 before = HandAt();
    Frames(25); // 0.43 s: still resting where the scene put it
    EXPECT_EQ(HandAt(), before);
    EXPECT_EQ(Sprite(), kRest);

    Frames(10); // 0.6 s
    const engine::Vector2 source = ShowsPlace(0);
    const engine::Vector2 target = ShowsSlot(At(1, 1));
    EXPECT_LT(Distance(HandAt(), source), 0.01f);
    EXPECT_EQ(Sprite(), kRest);
    Frames(48); // 1.4 s: standing still
    EXPECT_LT(Distance(HandAt(), source), 0.01f);
    EXPECT_FALSE(HandMoving());

    Frames(12); // 1.6 s: pressing, on its way
    EXPECT_EQ(Sprite(), kPress);
    EXPECT_TRUE(HandMoving());
    Frames(48); // 2.4 s
    float gone = Distance(HandAt(), source) / Distance(source, target);
    EXPECT_GT(gone, 0.3f);
    EXPECT_LT(gone, 0.95f);

    Frames(84); // 3.8 s: arrived, let go, resting on the slot
    EXPECT_LT(Distance(HandAt(), target), 1.0f);
    EXPECT_EQ(Sprite(), kRest);
    EXPECT_FALSE(HandMoving());

    Frames(18); // 4.1 s: back at the shelf for the next pass
    EXPECT_LT(Distance(HandAt(), source), 0.01f);
    Frames(60); // 5.1 s: pressing again
    EXPECT_EQ(Sprite(), kPress);
    EXPECT_TRUE(tutorial->IsSequenceRunning());
}

// The offset is 100 px right and 50 px below on the reference screen and scales with the width
// and the height separately.
struct OffsetCase {
    std::string name;
    int width, height;
    float x, y;
};

inline void PrintTo(const OffsetCase& c, std::ostream* os)
{
    *os << c.name;
}

class TutorialOffsetTest : public TutorialTest, public ::testing::WithParamInterface<OffsetCase> {};

TEST_P(TutorialOffsetTest, HandOffsetScalesWithTheScreen)
{
    const OffsetCase& c = GetParam();
    engine::Screen::SetSize(c.width, c.height);
    StartTutorial();
    Seconds(0.7f);
    EXPECT_NEAR(tutorial->Offset().x, c.x, 0.01f);
    EXPECT_NEAR(tutorial->Offset().y, c.y, 0.01f);
    engine::Vector3 place = ScreenOf(shelf->slots[0]->transform->Position());
    EXPECT_NEAR(HandAt().x, place.x + c.x, 0.01f);
    EXPECT_NEAR(HandAt().y, place.y + c.y, 0.01f);
}

INSTANTIATE_TEST_SUITE_P(Screens, TutorialOffsetTest,
                         ::testing::Values(OffsetCase{"Reference", 1080, 1920, 100, -50},
                                           OffsetCase{"HalfSize", 540, 960, 50, -25},
                                           OffsetCase{"Tall", 1080, 2400, 100, -62.5f},
                                           OffsetCase{"Wide", 1440, 1920, 133.333f, -50}),
                         [](const auto& info) { return info.param.name; });

// The screen turns during the tutorial: the hand's next pass shows the shelf box where the new
// framing put it, with the offset of the new screen.
TEST_F(TutorialTest, AfterTheScreenTurnsTheHandsNextPassShowsTheShelfBoxAnew)
{
    StartTutorial();
    Seconds(1.0f);
    engine::Screen::SetSize(1920, 1080);
    Seconds(3.5f); // 4.5 s: standing at the shelf on the next pass
    engine::Vector3 place = ScreenOf(shelf->slots[0]->transform->Position());
    EXPECT_NEAR(HandAt().x, place.x + 100 * 1920.0f / 1080, 0.01f);
    // Near the bottom of the wide screen the hand shows the box a little higher up, so that the
    // whole hand stays on the screen.
    EXPECT_GE(HandAt().y, place.y - 50 * 1080.0f / 1920 - 0.01f);
    EXPECT_GE(Hand()->Rect()->WorldRect().y, -0.5f) << "the hand stays on the screen";
}

// On a landscape screen the hand at the shelf stays whole on the screen.
TEST_F(TutorialTest, OnALandscapeScreenTheHandAtTheShelfStaysOnTheScreen)
{
    engine::Screen::SetSize(1280, 720);
    StartTutorial();
    Seconds(0.7f); // standing at the first shelf place
    engine::Rect r = Hand()->Rect()->WorldRect();
    EXPECT_GE(r.y, -0.5f);
    EXPECT_LE(r.y + r.height, 720.5f);
    engine::Vector3 place = ScreenOf(shelf->slots[0]->transform->Position());
    EXPECT_NEAR(HandAt().x, place.x + tutorial->Offset().x, 0.01f);
    // The fingertip is on the shelf place, though the landscape canvas draws the hand smaller.
    engine::Vector2 tip = UiSprites::HandTip();
    EXPECT_NEAR(r.x + tip.x * r.width, place.x, 1.0f);
}

// Trigger 2 while step one's hand is half-way: step one stops at once and its move tween dies
// before step two moves the hand; step two then shows the first shelf box and a free slot next
// to the board's box (one of a good no shelf box carries, so no hop is there to show).
TEST_F(TutorialTest, StepTwoTakesOverFromAHandHalfWay)
{
    StartTutorial();
    level->scriptedBoard = {{7, {"Water"}}};
    Seconds(2.5f);
    ASSERT_TRUE(HandMoving());
    const engine::Vector2 halfWay = HandAt();

    tutorial->SetTrigger(2);
    EXPECT_FALSE(HandMoving());
    EXPECT_EQ(Sprite(), kRest);
    Frames(1);
    EXPECT_EQ(HandAt(), halfWay);

    // The tutorial board's one box stands at (2, 1); the board's pick is the free slot below it.
    ASSERT_EQ(tutorial->StepTwoTarget(), At(3, 1));
    Seconds(0.6f);
    Box* first = shelf->GetShelfBox();
    ASSERT_NE(first, nullptr);
    EXPECT_LT(Distance(HandAt(), ShowsBox(first)), 0.01f);
    Seconds(1.0f); // pressing, heading for (3, 1) and not for step one's (1, 1)
    EXPECT_EQ(Sprite(), kPress);
    Seconds(1.8f);
    EXPECT_LT(Distance(HandAt(), ShowsSlot(At(3, 1))), 1.0f);
    EXPECT_GT(Distance(HandAt(), ShowsSlot(At(1, 1))), 50.0f);
}

// While the game is paused the move and the game-time rest halt; the real-time waits go on, so
// a pass already under way reaches its loop check and then waits for the game to go on.
TEST_F(TutorialTest, PauseHaltsTheHandAtItsRest)
{
    StartTutorial();
    Seconds(2.0f);
    ASSERT_TRUE(HandMoving());
    level->Pause();
    const engine::Vector2 paused = HandAt();
    Seconds(1.0f);
    EXPECT_EQ(HandAt(), paused) << "the move tween runs on game time";
    EXPECT_EQ(Sprite(), kPress);
    Seconds(2.0f); // the pass's real-time waits are over: the loop check let go of the hand
    EXPECT_EQ(Sprite(), kRest);
    EXPECT_FALSE(HandMoving());
    EXPECT_EQ(HandAt(), paused);
    Seconds(3.0f);
    EXPECT_EQ(HandAt(), paused) << "the rest between passes runs on game time";

    level->Resume();
    Seconds(0.6f);
    EXPECT_LT(Distance(HandAt(), ShowsPlace(0)), 0.01f);
}

// The end: stored as done (committed at once), the hand and the overlay hidden, the loop gone by
// its next check, and nothing raised afterwards changes anything.
TEST_F(TutorialTest, TheLastTriggerStoresTheTutorialAsDoneAndHidesTheHand)
{
    StartTutorial();
    Seconds(2.0f);
    ASSERT_EQ(StoredTutorial(), 1);
    ASSERT_TRUE(ui->IsTutorialShown());
    tutorial->SetTrigger(Tutorial::kDone);
    EXPECT_EQ(StoredTutorial(), 0);
    EXPECT_FALSE(gm->playTutorial);
    EXPECT_FALSE(Hand()->gameObject->ActiveSelf());
    EXPECT_FALSE(ui->IsTutorialShown());
    EXPECT_EQ(CountCalls(ui, "HideTutorial"), 1);
    EXPECT_TRUE(tutorial->IsSequenceRunning()) << "the pass under way ends at its own check";
    Seconds(2.0f);
    EXPECT_FALSE(tutorial->IsSequenceRunning());

    log->Clear();
    tutorial->SetTrigger(2);
    tutorial->SetTrigger(Tutorial::kDone);
    Seconds(1.0f);
    EXPECT_TRUE(TriggerLines().empty());
    EXPECT_FALSE(tutorial->IsSequenceRunning());
    EXPECT_EQ(CountCalls(ui, "HideTutorial"), 1);
}

// Step one without a board to point at (its grid gone) still loops, standing at the shelf.
TEST_F(TutorialTest, StepOneWithoutABoardStandsAtTheShelf)
{
    StartTutorial();
    Frames(1);
    ASSERT_NE(Grid::Instance(), nullptr);
    engine::Destroy(Grid::Instance()->gameObject);
    Frames(1);
    ASSERT_EQ(Grid::Instance(), nullptr);
    Seconds(4.3f);
    EXPECT_TRUE(tutorial->IsSequenceRunning());
    EXPECT_LT(Distance(HandAt(), ShowsPlace(0)), 0.01f);
    EXPECT_FALSE(HandMoving());
    EXPECT_TRUE(log->ErrorLines().empty());
}

} // namespace

// Each step has its one line in the banner, kept by key so that it follows the language.
TEST_F(TutorialTest, TheBannerSaysEachStepsLine)
{
    StartTutorial();
    Frames(2);
    ASSERT_TRUE(tutorial->hint);
    engine::Text* banner = tutorial->hint->TextLabel();
    EXPECT_EQ(banner->text, engine::Localization::Main().Translate("tutorial_drag"));
    const std::vector<std::string> keys = {"tutorial_hop", "tutorial_match", "tutorial_goal", "tutorial_clock"};
    for (size_t i = 0; i < keys.size(); ++i) {
        tutorial->SetTrigger(static_cast<int>(i) + 2);
        Frames(1);
        EXPECT_EQ(banner->text, engine::Localization::Main().Translate(keys[i]));
        EXPECT_NE(banner->text, keys[i]) << "translated";
        EXPECT_EQ(tutorial->hint->localizedKey, keys[i]) << "and keeps it when the language changes";
    }
}

class TutorialSceneTest : public LevelSceneTest {};

TEST_F(TutorialSceneTest, TheHandHasAPressedPictureOfItsOwn)
{
    Start(nullptr, -1, true);
    Tutorial* tutorial = Tutorial::Instance();
    ASSERT_NE(tutorial, nullptr);
    ASSERT_EQ(tutorial->handSprites.size(), 2u);
    EXPECT_NE(tutorial->handSprites[0], tutorial->handSprites[1]);
    for (const std::string& sprite : tutorial->handSprites) {
        EXPECT_TRUE(UiSprites::Has(sprite)) << sprite;
    }
}
