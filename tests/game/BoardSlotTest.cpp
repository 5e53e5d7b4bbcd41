// A slot's box types, platforms and cracks, its random boxes, drops and highlights.
#include <cctype>

#include "BoardFixture.h"

#include "engine/core/Layers.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/Renderer.h"

#include "game/Board/DragAndDrop.h"

namespace {

// Two and a half frames at 60 a second, about 0.042 s: the wait of 1.5 s for the hole may read
// from about 1.458 to 1.542.
constexpr float kSlack = 2.5f / 60;

// A missing filter or mesh gives "(none)", so a comparison fails with a readable name and the test
// goes on.
std::string MeshName(const Slot* slot)
{
    auto* filter = slot->GetComponent<engine::MeshFilter>();
    return filter && filter->sharedMesh ? filter->sharedMesh->name : std::string("(none)");
}

// The slot must have a collider: the lookup's result is used without a test, unlike the filter in
// MeshName.
bool ColliderOn(const Slot* slot)
{
    return slot->GetComponent<engine::Collider>()->IsEnabled();
}

// Which of the four child boxes show, as letters D X I O.
std::string Shown(const Slot* slot)
{
    std::string out;
    // A box that is absent counts as hidden. ActiveSelf reads the box's own flag, so a hidden
    // parent makes no difference here.
    auto add = [&](const Box* box, char letter) {
        if (box && box->gameObject->ActiveSelf()) {
            out += letter;
        }
    };
    // The fixed order of these calls is the order of the letters, so an expected text with two
    // letters would have to follow it.
    add(slot->DefaultBox.Get(), 'D');
    add(slot->DestructibleBox.Get(), 'X');
    add(slot->IndestructibleBox.Get(), 'I');
    add(slot->OpenableBox.Get(), 'O');
    return out;
}

// One row: the letter given to the slot, the type it must then hold and the text Shown must
// return. An empty text means that none of the four boxes shows.
struct LetterCase {
    char letter;
    BoxType type;
    std::string shown;
};

// "Letter_D"; a letter that is no name character is named by its code.
void PrintTo(const LetterCase& c, std::ostream* os)
{
    *os << "Letter_";
    // isalnum is undefined for a negative char, hence the cast. GoogleTest allows only letters,
    // digits and underscores in these names, so '?' becomes "Letter_63".
    if (std::isalnum(static_cast<unsigned char>(c.letter))) {
        *os << c.letter;
    } else {
        *os << static_cast<int>(c.letter);
    }
}

class BoardLetterTest : public BoardTest, public ::testing::WithParamInterface<LetterCase> {};

// The slot comes from the template, whose type is a box of goods, so 'N' keeps that.
TEST_P(BoardLetterTest, LetterSetsTypeAndShowsItsBox)
{
    const LetterCase& c = GetParam();
    StartLevel();
    engine::GameObject* copy = BoardTemplates::SlotTemplate().Instantiate();
    Slot* slot = copy->GetComponent<Slot>();
    Frames(1);
    slot->SetNewBoxType(static_cast<char16_t>(c.letter));
    EXPECT_EQ(slot->currentBoxType, c.type);
    EXPECT_EQ(Shown(slot), c.shown);
}

// 'N' and '?' expect the type the template starts with; a template of another type would change
// both rows. The names come from PrintTo and must be unique, so no letter may appear twice.
INSTANTIATE_TEST_SUITE_P(Letters, BoardLetterTest,
                         ::testing::Values(LetterCase{'D', BoxType::Default, "D"}, LetterCase{'E', BoxType::Empty, ""},
                                           LetterCase{'I', BoxType::Indestructible, "I"},
                                           LetterCase{'O', BoxType::Openable, "O"},
                                           LetterCase{'X', BoxType::Destructible, "X"},
                                           LetterCase{'N', BoxType::Default, "D"},
                                           LetterCase{'?', BoxType::Default, "D"}),
                         [](const auto& info) { return ::testing::PrintToString(info.param); });

struct LevelCase {
    int level;
    SlotType type;
    // What slotLevel reads afterwards. It differs from the level passed in when that is out of
    // range: -7 settles at 0.
    int settled;
    std::string mesh;
    bool collider;
};

// "Level_minus2", "Level_3".
void PrintTo(const LevelCase& c, std::ostream* os)
{
    *os << "Level_" << (c.level < 0 ? "minus" + std::to_string(-c.level) : std::to_string(c.level));
}

class BoardPlatformTest : public BoardTest, public ::testing::WithParamInterface<LevelCase> {};

TEST_P(BoardPlatformTest, SlotLevelSetsThePlatform)
{
    const LevelCase& c = GetParam();
    StartLevel();
    // The two ways of setting a level each get their own slot, so the second cannot pass on what
    // the first left behind.
    for (Slot* slot : {At(1, 1), At(2, 2)}) {
        if (slot == At(1, 1)) {
            slot->SetNewSlotType(c.level);
        } else {
            slot->ResetSlot(c.level);
        }
        EXPECT_EQ(slot->slotType, c.type);
        EXPECT_EQ(slot->slotLevel, c.settled);
        EXPECT_EQ(MeshName(slot), c.mesh);
        EXPECT_EQ(ColliderOn(slot), c.collider);
    }
}

// Of these rows only -2 makes a hole and turns the collider off. -1 is the plain platform, and -7,
// a negative with no meaning of its own, ends as a cracking platform at 0.
INSTANTIATE_TEST_SUITE_P(Levels, BoardPlatformTest,
                         ::testing::Values(LevelCase{-1, SlotType::DEFAULT, -1, "Platform", true},
                                           LevelCase{-2, SlotType::EMPTY, -2, "Platform_Hole", false},
                                           LevelCase{0, SlotType::DESTRUCTIBLE, 0, "Platform_Crack0", true},
                                           LevelCase{3, SlotType::DESTRUCTIBLE, 3, "Platform_Crack3", true},
                                           LevelCase{-7, SlotType::DESTRUCTIBLE, 0, "Platform_Crack0", true}),
                         [](const auto& info) { return ::testing::PrintToString(info.param); });

std::string PlacedState(Box* box)
{
    return box->GetAnimator()->CurrentStateName();
}

} // namespace

