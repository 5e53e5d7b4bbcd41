// The tutorial on real boards: where step two points, whether the scene carries a tutorial at all,
// the hand on its canvas, and the whole tutorial level played by following the hand.
#include <gtest/gtest.h>
#include <optional>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "TutorialFixture.h"

#include "engine/core/Engine.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"

#include "game/Art/UiSprites.h"
#include "game/Tutorial/TutorialLayout.h"

namespace {

// A record played as the tutorial level: a 3 × 4 board of these letters and slot levels.
std::string TutorialRecord(const std::string& slots, const std::vector<int>& levels)
{
    std::string list;
    for (size_t i = 0; i < levels.size(); ++i) {
        list += (i ? "," : "") + std::to_string(levels[i]);
    }
    return R"({"level": -1, "gridSize": "Grid_3x4", "gridSlots": ")" + slots + R"(", "gridSlotLevel": [)" + list +
           R"(], "subLevels": [{"time": 300, "goals": [{"itemID": "Cola", "count": 1}]}],
              "itemsTypesInLevel": ["Drink"], "maxItemsInLevel": 2})";
}

std::vector<int> Plain()
{
    return std::vector<int>(12, -1);
}

std::vector<int> HoleAt(int index)
{
    std::vector<int> levels = Plain();
    levels[static_cast<size_t>(index)] = -2;
    return levels;
}

// Step two's slot on a board as it stands: null means no slot is free.
struct TargetCase {
    std::string name;
    std::string slots;
    std::vector<int> levels;
    std::optional<std::pair<int, int>> target;
};

inline void PrintTo(const TargetCase& c, std::ostream* os)
{
    *os << c.name;
}

class TutorialTargetTest : public TutorialTest, public ::testing::WithParamInterface<TargetCase> {};

TEST_P(TutorialTargetTest, StepTwoPointsAtASlotThatTakesTheBox)
{
    const TargetCase& c = GetParam();
    StartTutorial(Record(TutorialRecord(c.slots, c.levels)));
    // Boxes of a good no shelf box carries: no drop makes a hop, so the slot is the fallback's.
    for (int i = 0; i < 12; ++i) {
        level->scriptedBoard[i] = {"Water"};
    }
    Frames(2);
    tutorial->SetTrigger(2);
    if (!c.target) {
        EXPECT_EQ(tutorial->StepTwoTarget(), nullptr);
    } else {
        ASSERT_NE(tutorial->StepTwoTarget(), nullptr);
        EXPECT_EQ(tutorial->StepTwoTarget(), At(c.target->first, c.target->second))
            << "got (" << tutorial->StepTwoTarget()->row << ", " << tutorial->StepTwoTarget()->col << ")";
    }
    // Whatever it found, the loop runs on: the hand stands at the first shelf box, and moves
    // only when there is somewhere to go.
    Seconds(1.2f);
    EXPECT_LT(Distance(HandAt(), ShowsBox(shelf->GetShelfBox())), 1.0f);
    EXPECT_FALSE(HandMoving());
    Seconds(0.5f);
    EXPECT_EQ(HandMoving(), c.target.has_value());
    EXPECT_TRUE(tutorial->IsSequenceRunning());
    EXPECT_TRUE(log->ErrorLines().empty());
}

