// Moving shelf boxes onto the board with the pointer: drag and drop, tap and tap, snap-backs, the
// slot highlight, and the times when input is off.
#include <cmath>

#include "LevelSceneFixture.h"

#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"

#include "game/Audio/AudioManager.h"

// Sets up a known board and shelf and plays the pointer against them frame by frame. The helpers
// take world positions and turn them into screen points, as the simulated pointer works in pixels.
// The tests read the outcome from the slot, the shelf and the box's DragAndDrop, which must agree
// on who holds the box.
class DragAndDropTest : public LevelSceneTest {
protected:
    // A 3x4 board with a box [Cola, Cola] on slot (1, 0) and a shelf of [Cola], [Water, Water], [Milk].
    void StartLevel()
    {
        Start(Record(R"({"level": 7, "gridSize": "Grid_3x4", "gridSlots": "EEE DEE EEE EEE",
            "gridSlotLevel": [-1,-1,-1,-1,-1,-1,-1,-1,-1,-1,-1,-1],
            "subLevels": [{"time": 300, "goals": [{"itemID": "Cola", "count": 5}]}],
            "itemsTypesInLevel": ["Drink"], "maxItemsInLevel": 4})"));
        // Slots are numbered row by row, so with 3 columns index 3 is row 1, column 0, the D of
        // the gridSlots text. Both scripts must be in place before UntilReady runs the frames in
        // which the level gets ready.
        level->scriptedBoard[3] = {"Cola", "Cola"};
        shelf->scriptedFills = {{{"Cola"}, {"Water", "Water"}, {"Milk"}}};
        // An ASSERT in a helper ends the helper, not the test that called it; after a failure here
        // the test goes on with a level that is not ready.
        ASSERT_TRUE(UntilReady());
    }

    // Null once the box has left its place; the remaining boxes do not move up to fill it.
    Box* Place(int i) const { return shelf->BoxAt(i); }
    DragAndDrop* Drag(Box* box) const { return box->GetComponent<DragAndDrop>(); }

    // On its shelf anchor, not lifted.
    void ExpectOnShelf(Box* box, int place)
    {
        EXPECT_EQ(shelf->BoxAt(place), box);
        EXPECT_EQ(box->transform->Parent(), shelf->slots[static_cast<size_t>(place)]->transform);
        engine::Vector3 local = box->transform->LocalPosition();
        EXPECT_NEAR(local.x, 0, 1e-4f);
        EXPECT_NEAR(local.y, 0, 1e-4f);
        EXPECT_NEAR(local.z, 0, 1e-4f);
    }

    // Aims at the height where a lifted box travels, not at the slot's surface, so that the
    // pointer matches the box in the air.
    engine::Vector3 Above(Slot* slot) const
    {
        return slot->transform->Position() + engine::Vector3(0, DragAndDrop::constantDragY, 0);
    }

    // Press on the box and wait for the lift.
    void Press(Box* box)
    {
        engine::Vector3 p = ScreenOf(box->transform->Position());
        engine::InputSimulator::PointerDown(p.x, p.y);
        Frames(7);
    }
    // Walks from the present pointer position in equal steps, one per frame, and ends on the
    // target: 4 frames give 1/4, 2/4, 3/4 and 1. Fewer frames make a faster swing. The cast keeps
    // k / frames from being an integer division, which would give 0 until the last step.
    void MoveTo(engine::Vector3 world, int frames = 4)
    {
        engine::Vector3 from = engine::Input::MousePosition();
        engine::Vector3 to = ScreenOf(world);
        for (int k = 1; k <= frames; ++k) {
            float t = static_cast<float>(k) / frames;
            engine::InputSimulator::PointerMove(from.x + (to.x - from.x) * t, from.y + (to.y - from.y) * t);
            Frames(1);
        }
    }
};

TEST_F(DragAndDropTest, DropOnAFreeSlotHandsTheBoxOverAndTheShelfForgetsIt)
{
    StartLevel();
    engine::Ref<Box> box = Place(0);
    log->Clear();
    DragToSlot(box.Get(), At(2, 1));
    EXPECT_EQ(At(2, 1)->currentBoxType, BoxType::Default);
    EXPECT_EQ(At(2, 1)->DefaultBox.Get(), box.Get());
    EXPECT_EQ(box->transform->Parent(), At(2, 1)->transform);
    EXPECT_TRUE(log->HasDebug("Drag And Drop Box"));
    EXPECT_EQ(shelf->BoxAt(0), nullptr);
    EXPECT_EQ(shelf->ShelfBoxes().size(), 2u);
    Frames(1);
    EXPECT_EQ(box->GetComponent<DragAndDrop>(), nullptr) << "a box on the board is never dragged again";
}