// A cracking platform at level 0 takes four drops and breaks under the fifth, which still stands
// on it; the crack plays when that box goes, and the hole shows 1.5 s later.
TEST_F(BoardTest, CrackingPlatformBreaksAtTheFifthDrop)
{
    StartLevel();
    Slot* slot = At(1, 1);
    slot->SetNewSlotType(0);
    // The level starts at 0 and goes up by one with each drop, so the drop's number is also the
    // level and the number in the mesh name. A lone "B" without neighbours has nothing to match,
    // so no pack disturbs the count.
    for (int drop = 1; drop <= 4; ++drop) {
        Box* box = Drop(1, 1, "B");
        EXPECT_EQ(PlacedState(box), "Placed_Crack");
        EXPECT_EQ(slot->slotLevel, drop);
        EXPECT_EQ(MeshName(slot), "Platform_Crack" + std::to_string(drop));
        Seconds(0.4f);
    }
    EXPECT_EQ(slot->slotType, SlotType::DESTRUCTIBLE);
    EXPECT_TRUE(ColliderOn(slot));

    Box* fifth = Drop(1, 1, "B");
    EXPECT_EQ(PlacedState(fifth), "Placed_Crack");
    // The type, level and collider change within the drop itself, while the mesh stays at Crack4
    // under the standing box. isCracked records that the crack animation is still owed.
    EXPECT_EQ(slot->slotType, SlotType::EMPTY);
    EXPECT_EQ(slot->slotLevel, -2);
    EXPECT_TRUE(slot->isCracked);
    EXPECT_FALSE(ColliderOn(slot));
    EXPECT_EQ(MeshName(slot), "Platform_Crack4");
    Seconds(0.4f);
    // Waiting out the placed animation does not start the crack; only clearing the box does.
    EXPECT_EQ(CountLines("CheckCracked"), 0);

    slot->DestroyDefaultBox(0.5f);
    // No frame has run since the clear, so the check is part of that call. It uses up isCracked,
    // which is why the animation cannot start twice.
    EXPECT_EQ(CountLines("CheckCracked"), 1);
    EXPECT_FALSE(slot->isCracked);
    auto* animator = slot->GetComponent<engine::Animator>();
    EXPECT_TRUE(animator->IsEnabled());
    EXPECT_EQ(animator->CurrentStateName(), "Cracked");
    // No frame passes between the start of the crack and this wait, so the time measured is that
    // of the whole animation.
    float hole = SecondsUntil([&] { return MeshName(slot) == "Platform_Hole"; });
    EXPECT_NEAR(hole, 1.5f, kSlack);
    // Later calls, such as the one a pack defers, find nothing to do.
    slot->CheckCracked();
    // The line is logged only by a call that finds isCracked set, so the count stays at 1.
    EXPECT_EQ(CountLines("CheckCracked"), 1);
}

