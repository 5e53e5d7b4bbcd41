// The supply shelf: fills that slide in, the refill after the third box, rerolls, the debug
// box, the tutorial boxes and the drag switches.
#include <algorithm>

#include "LevelSceneFixture.h"
#include "LevelSet.h"

#include "engine/anim/Animator.h"
#include "engine/physics/Rigidbody.h"

#include "game/Audio/AudioManager.h"
#include "game/Board/BoardTemplates.h"

// Runs the shelf inside the real level scene. Two counters tell the stages of a fill apart: the
// slide sound marks its start and the rolled event its end, so a test can see that a fill has
// begun but not finished, or that no second one was started.
class ShelfTest : public LevelSceneTest {
protected:
    // The listener is added after the scene starts but before any frame has run, so the first fill
    // is counted as well.
    void StartLevel()
    {
        Start(EmptyBoard("Grid_3x4", 12, R"([{"itemID": "Cola", "count": 9}])"));
        shelf->OnShelfRolled.AddListener([this] { ++rolled; });
    }

    float PlatformLocalX() const { return shelf->moveShelf->transform->LocalPosition().x; }
    int Slides() const { return AudioManager::Instance()->CountPlayed(AudioManager::Instance()->shelfSlide); }

    // The list is a copy, so it keeps the boxes of that moment when the shelf changes later. A Ref
    // turns false once its box is destroyed, which the reroll tests rely on.
    std::vector<engine::Ref<Box>> Boxes() const { return shelf->ShelfBoxes(); }
    // Draggable here means that the box has arrived at its place. The canDrag switch, set by
    // EnableDrag and DisableDrag, is a separate condition.
    static bool Draggable(const Box* box) { return box->GetComponent<DragAndDrop>()->HasArrived(); }

    // A shelf box handed to a free slot, as a valid drop does.
    void Take(Box* box, int row, int col)
    {
        // The slot takes the box before the shelf lets go of it. The order matters for the third
        // box, because RemoveBox then refills the shelf before it returns.
        At(row, col)->DragAndDropBox(box, At(row, col)->transform->Position() + engine::Vector3(0, 0.55f, 0));
        shelf->RemoveBox(box);
    }

    int rolled = 0;
};

TEST_F(ShelfTest, FirstFillSlidesInFromTheRightAndThenTakesInput)
{
    StartLevel();
    Frames(1);
    ASSERT_EQ(Boxes().size(), 3u);
    for (int i = 0; i < 3; ++i) {
        Box* box = shelf->BoxAt(i);
        ASSERT_NE(box, nullptr);
        EXPECT_EQ(box->transform->Parent(), shelf->slots[static_cast<size_t>(i)]->transform);
        EXPECT_EQ(box->transform->LocalPosition(), engine::Vector3::Zero());
        EXPECT_FALSE(Draggable(box));
    }
    EXPECT_GT(PlatformLocalX(), 1.5f) << "the platform starts 2 units to the right";
    EXPECT_EQ(Slides(), 1);

    // With the frame above, 23 frames have run and the slide is still under way; after three more
    // it must be over. The end may therefore fall on any of the frames 24 to 26.
    Frames(22);
    EXPECT_EQ(rolled, 0);
    EXPECT_FALSE(Draggable(shelf->BoxAt(0)));
    Frames(3);
    EXPECT_EQ(rolled, 1);
    EXPECT_NEAR(PlatformLocalX(), 0, 1e-4f);
    for (const auto& box : Boxes()) {
        EXPECT_TRUE(Draggable(box.Get()));
        // An arrived box has its position frozen, so physics cannot push it off its place.
        EXPECT_TRUE(engine::HasConstraints(box->GetComponent<engine::Rigidbody>()->Constraints(),
                                           engine::RigidbodyConstraints::FreezePosition));
    }
    EXPECT_EQ(shelf->NumberOfEmptySlots(), 0);
}

TEST_F(ShelfTest, ThirdBoxTakenRefillsTheShelfInTheSameCall)
{
    StartLevel();
    ASSERT_TRUE(UntilReady());
    std::vector<engine::Ref<Box>> first = Boxes();
    Take(first[0].Get(), 1, 0);
    Take(first[1].Get(), 1, 1);
    EXPECT_EQ(Boxes().size(), 1u);
    EXPECT_EQ(Slides(), 1);
    Take(first[2].Get(), 1, 2);
    ASSERT_EQ(Boxes().size(), 3u) << "the refill happens inside the third RemoveBox";
    for (const auto& box : Boxes()) {
        // Comparing pointers shows that these are new boxes; new ones may well hold the same goods
        // as the old.
        EXPECT_TRUE(std::none_of(first.begin(), first.end(), [&](const auto& old) { return old.Get() == box.Get(); }));
        EXPECT_FALSE(Draggable(box.Get()));
    }
    EXPECT_EQ(Slides(), 2);
    EXPECT_TRUE(shelf->IsSliding());
    ASSERT_TRUE(UntilReady());
    EXPECT_EQ(rolled, 2);
}

