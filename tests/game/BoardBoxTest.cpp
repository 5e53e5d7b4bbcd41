// A box's own operations on goods, and the timings of the hop, the pack and the clear.
#include <functional>

#include "BoardFixture.h"

#include "engine/anim/AnimationClip.h"
#include "engine/anim/AnimationLibrary.h"
#include "engine/render/ParticleSystem.h"

#include "game/Art/BoxArt.h"

namespace {

// Two frames either way: a sequence may test its condition in the frame after the event.
constexpr float kSlack = 2.5f / 60;

// One box written as short names, place 0 first, with the good to look for and the count expected.
struct CountCase {
    std::string goods;
    char good;
    int count;
};

// Case names read as the case: "ABA_A_2" (goods, good, count).
void PrintTo(const CountCase& c, std::ostream* os)
{
    *os << c.goods << "_" << c.good << "_" << c.count;
}

class BoardCountTest : public BoardTest, public ::testing::WithParamInterface<CountCase> {};

TEST_P(BoardCountTest, CountsOneGood)
{
    const CountCase& c = GetParam();
    StartLevel();
    Box* box = NewBox(c.goods);
    EXPECT_EQ(box->GetCountOfSpecificItems(box, IdOf(c.good)), c.count) << c.goods << " for " << c.good;
}

INSTANTIATE_TEST_SUITE_P(Goods, BoardCountTest,
                         ::testing::Values(CountCase{"ABA", 'A', 2}, CountCase{"ABA", 'B', 1}, CountCase{"ABA", 'C', 0},
                                           CountCase{"AAA", 'A', 3}, CountCase{"BAA", 'A', 2}, CountCase{"AEE", 'E', 2},
                                           CountCase{"ABC", 'E', 0}),
                         [](const auto& info) { return ::testing::PrintToString(info.param); });

// The expected place is an index from 0, or -1 when the receiver has no place to offer.
struct PlaceCase {
    std::string goods;
    char good;
    int place;
};

void PrintTo(const PlaceCase& c, std::ostream* os)
{
    *os << c.goods << "_" << c.good << "_" << (c.place < 0 ? "none" : std::to_string(c.place));
}

class BoardFindSlotTest : public BoardTest, public ::testing::WithParamInterface<PlaceCase> {};

// Where a box can take a good: an empty place first, else a place of another good that is not a Block.
TEST_P(BoardFindSlotTest, FindsTheReceivingPlace)
{
    const PlaceCase& c = GetParam();
    StartLevel();
    Box* receiver = NewBox(c.goods);
    Box* giver = NewBox("A");
    EXPECT_EQ(giver->FindSlot(receiver, IdOf(c.good), giver), c.place) << c.goods << " for " << c.good;
}

INSTANTIATE_TEST_SUITE_P(Goods, BoardFindSlotTest,
                         ::testing::Values(PlaceCase{"AXA", 'A', -1}, PlaceCase{"BEA", 'A', 1},
                                           PlaceCase{"BCA", 'A', 0}, PlaceCase{"XBA", 'A', 1},
                                           PlaceCase{"AAA", 'A', -1}, PlaceCase{"ABE", 'E', 2}),
                         [](const auto& info) { return ::testing::PrintToString(info.param); });

// The number of swaps is measured by the boxMatch sounds, one for each good that moves.
struct FillCase {
    std::string before, after;
    int swaps;
};

void PrintTo(const FillCase& c, std::ostream* os)
{
    *os << c.before << "_to_" << c.after;
}

class BoardFillEmptySpaceTest : public BoardTest, public ::testing::WithParamInterface<FillCase> {};

TEST_P(BoardFillEmptySpaceTest, ClosesGapsTowardsPlaceZero)
{
    const FillCase& c = GetParam();
    StartLevel();
    Box* box = Put(1, 1, c.before);
    Frames(1);
    // Drops earlier sounds, so that the count below belongs to FillEmptySpace alone.
    audio->ClearPlayed();
    box->FillEmptySpace();
    EXPECT_EQ(Goods(box), c.after);
    EXPECT_EQ(audio->CountPlayed(audio->boxMatch), c.swaps);
    // Closing gaps never tests for a pack.
    EXPECT_FALSE(box->isPacked);
}

INSTANTIATE_TEST_SUITE_P(Goods, BoardFillEmptySpaceTest,
                         ::testing::Values(FillCase{"EAE", "AEE", 1}, FillCase{"EAB", "ABE", 2},
                                           FillCase{"EEA", "AEE", 1}, FillCase{"ABE", "ABE", 0},
                                           FillCase{"EEE", "EEE", 0}, FillCase{"AEB", "ABE", 1}),
                         [](const auto& info) { return ::testing::PrintToString(info.param); });

// One good moves between two neighbours at once, through the box's and the board's own operations.
struct MoveCase {
    const char* what;
    std::string box, other;
    int index;
    std::string boxAfter, otherAfter;
};

void PrintTo(const MoveCase& c, std::ostream* os)
{
    *os << c.what;
}

// Puts a case's two boxes side by side, runs `move` on them and checks both boxes' goods.
class BoardMoveTest : public BoardTest, public ::testing::WithParamInterface<MoveCase> {
protected:
    void CheckMove(const MoveCase& c, const std::function<void(Box*, Box*)>& move)
    {
        StartLevel();
        Box* box = Put(1, 1, c.box);
        Box* other = Put(1, 2, c.other);
        Frames(1);
        move(box, other);
        EXPECT_EQ(Goods(box), c.boxAfter);
        EXPECT_EQ(Goods(other), c.otherAfter);
    }
};

// EmptyBox gives the good at `index` to a box that already holds one like it.
class BoardEmptyBoxTest : public BoardMoveTest {};
// FillBox takes one like the good at `index` from the other box.
class BoardFillBoxTest : public BoardMoveTest {};
// MatchItems looks at the neighbours for the good at `index` and moves it the way that packs sooner.
class BoardMatchItemsTest : public BoardMoveTest {};

TEST_P(BoardEmptyBoxTest, GivesTheGoodAway)
{
    const MoveCase& c = GetParam();
    CheckMove(c, [&](Box* box, Box* other) { box->EmptyBox(other, c.index); });
}

TEST_P(BoardFillBoxTest, TakesALikeGood)
{
    const MoveCase& c = GetParam();
    CheckMove(c, [&](Box* box, Box* other) { box->FillBox(other, c.index); });
}

TEST_P(BoardMatchItemsTest, MovesTheGoodWithItsNeighbour)
{
    const MoveCase& c = GetParam();
    CheckMove(c, [&](Box* box, Box*) { grid->MatchItems(box, c.index, false); });
}

INSTANTIATE_TEST_SUITE_P(Goods, BoardEmptyBoxTest,
                         ::testing::Values(MoveCase{"into the other's empty place", "ABE", "AEE", 0, "EBE", "AAE"},
                                           MoveCase{"not to a box without one alike", "ABE", "CEE", 0, "ABE", "CEE"}));
INSTANTIATE_TEST_SUITE_P(Goods, BoardFillBoxTest,
                         ::testing::Values(MoveCase{"into the box's empty place", "ABE", "BAE", 0, "ABA", "BEE"},
                                           MoveCase{"not from a box without one alike", "ABE", "CDE", 0, "ABE",
                                                    "CDE"}));
INSTANTIATE_TEST_SUITE_P(Goods, BoardMatchItemsTest,
                         ::testing::Values(MoveCase{"to the neighbour with fewer goods", "ABE", "AEE", 0, "EBE", "AAE"},
                                           MoveCase{"nothing for an empty place", "ABE", "AEE", 2, "ABE", "AEE"},
                                           MoveCase{"nothing without a neighbour alike", "ABE", "CEE", 0, "ABE",
                                                    "CEE"}));

} // namespace