// Level 4 is where four drops leave a platform that began at 0. Set directly, it must break under
// one drop just the same.
TEST_F(BoardTest, PlatformAtLevelFourBreaksAtTheNextDrop)
{
    StartLevel();
    Slot* slot = At(0, 0);
    slot->SetNewSlotType(4);
    Drop(0, 0, "B");
    EXPECT_EQ(slot->slotType, SlotType::EMPTY);
    EXPECT_TRUE(slot->isCracked);
}

// A box that packs on a broken platform starts the crack when its clear begins.
TEST_F(BoardTest, PackOnBrokenPlatformPlaysTheCrack)
{
    StartLevel();
    // At level 4 a single drop both breaks the platform and, by taking the A of the box above,
    // turns "AAB" into a packed "AAA".
    At(1, 1)->SetNewSlotType(4);
    Put(0, 1, "ACD");
    Frames(1);
    Box* p = DropAndSettle(1, 1, "AAB");
    ASSERT_TRUE(p->isPacked);
    EXPECT_EQ(CountLines("CheckCracked"), 0);
    // The clear after the 0.5 s pack animation comes before the deferred check at 1 s.
    SecondsUntil([&] { return CountLines("CheckCracked") == 1; });
    // The clear's own line is already there when the first check is heard, so it was the clear
    // that ran it.
    EXPECT_TRUE(CountLines("DestroyDefaultBox 0.5") == 1);
    // Long enough for the deferred check to have come and gone and for the crack to reach the
    // hole.
    Seconds(1.5f);
    EXPECT_EQ(CountLines("CheckCracked"), 1);
    EXPECT_EQ(MeshName(At(1, 1)), "Platform_Hole");
}

TEST_F(BoardTest, DropOnPlainPlatformPlaysPlacedAndLeavesItAlone)
{
    StartLevel();
    Slot* slot = At(2, 0);
    Box* box = Drop(2, 0, "BC");
    EXPECT_EQ(PlacedState(box), "Placed");
    // -1 is no cracking level, so the drop does not count it up.
    EXPECT_EQ(slot->slotLevel, -1);
    EXPECT_EQ(MeshName(slot), "Platform");
    EXPECT_EQ(audio->CountPlayed(audio->boxDrop), 1);
    EXPECT_EQ(BoardLines(), std::vector<std::string>{"Drag And Drop Box"});
}