TEST_F(ShelfTest, RerollThrowsTheBoxesAwayOnceEvenWhenAskedTwice)
{
    StartLevel();
    ASSERT_TRUE(UntilReady());
    std::vector<engine::Ref<Box>> old = Boxes();
    shelf->RoRollShelf();
    // The second request comes 0.2 seconds into the first reroll, while the old boxes are still
    // leaving. It must neither restart the movement nor queue another fill.
    Seconds(0.2f);
    shelf->RoRollShelf();
    EXPECT_LT(PlatformLocalX(), 0) << "the boxes leave on the left";
    // By 0.55 seconds in all, the old boxes are gone and the platform has jumped from the left
    // side to the right, with the new boxes on it.
    Seconds(0.35f);
    for (const auto& box : old) {
        EXPECT_FALSE(box) << "rerolled boxes are destroyed";
    }
    ASSERT_EQ(Boxes().size(), 3u);
    EXPECT_EQ(Slides(), 2) << "one refill, whose slide-in plays the only second sound";
    EXPECT_GT(PlatformLocalX(), 1) << "the new boxes come in from the right";
    ASSERT_TRUE(UntilReady());
    EXPECT_EQ(rolled, 2);
}

TEST_F(ShelfTest, BoxTakenDuringARerollStaysOnTheBoard)
{
    StartLevel();
    ASSERT_TRUE(UntilReady());
    engine::Ref<Box> taken = shelf->BoxAt(1);
    shelf->RoRollShelf();
    Frames(5);
    Take(taken.Get(), 2, 2);
    // The count is 4 although the shelf has three places, so it cannot be read as the number of
    // free places while a reroll runs. The fill that follows brings it back to 0.
    EXPECT_EQ(shelf->NumberOfEmptySlots(), 4);
    int slides = Slides();
    shelf->RoRollShelf();
    EXPECT_TRUE(shelf->IsRerolling()) << "the reroll under way is not started again";
    Seconds(0.6f);
    // A reroll may destroy only what is still on the shelf when the throw ends; this box belongs
    // to the board by then.
    EXPECT_TRUE(taken);
    EXPECT_EQ(At(2, 2)->DefaultBox.Get(), taken.Get());
    EXPECT_EQ(Boxes().size(), 3u);
    EXPECT_EQ(shelf->NumberOfEmptySlots(), 0);
    EXPECT_EQ(Slides(), slides + 1) << "one fill follows the reroll";
    EXPECT_FALSE(shelf->IsRerolling());
}

TEST_F(ShelfTest, DebugBoxTakesPlaceZeroOfEveryNormalFill)
{
    Start(EmptyBoard("Grid_3x4", 12, R"([{"itemID": "Cola", "count": 9}])"));
    // Set before the first frame, because the first fill happens in that frame. The bare template
    // holds no goods and so reads as three dashes, which tells it apart from the drawn boxes.
    shelf->DEBUG_Box = BoardTemplates::BoxTemplate();
    Frames(1);
    auto isDebug = [](const Box* box) { return Goods(box) == std::vector<std::string>{"-", "-", "-"}; };
    ASSERT_NE(shelf->BoxAt(0), nullptr);
    EXPECT_TRUE(isDebug(shelf->BoxAt(0)));
    EXPECT_FALSE(isDebug(shelf->BoxAt(1)));
    EXPECT_FALSE(isDebug(shelf->BoxAt(2)));
    ASSERT_TRUE(UntilReady());
    shelf->RoRollShelf();
    Seconds(0.6f);
    EXPECT_TRUE(isDebug(shelf->BoxAt(0)));
    EXPECT_FALSE(isDebug(shelf->BoxAt(1)));
}