TEST_F(BoardTest, AFullBoardFailsTheLevelOnlyWhenFull)
{
    StartLevel();
    grid->CheckIfGridIsFull();
    EXPECT_FALSE(grid->failedLevelLater.IsPending()) << "free slots";
    for (int row = 0; row < grid->numOfRows; ++row) {
        for (int col = 0; col < grid->numOfCols; ++col) {
            Put(row, col, "ABC");
        }
    }
    Frames(1);
    grid->CheckIfGridIsFull();
    EXPECT_TRUE(grid->failedLevelLater.IsPending());
}

TEST_F(BoardTest, SmallQueriesOfABox)
{
    StartLevel();
    Box* full = NewBox("AAA");
    Box* mixed = NewBox("AAB");
    Box* oneGood = NewBox("A");
    EXPECT_EQ(full->FindItemToEmpty(0, IdOf('A')), -1);
    EXPECT_EQ(mixed->FindItemToEmpty(0, IdOf('A')), 2);
    EXPECT_EQ(mixed->FindItemToEmpty(0, IdOf('B')), 0);
    EXPECT_EQ(full->GetNumberOfItems(oneGood), 1);
    EXPECT_EQ(full->GetNumberOfItems(mixed), 3);
    EXPECT_EQ(full->FindEmptySlot(oneGood), 1);
    EXPECT_EQ(full->FindEmptySlot(mixed), -1);
    // The slot's stand-by box has no goods: its first place is unset.
    Box* standBy = At(0, 0)->DefaultBox.Get();
    ASSERT_NE(standBy, nullptr);
    EXPECT_EQ(full->GetNumberOfItems(standBy), 0);
    EXPECT_TRUE(mixed->ContainItem(IdOf('B')));
    EXPECT_FALSE(mixed->ContainItem(IdOf('C')));
}