// A slot takes the box over: parent, type, no drag, upright, frozen, unit scale, layer "Box".
TEST_F(BoardTest, DroppedBoxBelongsToTheSlot)
{
    StartLevel();
    Box* box = NewBox("BC");
    ASSERT_NE(box->GetComponent<DragAndDrop>(), nullptr);
    // The tilt and the scale of 1.3 are there to be undone: without them the checks for upright
    // and unit scale would pass even if the slot reset nothing.
    box->transform->SetEulerAngles(engine::Vector3(10, 20, 30));
    box->transform->SetLocalScale(engine::Vector3(1.3f, 1.3f, 1.3f));
    Slot* slot = At(3, 2);
    slot->DragAndDropBox(box, slot->transform->Position() + engine::Vector3(0, 0.55f, 0));
    EXPECT_EQ(slot->DefaultBox.Get(), box);
    EXPECT_EQ(box->slot.Get(), slot);
    EXPECT_EQ(slot->currentBoxType, BoxType::Default);
    EXPECT_EQ(box->transform->Parent(), slot->transform);
    EXPECT_EQ(box->transform->LocalScale(), engine::Vector3::One());
    EXPECT_LT(engine::Quaternion::Angle(box->transform->Rotation(), engine::Quaternion::Identity()), 0.01f);
    EXPECT_EQ(box->gameObject->layer, engine::LayerMask::NameToLayer("Box"));
    EXPECT_EQ(box->GetComponent<engine::Rigidbody>()->Constraints(), engine::RigidbodyConstraints::FreezeAll);
    // The checks above hold as soon as the drop returns; the drag component is looked for only
    // after a frame has run.
    Frames(1);
    EXPECT_EQ(box->GetComponent<DragAndDrop>(), nullptr);
}

// A drop on a slot whose box still plays its pack animation takes that box away at once.
TEST_F(BoardTest, DropDestroysAPreviousBoxStillPacking)
{
    StartLevel();
    Put(0, 1, "ACD");
    Frames(1);
    Box* first = DropAndSettle(1, 1, "AAB");
    ASSERT_TRUE(first->isPacked);
    // The reference reads false once the box is destroyed, where the plain pointer would dangle.
    engine::Ref<Box> ref = first;
    // This drop must come before the pack's own clear, or the first box would go without its help.
    Drop(1, 1, "C");
    Frames(1);
    EXPECT_FALSE(ref);
}

TEST_F(BoardTest, RandomBoxOnlyForAnEmptyBoxOfGoods)
{
    StartLevel();
    Slot* slot = At(1, 1);
    slot->SetDefaultBox();
    EXPECT_EQ(slot->currentBoxType, BoxType::Empty);

    slot->SetNewBoxType(u'D');
    // The box shown for 'D' holds no goods yet. SetDefaultBox puts a new box in its place, and the
    // pointer is kept to tell the two apart.
    Box* standBy = slot->DefaultBox.Get();
    slot->SetDefaultBox();
    Box* made = slot->DefaultBox.Get();
    ASSERT_NE(made, nullptr);
    EXPECT_NE(made, standBy);
    EXPECT_EQ(made->transform->Parent(), slot->transform);
    EXPECT_EQ(made->transform->LocalPosition(), engine::Vector3::Zero());
    Frames(1);
    int goods = made->GetNumberOfItems(made);
    EXPECT_GE(goods, 1);
    EXPECT_LE(goods, 3);
    const auto& possible = level->GetPossibleItems();
    // Relies on the goods filling the places from 0 without a gap, as each of the first places is
    // read without a null test.
    for (int k = 0; k < goods; ++k) {
        bool known = std::any_of(possible.begin(), possible.end(),
                                 [&](const Item* item) { return item->ID == made->items[k]->ID; });
        EXPECT_TRUE(known) << made->items[k]->ID;
    }

    log->Clear();
    // The box now has goods, so this second call must refuse and keep it.
    slot->SetDefaultBox();
    EXPECT_EQ(slot->DefaultBox.Get(), made);
    EXPECT_EQ(BoardLines(), std::vector<std::string>{"Box is not empty"});
}

TEST_F(BoardTest, RandomBoxNeedsPossibleGoods)
{
    StartLevel();
    Slot* slot = At(1, 1);
    slot->SetNewBoxType(u'D');
    Box* standBy = slot->DefaultBox.Get();
    // The level supplies the possible goods. With it gone, the slot must keep the box it has and
    // not end up with none.
    engine::Destroy(level->gameObject);
    Frames(1);
    slot->SetDefaultBox();
    EXPECT_EQ(slot->DefaultBox.Get(), standBy);
    EXPECT_EQ(BoardLines(), std::vector<std::string>{"No possible items"});
}