INSTANTIATE_TEST_SUITE_P(Boards, TutorialTargetTest,
                         ::testing::Values(
                             // The board's own pick: the free slot below its first box.
                             TargetCase{"BelowTheFirstBox", "EEE EEE EDE EEE", Plain(), std::make_pair(3, 1)},
                             // The first box stands in the last row: the board probes the slot above it.
                             TargetCase{"AboveABoxInTheLastRow", "EEE EEE EEE EDE", Plain(), std::make_pair(2, 1)},
                             // The board's probe is taken by a second box, so its pick is the first box's own slot;
                             // the hand shows a free neighbour of that box instead.
                             TargetCase{"ProbeTakenByAnotherBox", "EEE EDE EDE EEE", Plain(), std::make_pair(0, 1)},
                             // The board's probe is a hole: nothing can be dropped there.
                             TargetCase{"ProbeIsAHole", "EEE EDE EEE EEE", HoleAt(7), std::make_pair(0, 1)},
                             // Every neighbour of the first box is taken; the second box has a free one.
                             TargetCase{"FirstBoxHemmedIn", "DDE DEE EEE EEE", Plain(), std::make_pair(1, 1)},
                             // No box of goods at all: any free slot, the first.
                             TargetCase{"NoBoxOfGoods", "EEE EEE EEE EEE", Plain(), std::make_pair(0, 0)},
                             TargetCase{"NothingFree", "DDD DDD DDD DDD", Plain(), std::nullopt}),
                         [](const auto& info) { return info.param.name; });

// The slot of step two is kept while it can take the box, and chosen again once it cannot.
TEST_F(TutorialTest, StepTwoChoosesAgainWhenItsSlotIsTaken)
{
    StartTutorial();
    // A box no shelf good hops to, so the slot is the fallback's.
    level->scriptedBoard = {{7, {"Water"}}};
    Frames(2);
    tutorial->SetTrigger(2);
    ASSERT_EQ(tutorial->StepTwoTarget(), At(3, 1));
    Seconds(4.0f);
    EXPECT_EQ(tutorial->StepTwoTarget(), At(3, 1));

    // Taken half-way through the second pass: its move, a second later, heads elsewhere.
    At(3, 1)->currentBoxType = BoxType::Indestructible;
    Seconds(3.2f);
    Slot* now = tutorial->StepTwoTarget();
    ASSERT_NE(now, nullptr);
    EXPECT_EQ(now, At(1, 1)) << "a free neighbour of the box at (2, 1)";
    EXPECT_LT(Distance(HandAt(), ShowsSlot(now)), 1.0f);
}

// After a first drop that packs nothing, the first box of goods is the dropped one at (1, 1)
// and the board's probe below it holds the level's own box: step two shows the free slot above.
TEST_F(TutorialTest, StepTwoAfterAFirstDropThatPacksNothing)
{
    Start(nullptr, -1, true);
    level->scriptedBoard = {{7, {"Water"}}};
    tutorial = Tutorial::Instance();
    ASSERT_TRUE(UntilReady());
    Box* first = shelf->BoxAt(0);
    ASSERT_EQ(Goods(first), (std::vector<std::string>{"Cola", "Cola", "Empty"}));
    Place(first, At(1, 1));
    Seconds(1.5f);
    ASSERT_EQ(tutorial->lastTriggerId, 2);
    EXPECT_EQ(At(1, 1)->currentBoxType, BoxType::Default);
    EXPECT_EQ(tutorial->StepTwoTarget(), At(0, 1));
}

// Outside the tutorial the scene's tutorial stays asleep: no trigger, no hand, and the shelf
// fills as usual.
TEST_F(TutorialTest, NoTutorialOnceItIsDone)
{
    Start(nullptr, 1, false);
    Seconds(4.0f);
    EXPECT_EQ(Tutorial::Instance(), nullptr);
    EXPECT_TRUE(TriggerLines().empty());
    engine::GameObject* hand = engine::GameObject::Find("Hand");
    EXPECT_TRUE(hand == nullptr || !hand->ActiveInHierarchy());
    EXPECT_EQ(shelf->ShelfBoxes().size(), 3u);
}