TEST_F(ShelfTest, TutorialBoxesComeInTableOrderDuringStepOneAndShuffledOtherwise)
{
    const std::vector<std::vector<std::string>> table = {
        {"Cola", "Cola", "Empty"}, {"SmallPetBottle", "Cola", "Empty"}, {"SmallPetBottle", "Cola", "Cola"}};
    Start(nullptr, 0, true);
    // The debug box is set here as well, yet the places must match the table: a tutorial fill does
    // not use it.
    shelf->DEBUG_Box = BoardTemplates::BoxTemplate();
    // The tutorial's first frame comes before the shelf's, so the first fill already sees step one.
    Frames(1);
    ASSERT_EQ(Tutorial::Instance()->lastTriggerId, 1);
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(Goods(shelf->BoxAt(i)), table[static_cast<size_t>(i)]) << "place " << i;
    }

    Tutorial::Instance()->SetTrigger(2);
    bool shuffled = false;
    // The three boxes differ, so a fair shuffle still gives the table's order once in six draws.
    // Several seeds are tried until one gives another order, and fixed seeds keep the outcome the
    // same on each run. Every draw must still hold exactly the three boxes of the table.
    for (uint64_t seed = 1; seed <= 8 && !shuffled; ++seed) {
        engine::Random::InitState(seed);
        shelf->RoRollShelf();
        Seconds(0.6f);
        std::vector<std::vector<std::string>> order;
        for (int i = 0; i < 3; ++i) {
            order.push_back(Goods(shelf->BoxAt(i)));
        }
        EXPECT_TRUE(std::is_permutation(order.begin(), order.end(), table.begin()));
        shuffled = order != table;
    }
    EXPECT_TRUE(shuffled) << "after step one the tutorial boxes come in a drawn order";
}

TEST_F(ShelfTest, LevelWithoutGoodsFillsNothing)
{
    // No level has a record, so the level brings no goods into play.
    LevelSet none({});
    engine::Assets::SetRoot(none.Root());
    Start(nullptr, 42);
    shelf->OnShelfRolled.AddListener([this] { ++rolled; });
    Seconds(1);
    EXPECT_TRUE(log->HasDebug("No possible items"));
    // With nothing to draw from, the fill stops before it makes boxes, so there is no slide sound
    // and no rolled event either.
    EXPECT_TRUE(Boxes().empty());
    EXPECT_EQ(Slides(), 0);
    EXPECT_EQ(rolled, 0);
}

TEST_F(ShelfTest, DragSwitchesReachEveryShelfBox)
{
    StartLevel();
    ASSERT_TRUE(UntilReady());
    shelf->DisableDrag();
    for (const auto& box : Boxes()) {
        EXPECT_FALSE(box->GetComponent<DragAndDrop>()->canDrag);
    }
    shelf->EnableDrag();
    for (const auto& box : Boxes()) {
        EXPECT_TRUE(box->GetComponent<DragAndDrop>()->canDrag);
    }
    EXPECT_EQ(shelf->GetShelfBox(), Boxes().front().Get());
}

TEST_F(ShelfTest, AnimationSwitchesReachEveryShelfBox)
{
    StartLevel();
    ASSERT_TRUE(UntilReady());
    // Without this check the loops below would pass on an empty shelf without testing a single
    // box.
    ASSERT_FALSE(Boxes().empty());
    // Packed is played first, so the Idle check has to see a real change and cannot pass just
    // because boxes may start out idle.
    struct Case {
        void (Shelf::*play)();
        const char* state;
    } cases[] = {{&Shelf::PlayPackedAnimation, "Packed"}, {&Shelf::PlayIdleAnimation, "Idle"}};
    for (const Case& c : cases) {
        (shelf->*c.play)();
        for (const auto& box : Boxes()) {
            engine::Animator* animator = box->GetAnimator();
            ASSERT_NE(animator, nullptr);
            EXPECT_EQ(animator->CurrentStateName(), c.state);
        }
    }
}

TEST_F(ShelfTest, NoRerollStartsWhileBoxesSlideIn)
{
    StartLevel();
    Frames(2);
    ASSERT_TRUE(shelf->IsSliding());
    std::vector<engine::Ref<Box>> sliding = Boxes();
    // A request during the slide-in is dropped, not kept for later: once the shelf is ready, the
    // same boxes are there and the sound has played only once.
    shelf->RoRollShelf();
    EXPECT_FALSE(shelf->IsRerolling());
    ASSERT_TRUE(UntilReady());
    EXPECT_EQ(Boxes(), sliding) << "the boxes that slid in stay";
    EXPECT_EQ(Slides(), 1);
    EXPECT_NEAR(PlatformLocalX(), 0, 1e-3f);
}