TEST_F(BoardTest, RowAndColumnComeFromTheSlotUnderTheBox)
{
    StartLevel();
    Box* box = Put(2, 1, "AB");
    // No frame has run since the box was put on the slot, so row and column must be right at once.
    EXPECT_EQ(box->GetRow(), 2);
    EXPECT_EQ(box->GetCol(), 1);
    Frames(1);
    EXPECT_EQ(box->slot.Get(), At(2, 1));
}

TEST_F(BoardTest, SecondPackTestReportsNothingMore)
{
    StartLevel();
    Box* box = Put(1, 1, "AAA");
    Frames(1);
    // Two calls without a frame between them. If the second reported again, the goal would drop by
    // two and GoalReports would return 2.
    box->CanBePacked();
    box->CanBePacked();
    Frames(1);
    EXPECT_TRUE(box->isPacked);
    EXPECT_EQ(GoalReports(), 1);
    EXPECT_EQ(audio->CountPlayed(audio->boxPack), 1);
}

// A good changes box at once and hops into its new place: up 0.3 in 0.2 s, down in 0.2 s.
TEST_F(BoardTest, SwapHopsGoodsInFourTenthsOfASecond)
{
    StartLevel();
    Box* a = Put(0, 0, "ABE");
    Box* b = Put(0, 1, "CDE");
    Frames(1);
    Item* moving = a->items[0].Get();
    const float startY = [&] {
        a->SwapItems(a->items[0].Get(), b->items[0].Get());
        return moving->transform->LocalPosition().y;
    }();
    EXPECT_EQ(Goods(a), "CBE");
    EXPECT_EQ(Goods(b), "ADE");
    EXPECT_EQ(moving->box.Get(), b);
    EXPECT_EQ(audio->CountPlayed(audio->boxMatch), 1);
    EXPECT_GT(moving->transform->LocalPosition().Length(), 1.0f);

    float highest = startY;
    float highestAt = 0;
    float landed = SecondsUntil([&] {
        float y = moving->transform->LocalPosition().y;
        if (y > highest) {
            highest = y;
            highestAt = static_cast<float>(engine::Time::time);
        }
        return moving->transform->LocalPosition() == engine::Vector3::Zero();
    });
    float start = static_cast<float>(engine::Time::time) - landed;
    EXPECT_NEAR(landed, 0.4f, kSlack);
    EXPECT_NEAR(highest, startY + 0.3f, 1e-3f);
    EXPECT_NEAR(highestAt - start, 0.2f, kSlack);
    EXPECT_EQ(moving->transform->LocalScale(), engine::Vector3::One());
}

// A clear with time t: the box swells for 0.3 s, bursts, shrinks for t, then is gone t later.
TEST_F(BoardTest, ClearTakesThreeTenthsPlusTimeThenTheBoxGoes)
{
    StartLevel();
    Box* box = Put(1, 1, "AB");
    Frames(1);
    // Becomes empty once the box is destroyed, so the last wait needs no access to the box itself.
    engine::Ref<Box> ref = box;
    Slot* slot = At(1, 1);
    box->ClearBox(0.5f);
    // The slot is free as soon as the clear starts, long before the box disappears.
    EXPECT_EQ(slot->currentBoxType, BoxType::Empty);
    EXPECT_FALSE(box->GetAnimator()->IsEnabled());

    auto burst = [&] { return slot->gameObject->GetComponentInChildren<engine::ParticleSystem>(true) != nullptr; };
    float swelled = SecondsUntil(burst);
    EXPECT_NEAR(swelled, 0.3f, kSlack);
    EXPECT_NEAR(box->transform->LocalScale().x, 1.05f, 1e-3f);
    // The three waits follow one another, so the whole clear takes 0.3 + 0.5 + 0.5 = 1.3 s.
    float shrunk = SecondsUntil([&] { return !box->gameObject->ActiveSelf(); });
    EXPECT_NEAR(shrunk, 0.5f, kSlack);
    EXPECT_NEAR(box->transform->LocalScale().x, 0.0f, 1e-3f);
    float gone = SecondsUntil([&] { return !ref; });
    EXPECT_NEAR(gone, 0.5f, kSlack);
}