TEST_F(BoardTest, ClearingWithoutABoxOnlyLogs)
{
    StartLevel();
    Slot* slot = At(0, 2);
    // Destroys the box without telling the slot, so the clear meets a reference to something
    // already gone.
    engine::Destroy(slot->DefaultBox->gameObject);
    Frames(1);
    slot->DestroyDefaultBox(2);
    EXPECT_EQ(BoardLines(), std::vector<std::string>{"DestroyDefaultBox 2"});
}

// Hovering grows the slot once; a second hover while it shows changes nothing.
TEST_F(BoardTest, HoverHighlightShowsOnce)
{
    StartLevel();
    Slot* slot = At(1, 1);
    Box* box = Put(1, 1, "AB");
    Frames(1);
    auto* renderer = slot->GetComponent<engine::Renderer>();
    slot->PlayHighlightAnimation(0.1f);
    EXPECT_EQ(renderer->SharedMaterials(), slot->highlightMaterial);
    EXPECT_EQ(box->GetComponent<engine::Renderer>()->SharedMaterials(), slot->highlightMaterial);
    Seconds(0.25f);
    // Asks for 0.4 while the first highlight of 0.1 still shows. The scale must end at startScale
    // + 0.1, which shows that the second call neither replaced nor added to it.
    slot->PlayHighlightAnimation(0.4f);
    Seconds(0.5f);
    EXPECT_NEAR(slot->transform->LocalScale().x, slot->startScale + 0.1f, 1e-4f);

    slot->StopHighlightAnimation();
    EXPECT_FALSE(slot->isHighlighted);
    EXPECT_EQ(renderer->SharedMaterials(), slot->defaultMaterial);
    EXPECT_EQ(box->GetComponent<engine::Renderer>()->SharedMaterials(), slot->defaultMaterial);
    // Compared exactly and with no frame in between: stopping sets the scale back at once and does
    // not ease it.
    EXPECT_EQ(slot->transform->LocalScale().x, slot->startScale);

    // Stopping again, with nothing showing, leaves the slot as it is.
    slot->transform->SetLocalScale(engine::Vector3(2, 2, 2));
    // A stop that ran its reset regardless would put startScale over the 2 set here.
    slot->StopHighlightAnimation();
    EXPECT_EQ(slot->transform->LocalScale().x, 2);
}

// The bomb's pulse: down 0.05 and back in one second, again and again until stopped.
TEST_F(BoardTest, BombPulseRepeatsUntilStopped)
{
    StartLevel();
    Slot* slot = At(2, 1);
    const float start = slot->startScale;
    slot->PlayHighlightAnimationLoop();
    Frames(1);
    for (int pulse = 0; pulse < 3; ++pulse) {
        // Both start outside the range of the pulse, so the first frame replaces them.
        float low = 10;
        float high = 0;
        // Sixty frames make one second, a whole pulse, so each window must hold both the low and
        // the high point.
        for (int f = 0; f < 60; ++f) {
            Frames(1);
            low = std::min(low, slot->transform->LocalScale().x);
            high = std::max(high, slot->transform->LocalScale().x);
        }
        // The scale is sampled once a frame and may miss the exact turning point, hence the
        // tolerance of 0.002.
        EXPECT_NEAR(low, start - 0.05f, 2e-3f) << "pulse " << pulse;
        EXPECT_NEAR(high, start, 2e-3f) << "pulse " << pulse;
    }
    slot->StopHighlightAnimation();
    EXPECT_EQ(slot->transform->LocalScale().x, start);
    // One and a half pulses: a loop still running would be about half way, near its low point, and
    // not back at the start.
    Seconds(1.5f);
    EXPECT_EQ(slot->transform->LocalScale().x, start);
    EXPECT_FALSE(slot->GetComponent<engine::Animator>()->IsEnabled());
}