TEST_F(DragAndDropTest, DropNextToAPairPacksItAndCountsTheGoal)
{
    StartLevel();
    DragToSlot(Place(0), At(1, 1));
    Seconds(1.5f);
    // The single Cola joins the two on slot (1, 0), and the three make one pack. The goal counts
    // packs, not goods, so 5 becomes 4.
    EXPECT_EQ(level->currentGoal[0].count, 4);
    EXPECT_EQ(At(1, 0)->currentBoxType, BoxType::Empty) << "the packed box freed its slot";
}

struct SnapBackCase {
    const char* name;
    bool occupied; // over the slot holding a box, else over no slot at all
};

// GoogleTest finds this overload by the type of the parameter and prints the name; without it the
// raw bytes of the struct would appear in the output.
inline void PrintTo(const SnapBackCase& c, std::ostream* os)
{
    *os << c.name;
}

class DragSnapBackTest : public DragAndDropTest, public ::testing::WithParamInterface<SnapBackCase> {};

TEST_P(DragSnapBackTest, ReleaseWhereNoFreeSlotIsSendsTheBoxBack)
{
    StartLevel();
    Box* box = Place(1);
    engine::Vector3 target = GetParam().occupied ? Above(At(1, 0)) : engine::Vector3(6, 0.55f, -1);
    DragTo(box, target);
    ExpectOnShelf(box, 1);
    EXPECT_FALSE(Drag(box)->IsSelected());
    EXPECT_FALSE(Drag(box)->IsLifted());
    EXPECT_EQ(At(1, 0)->DefaultBox->items[0]->ID, "Cola") << "the box standing there is untouched";
    EXPECT_EQ(shelf->ShelfBoxes().size(), 3u);
}