// A packed box plays "Packed" (0.5 s), then its slot clears it with 0.5 s.
TEST_F(BoardTest, PackSequencePlaysThenClears)
{
    StartLevel();
    Put(0, 1, "ACD");
    Frames(1);
    Box* p = Drop(1, 1, "AAB");
    engine::Ref<Box> ref = p;
    SecondsUntil([&] { return p->isPacked; });
    EXPECT_TRUE(At(1, 1)->checkCrackedLater.IsPending());
    log->Clear();
    // The clear starts when the pack clip ends (it holds the flaps open until the goods have
    // landed) and takes 0.3 s + 2 × 0.5 s.
    auto clip = engine::AnimationLibrary::Clip("Box_Packed");
    ASSERT_NE(clip, nullptr);
    EXPECT_GT(clip->length, 2 * Box::kHopHalf);
    float packed = SecondsUntil([&] { return CountLines("DestroyDefaultBox 0.5") == 1; });
    EXPECT_NEAR(packed, clip->length, kSlack);
    float gone = SecondsUntil([&] { return !ref; });
    EXPECT_NEAR(gone, 1.3f, kSlack);
    EXPECT_EQ(audio->CountPlayed(audio->boxPack), 1);
}

// A slot that shows its type anew while its box packs (the end of an opening that a neighbour's
// match packed early) leaves the packing box alone: it pops and goes as any pack.
TEST_F(BoardTest, ShowingTheSlotsTypeDuringAPackLeavesThePopToPlay)
{
    StartLevel();
    Put(0, 1, "ACD");
    Frames(1);
    Box* p = Drop(1, 1, "AAB");
    engine::Ref<Box> ref = p;
    SecondsUntil([&] { return p->isPacked; });
    At(1, 1)->SetBoxType();
    EXPECT_TRUE(p->gameObject->ActiveInHierarchy());
    log->Clear();
    SecondsUntil([&] { return CountLines("DestroyDefaultBox 0.5") == 1; });
    EXPECT_EQ(CountLines("DestroyDefaultBox 0.5"), 1);
    SecondsUntil([&] { return !ref; });
    EXPECT_FALSE(ref);
}

TEST_F(BoardTest, FlapsShutOnlyAfterTheLastGoodHasLandedInThePackedBox)
{
    StartLevel();
    Put(0, 1, "ACD");
    Frames(1);
    Box* p = Drop(1, 1, "AAB");
    engine::Ref<Box> ref = p;
    SecondsUntil([&] { return p->isPacked; });
    engine::Transform* flaps[2] = {p->transform->Find(std::string(BoxArt::kLidName) + "/" + BoxArt::kFlapNames[0]),
                                   p->transform->Find(std::string(BoxArt::kLidName) + "/" + BoxArt::kFlapNames[1])};
    ASSERT_TRUE(flaps[0] && flaps[1]);
    bool shut = false;
    int hopping = 0;
    // Stops after 90 frames (1.5 s), when the flaps are shut, or when the box is gone; ref is
    // tested before the box's goods and flaps are read again.
    for (int frame = 0; frame < 90 && ref && !shut; ++frame) {
        bool moving = false;
        for (const auto& item : p->items) {
            moving = moving || (item && item->transform->LocalPosition().Length() > 1e-3f);
        }
        // Counts frames in which something moves, not goods.
        hopping += moving ? 1 : 0;
        for (int k = 0; k < 2; ++k) {
            // The angle to the open pose is checked only while a good moves; after that the flaps
            // may close.
            float open = engine::Quaternion::Angle(flaps[k]->LocalRotation(), BoxArt::FlapRotation(k, true));
            if (moving) {
                EXPECT_LT(open, 0.5f) << "flap " << k << " moves while a good still hops in, frame " << frame;
            }
        }
        shut = engine::Quaternion::Angle(flaps[0]->LocalRotation(), BoxArt::FlapRotation(0, false)) < 0.5f &&
               engine::Quaternion::Angle(flaps[1]->LocalRotation(), BoxArt::FlapRotation(1, false)) < 0.5f;
        Frames(1);
    }
    // Guards the check inside the loop: if no good ever hopped, that check would not run and the
    // test would prove nothing.
    EXPECT_GT(hopping, 10) << "the third good hops in after the pack";
    EXPECT_TRUE(shut) << "the flaps end shut over the goods";
}

TEST_F(BoardTest, FadeOutOnlyDestroysLater)
{
    StartLevel();
    Box* box = Put(1, 1, "AB");
    engine::Ref<Box> ref = box;
    box->FadeOut(2);
    EXPECT_NEAR(SecondsUntil([&] { return !ref; }), 2.0f, kSlack);
    // Unlike ClearBox, FadeOut leaves the slot's type alone, so it still reads Default after the
    // box has gone.
    EXPECT_EQ(At(1, 1)->currentBoxType, BoxType::Default);
}