// The hand is a picture on a canvas of its own: it lets presses through to the box beneath it,
// and its fingertip touches the point it shows.
TEST_F(TutorialTest, HandSitsOnItsOwnCanvasWithTheFingertipOnThePoint)
{
    StartTutorial();
    ASSERT_NE(tutorial->transform->Parent(), nullptr);
    auto* canvas = tutorial->transform->Parent()->gameObject->GetComponent<engine::Canvas>();
    ASSERT_NE(canvas, nullptr);
    EXPECT_EQ(canvas->sortingOrder, TutorialLayout::kSortingOrder);
    EXPECT_EQ(Hand()->transform->Parent(), tutorial->transform);
    EXPECT_FALSE(Hand()->raycastTarget);
    Seconds(0.7f);

    engine::Rect rect = Hand()->Rect()->WorldRect();
    engine::Vector2 tip = UiSprites::HandTip();
    engine::Vector2 fingertip{rect.x + tip.x * rect.width, rect.y + tip.y * rect.height};
    engine::Vector3 place = ScreenOf(shelf->slots[0]->transform->Position());
    EXPECT_LT(Distance(fingertip, {place.x, place.y}), 1.0f);
}

// The tutorial level played by following the hand: press the box it starts from, drop on the
// slot it ends at. The first drop never packs; each step's line shows in turn; following the
// hand wins both stages and ends the tutorial; the next level is level 1, without a tutorial.
class TutorialPlayTest : public TutorialTest, public ::testing::WithParamInterface<uint64_t> {
protected:
    // Waits for a pass of the hand that shows a drop, passing over those that point at the HUD,
    // and reads it. False when none is seen within a few passes.
    bool ReadDrop(Box*& box, Slot*& slot)
    {
        for (int pass = 0; pass < 4; ++pass) {
            if (ReadGesture(box, slot)) {
                return true;
            }
        }
        return false;
    }

    // Waits for a pass of the hand and reads its gesture: the box nearest to where it pressed
    // and the slot nearest to where it let go. False when no pass is seen within 10 s, or the
    // pass showed no drop.
    bool ReadGesture(Box*& box, Slot*& slot)
    {
        auto waitFor = [&](const char* sprite, engine::Vector2& lastBefore) {
            for (int i = 0; i < 600; ++i) {
                if (Sprite() == sprite) {
                    return true;
                }
                lastBefore = HandAt();
                Frames(1);
            }
            return false;
        };
        engine::Vector2 at;
        if (!waitFor(kRest, at)) {
            return false;
        }
        engine::Vector2 pressedAt;
        if (!waitFor(kPress, pressedAt)) {
            return false;
        }
        engine::Vector2 letGo;
        if (!waitFor(kRest, letGo)) {
            return false;
        }
        letGo = HandAt();
        box = nullptr;
        for (const auto& candidate : shelf->ShelfBoxes()) {
            if (candidate &&
                (!box || Distance(ShowsBox(candidate.Get()), pressedAt) < Distance(ShowsBox(box), pressedAt))) {
                box = candidate.Get();
            }
        }
        slot = nullptr;
        for (const auto& candidate : Board()->slots) {
            if (!slot || Distance(ShowsSlot(candidate.Get()), letGo) < Distance(ShowsSlot(slot), letGo)) {
                slot = candidate.Get();
            }
        }
        return box && slot && Distance(ShowsBox(box), pressedAt) < 1.0f && Distance(ShowsSlot(slot), letGo) < 1.0f;
    }
};