// The last argument names the cases. GoogleTest accepts only letters, digits and underscores
// there, and each name once, so the case names have no spaces.
INSTANTIATE_TEST_SUITE_P(Cases, DragSnapBackTest,
                         ::testing::Values(SnapBackCase{"OverAnOccupiedSlot", true},
                                           SnapBackCase{"OverNothing", false}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(DragAndDropTest, MissedDropSoundsShakesAndStandsUprightAndStillSoonAfter)
{
    StartLevel();
    AudioManager* audio = AudioManager::Instance();
    ASSERT_NE(audio, nullptr);
    int misses = audio->CountPlayed(audio->boxMiss);
    Box* box = Place(1);
    // A quick sideways swing tips the box hard before it is let go over the taken slot.
    Press(box);
    MoveTo(Above(At(2, 2)), 2);
    MoveTo(Above(At(1, 0)), 2);
    engine::InputSimulator::PointerUp();
    Frames(1);
    EXPECT_EQ(audio->CountPlayed(audio->boxMiss), misses + 1) << "a miss is heard";
    Frames(3);
    EXPECT_GT(std::fabs(box->transform->LocalPosition().x), 1e-3f) << "and the box shakes on its place";

    Seconds(0.3f);
    ExpectOnShelf(box, 1);
    EXPECT_LT(Shelf::TiltDegrees(box), 1.0f);
    // Being upright at one moment is not enough: spin left over from the swing would tip the box
    // again after the snap-back.
    EXPECT_LT(box->GetComponent<engine::Rigidbody>()->AngularVelocity().Length(), 0.05f) << "and it is still";
}

TEST_F(DragAndDropTest, QuickTapIsNoMiss)
{
    StartLevel();
    AudioManager* audio = AudioManager::Instance();
    int misses = audio->CountPlayed(audio->boxMiss);
    Tap(ScreenOf(Place(0)->transform->Position()));
    Frames(6);
    EXPECT_EQ(audio->CountPlayed(audio->boxMiss), misses);
}

TEST_F(DragAndDropTest, OnlyAFreeSlotUnderTheBoxIsHighlighted)
{
    StartLevel();
    Box* box = Place(2);
    Press(box);
    MoveTo(Above(At(2, 0)));
    EXPECT_TRUE(At(2, 0)->isHighlighted);
    EXPECT_EQ(Drag(box)->lastSlot.Get(), At(2, 0));

    MoveTo(Above(At(1, 0)));
    EXPECT_FALSE(At(2, 0)->isHighlighted);
    EXPECT_FALSE(At(1, 0)->isHighlighted) << "a slot holding a box is never highlighted";
    // lastSlot keeps the last free slot passed even when the box now hovers over a taken one, so
    // by itself it does not say where a release would land; the highlight is off there, and a
    // release sends the box back.
    EXPECT_EQ(Drag(box)->lastSlot.Get(), At(2, 0));

    MoveTo(Above(At(0, 1)));
    EXPECT_TRUE(At(0, 1)->isHighlighted);
    EXPECT_EQ(Drag(box)->lastSlot.Get(), At(0, 1));
    engine::InputSimulator::PointerUp();
    Frames(1);
    EXPECT_EQ(At(0, 1)->DefaultBox.Get(), box);
    EXPECT_FALSE(At(0, 1)->isHighlighted);
}

TEST_F(DragAndDropTest, TapTheBoxThenTapAFreeSlot)
{
    StartLevel();
    Box* box = Place(0);
    Tap(ScreenOf(box->transform->Position()));
    Frames(6);
    EXPECT_TRUE(Drag(box)->IsSelected());
    EXPECT_TRUE(Drag(box)->IsClickedSelected());
    EXPECT_NEAR(box->transform->Position().y, DragAndDrop::constantDragY, 1e-4f);
    EXPECT_EQ(shelf->BoxAt(0), box) << "a selected box waits on its place";

    Tap(ScreenOf(At(3, 2)->transform->Position()));
    EXPECT_EQ(At(3, 2)->DefaultBox.Get(), box);
    EXPECT_EQ(shelf->ShelfBoxes().size(), 2u);
}

struct TapMissCase {
    const char* name;
    bool occupiedSlot; // else an empty spot of the screen
};

inline void PrintTo(const TapMissCase& c, std::ostream* os)
{
    *os << c.name;
}

class DragTapMissTest : public DragAndDropTest, public ::testing::WithParamInterface<TapMissCase> {};

TEST_P(DragTapMissTest, SecondTapWithoutAFreeSlotSendsTheBoxBack)
{
    StartLevel();
    Box* box = Place(2);
    Tap(ScreenOf(box->transform->Position()));
    Frames(6);
    ASSERT_TRUE(Drag(box)->IsSelected());
    Tap(GetParam().occupiedSlot ? ScreenOf(At(1, 0)->transform->Position()) : engine::Vector3(40, 1880, 0));
    // A missed tap shakes the box, so its exact place can be checked only after the shake has
    // ended.
    Seconds(DragAndDrop::kMissShakeSeconds + 0.1f);
    ExpectOnShelf(box, 2);
    EXPECT_FALSE(Drag(box)->IsSelected());
}

INSTANTIATE_TEST_SUITE_P(Cases, DragTapMissTest,
                         ::testing::Values(TapMissCase{"OccupiedSlot", true}, TapMissCase{"EmptySpot", false}),
                         [](const auto& info) { return std::string(info.param.name); });

// Unselecting is not the same as sending back: the box stays in the air at drag height, with
// IsSelected false and IsLifted true, and the following tap on a free slot leaves that slot empty.
TEST_F(DragAndDropTest, SecondTapOnTheBoxUnselectsItWhereItIs)
{
    StartLevel();
    Box* box = Place(1);
    Tap(ScreenOf(box->transform->Position()));
    Frames(6);
    ASSERT_TRUE(Drag(box)->IsSelected());
    Tap(ScreenOf(box->transform->Position()));
    Frames(3);
    EXPECT_FALSE(Drag(box)->IsSelected());
    EXPECT_TRUE(Drag(box)->IsLifted()) << "its tilt control keeps running";
    EXPECT_NEAR(box->transform->Position().y, DragAndDrop::constantDragY, 1e-3f) << "it stays lifted";
    Tap(ScreenOf(At(2, 2)->transform->Position()));
    EXPECT_EQ(At(2, 2)->currentBoxType, BoxType::Empty) << "an unselected box ignores taps on slots";
}

TEST_F(DragAndDropTest, TheBoxIsAtThePointerOnlyWhereThePointerShowsIt)
{
    StartLevel();
    Box* box = Place(0);
    ASSERT_NE(box, nullptr);
    // Not pressed yet, so without a grab offset: the box is where the pointer shows it.
    engine::Vector3 p = ScreenOf(box->transform->Position());
    struct Case {
        float dx;
        bool at;
    } cases[] = {{0, true}, {40, false}};
    for (const Case& c : cases) {
        engine::InputSimulator::PointerMove(p.x + c.dx, p.y);
        Frames(1);
        EXPECT_EQ(Drag(box)->IsAtMousePosition(), c.at) << "pointer " << c.dx << " px off the box";
    }
}

TEST_F(DragAndDropTest, BoxesIgnoreInputWhileTheShelfSlidesIn)
{
    Start(EmptyBoard("Grid_3x4", 12, R"([{"itemID": "Cola", "count": 5}])"));
    Frames(1);
    Box* box = Place(0);
    ASSERT_NE(box, nullptr);
    // The test would show nothing if the shelf had already arrived, so this is asserted first. For
    // the same reason a single frame is run above instead of UntilReady.
    ASSERT_FALSE(Drag(box)->HasArrived());
    engine::Vector3 p = ScreenOf(box->transform->Position());
    engine::InputSimulator::PointerDown(p.x, p.y);
    Frames(3);
    EXPECT_FALSE(Drag(box)->IsSelected());
    EXPECT_NEAR(box->transform->LocalPosition().y, 0, 1e-4f) << "no lift";
    engine::InputSimulator::PointerUp();
    Frames(1);
    EXPECT_EQ(shelf->BoxAt(0), box);
}

TEST_F(DragAndDropTest, AimedBoostHoldsEveryBoxUntilItsUseEnds)
{
    StartLevel();
    level->onBoostSelect.Invoke();
    for (const auto& b : shelf->ShelfBoxes()) {
        EXPECT_FALSE(Drag(b.Get())->canDrag);
    }
    Box* box = Place(0);
    DragToSlot(box, At(2, 1));
    ExpectOnShelf(box, 0);
    EXPECT_EQ(At(2, 1)->currentBoxType, BoxType::Empty);

    level->onBoostDeselect.Invoke();
    DragToSlot(box, At(2, 1));
    EXPECT_EQ(At(2, 1)->DefaultBox.Get(), box);
}

TEST_F(DragAndDropTest, PausedGameSnapsSelectedBoxesBack)
{
    StartLevel();
    Box* box = Place(0);
    Tap(ScreenOf(box->transform->Position()));
    Frames(6);
    ASSERT_TRUE(Drag(box)->IsSelected());
    level->Pause();
    // One frame is enough here: a pause puts the box straight onto its anchor, without the wait
    // that a missed tap needs for its shake.
    Frames(1);
    ExpectOnShelf(box, 0);
    EXPECT_FALSE(Drag(box)->IsSelected());
    level->Resume();
}

TEST_F(DragAndDropTest, DisabledComponentLeavesEveryCallbackList)
{
    StartLevel();
    size_t rolled = shelf->OnShelfRolled.Count();
    size_t selects = level->onBoostSelect.Count();
    Box* box = Place(0);
    Drag(box)->SetEnabled(false);
    // Exactly one less: the other boxes keep their callbacks. The count in selects serves for
    // onBoostDeselect too, which relies on both lists being equally long.
    EXPECT_EQ(shelf->OnShelfRolled.Count(), rolled - 1);
    EXPECT_EQ(level->onBoostSelect.Count(), selects - 1);
    EXPECT_EQ(level->onBoostDeselect.Count(), selects - 1);
    Drag(box)->SetEnabled(true);
    // Enabling again must add the callback once; a double entry would give a count above rolled.
    EXPECT_EQ(shelf->OnShelfRolled.Count(), rolled);
}

TEST_F(DragAndDropTest, NormalizeAngleFoldsIntoPlusMinus180)
{
    struct Case {
        float in, out;
    };
    // Results lie above -180 and go up to 180: 180 stays, while 181 becomes 181 - 360 = -179. 725
    // needs two turns taken off, 725 - 720 = 5, so a single correction would not do.
    for (Case c : {Case{0, 0}, Case{90, 90}, Case{180, 180}, Case{181, -179}, Case{359, -1}, Case{-181, 179},
                   Case{725, 5}, Case{-725, -5}}) {
        EXPECT_FLOAT_EQ(DragAndDrop::NormalizeAngle(c.in), c.out) << c.in;
    }
}

struct BoardSizeCase {
    const char* size;
    int slots;
};

inline void PrintTo(const BoardSizeCase& c, std::ostream* os)
{
    *os << c.size;
}

class DragReachTest : public LevelSceneTest, public ::testing::WithParamInterface<BoardSizeCase> {};

// The camera frames every board so that a drag aimed at a slot lands in that slot.
TEST_P(DragReachTest, DragAimedAtASlotLandsInIt)
{
    const BoardSizeCase& c = GetParam();
    // The goal of 99 is set far above what filling the board should reach, so that packs made on
    // the way do not win the level before the last slot is tried.
    Start(EmptyBoard(c.size, c.slots, R"([{"itemID": "Cola", "count": 99}])", 900, R"(["Drink"])", 6));
    ASSERT_TRUE(UntilReady());
    for (int i = 0; i < c.slots; ++i) {
        Slot* slot = Board()->slots[static_cast<size_t>(i)].Get();
        // Asked again for every slot, because the shelf starts with three boxes and has to be
        // refilled on the way; front() on an empty list would be undefined.
        ASSERT_TRUE(UntilReady()) << "slot " << i;
        engine::Ref<Box> box = shelf->ShelfBoxes().front();
        DragToSlot(box.Get(), slot);
        EXPECT_EQ(slot->DefaultBox.Get(), box.Get()) << c.size << " slot " << i;
    }
}

// Every slot is on screen, and the camera ray through a slot's centre finds that slot.
TEST_P(DragReachTest, CameraSeesEverySlotAndTheShelf)
{
    const BoardSizeCase& c = GetParam();
    Start(EmptyBoard(c.size, c.slots, R"([{"itemID": "Cola", "count": 99}])"));
    ASSERT_TRUE(UntilReady());
    auto onScreen = [](engine::Vector3 world) {
        engine::Vector3 p = ScreenOf(world);
        // A z above 0 means in front of the camera; a point behind it can still project onto
        // coordinates inside the screen.
        return p.z > 0 && p.x >= 0 && p.x <= engine::Screen::width && p.y >= 0 && p.y <= engine::Screen::height;
    };
    for (const auto& slot : Board()->slots) {
        engine::Vector3 centre = slot->transform->Position();
        for (float dx : {-0.5f, 0.5f}) {
            for (float dz : {-0.5f, 0.5f}) {
                EXPECT_TRUE(onScreen(centre + engine::Vector3(dx, 0, dz))) << c.size << " slot " << slot->index;
            }
        }
        engine::RaycastHit hit;
        // The mask below limits the ray to the Platform layer, so a collider on another layer,
        // standing in between, cannot take the hit.
        engine::Ray ray = engine::Camera::Main()->ScreenPointToRay(ScreenOf(centre));
        ASSERT_TRUE(engine::Physics::Raycast(ray, hit, 1000, engine::LayerMask::GetMask({"Platform"})));
        EXPECT_EQ(hit.collider->gameObject, slot->gameObject) << c.size << " slot " << slot->index;
    }
    for (const auto& anchor : shelf->slots) {
        // The two points are opposite corners of an area one unit wide and 0.6 high over the
        // anchor.
        EXPECT_TRUE(onScreen(anchor->transform->Position() + engine::Vector3(-0.5f, 0, 0)));
        EXPECT_TRUE(onScreen(anchor->transform->Position() + engine::Vector3(0.5f, 0.6f, 0)));
    }
}

// The slot count has to be the product of the two numbers in the size name, as 4x6 gives 24,
// because the tests hand both to EmptyBoard and index the slots up to that count.
INSTANTIATE_TEST_SUITE_P(Sizes, DragReachTest,
                         ::testing::Values(BoardSizeCase{"Grid_3x4", 12}, BoardSizeCase{"Grid_3x5", 15},
                                           BoardSizeCase{"Grid_3x6", 18}, BoardSizeCase{"Grid_4x4", 16},
                                           BoardSizeCase{"Grid_4x5", 20}, BoardSizeCase{"Grid_4x6", 24}),
                         [](const auto& info) { return std::string(info.param.size); });