TEST_P(TutorialPlayTest, FollowingTheHandTeachesEachStepAndEndsTheTutorial)
{
    engine::Random::InitState(GetParam());
    StartTutorial();
    ASSERT_TRUE(UntilReady());
    int moves = 0;
    while (!level->Outcome() && moves < 6) {
        Box* box = nullptr;
        Slot* slot = nullptr;
        ASSERT_TRUE(ReadDrop(box, slot)) << "move " << moves;
        ASSERT_EQ(slot->currentBoxType, BoxType::Empty) << "the hand shows a taken slot";
        ASSERT_TRUE(UntilReady());
        DragToSlot(box, slot);
        ++moves;
        EXPECT_EQ(slot->DefaultBox.Get(), box) << "the drop the hand showed was refused";
        // The box lands (0.3 s) and matches; the hand then shows the next step.
        Seconds(1.0f);
        if (moves == 1) {
            EXPECT_EQ(level->GetCurrentGoals().at(0).count, 1) << "the first drop packed";
            EXPECT_EQ(tutorial->lastTriggerId, Tutorial::kHop);
        }
    }
    ASSERT_EQ(level->Outcome(), std::optional<bool>(true)) << "after " << moves << " moves";
    EXPECT_EQ(moves, 4) << "a drop for each of the first three steps and one in the second stage";
    std::vector<std::string> hints;
    for (const std::string& line : log->DebugLines()) {
        if (line.rfind("Tutorial hint: ", 0) == 0) {
            hints.push_back(line.substr(15));
        }
    }
    EXPECT_EQ(hints, tutorial->hintKeys) << "every step's line, in turn";
    EXPECT_EQ(TriggerLines().back(), "Triggered: 6");
    EXPECT_EQ(StoredTutorial(), 0);
    EXPECT_FALSE(gm->playTutorial);
    EXPECT_FALSE(Hand()->gameObject->ActiveSelf());

    // The win screen, whose button is Next, appears 2.5 s after the last pack and commits the win.
    Seconds(2.0f);
    level->LoadNextLevel();
    Frames(1);
    Bind();
    EXPECT_EQ(level->currentLevel, 1);
    EXPECT_EQ(Tutorial::Instance(), nullptr);
    auto committed = store->CommittedValues();
    EXPECT_EQ(std::get<int>(committed.at(StoreKeys::kCurrentLevel)), 1);
    EXPECT_EQ(StoredTutorial(), 0);
}

INSTANTIATE_TEST_SUITE_P(Seeds, TutorialPlayTest, ::testing::Range<uint64_t>(1, 31));

} // namespace

// Played again from the pause panel: the tutorial comes back with its first step, the stored
// progress is never touched, and its win goes on at the player's own level.
TEST_F(TutorialTest, AReplayFromThePausePanelKeepsTheProgress)
{
    Start(nullptr, 7, false);
    ASSERT_TRUE(UntilReady());
    ui->pauseScreen->SetActive(true);
    engine::Transform* button = ui->pauseScreen->transform->Find("Panel/TutorialButton");
    ASSERT_NE(button, nullptr);
    button->gameObject->GetComponent<engine::Button>()->Click();
    Frames(2);
    Bind();
    tutorial = Tutorial::Instance();
    ASSERT_NE(tutorial, nullptr);
    EXPECT_EQ(level->currentLevel, -1);
    EXPECT_EQ(tutorial->lastTriggerId, Tutorial::kDrop);
    ASSERT_TRUE(UntilReady());

    Place(shelf->BoxAt(0), At(1, 1));
    Seconds(1);
    Place(shelf->BoxAt(1), At(2, 0));
    Seconds(1);
    Place(shelf->BoxAt(2), At(0, 1));
    Seconds(5);
    ASSERT_TRUE(UntilReady());
    Box* milk = nullptr;
    for (int i = 0; i < 3; ++i) {
        if (shelf->BoxAt(i) && Goods(shelf->BoxAt(i))[0] == "Milk") {
            milk = shelf->BoxAt(i);
        }
    }
    ASSERT_NE(milk, nullptr);
    Place(milk, At(3, 0));
    Seconds(4);
    ASSERT_EQ(level->Outcome(), std::optional<bool>(true));
    EXPECT_EQ(std::get<int>(store->CommittedValues().at(StoreKeys::kCurrentLevel)), 7);

    level->LoadNextLevel();
    Frames(1);
    Bind();
    EXPECT_EQ(level->currentLevel, 7) << "back at the player's own level";
    EXPECT_EQ(std::get<int>(store->CommittedValues().at(StoreKeys::kCurrentLevel)), 7);
    EXPECT_EQ(StoredTutorial(), 0);
}
