// The board as a whole: numbering, the full-board check, the knock of a pack on its neighbours,
// the bomb's blast, its target highlight, the reset and the tutorial's query.
#include "BoardFixture.h"
#include "UiCalls.h"

#include "engine/core/Layers.h"
#include "engine/input/InputSimulator.h"
#include "engine/input/InputSystem.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SphereCollider.h"
#include "engine/render/MeshRenderer.h"

#include "game/Board/BoxTypes.h"
#include "game/Board/GridSizes.h"

namespace {

constexpr float kSlack = 2.5f / 60;

bool LostShown(const UIManager* ui)
{
    const auto& calls = gametest::UiCalls(ui);
    return std::find(calls.begin(), calls.end(), "EndGame lost") != calls.end();
}

} // namespace

TEST_F(BoardTest, BoardsOfEverySizeNumberTheirSlotsRowByRow)
{
    for (int s = 0; s < static_cast<int>(GridSizes::kCount); ++s) {
        auto size = static_cast<Enums::GridSize>(s);
        StartLevel(size);
        int32_t cols = 0, rows = 0;
        ASSERT_TRUE(LevelData::GridDimensions(size, cols, rows));
        EXPECT_EQ(grid->numOfCols, cols);
        EXPECT_EQ(grid->numOfRows, rows);
        ASSERT_NE(grid->uiHook, nullptr);
        for (int i = 0; i < cols * rows; ++i) {
            Slot* slot = grid->slots[i].Get();
            EXPECT_EQ(slot->index, i);
            EXPECT_EQ(slot->row, i / cols);
            EXPECT_EQ(slot->col, i % cols);
            EXPECT_EQ(grid->GetSlot(i / cols, i % cols), slot);
            EXPECT_EQ(slot->gameObject->layer, engine::LayerMask::NameToLayer("Platform"));
            EXPECT_EQ(slot->gameObject->tag, "Platform");
        }
        // Neighbouring columns stand side by side, rows one behind the other.
        engine::Vector3 step = grid->slots[1]->transform->Position() - grid->slots[0]->transform->Position();
        EXPECT_NEAR(step.x, BoardTemplates::kSlotSpacing, 1e-4f);
        TearDown();
    }
}

TEST_F(BoardTest, SlotOutsideTheBoardIsUnsetWithOneLine)
{
    StartLevel();
    EXPECT_EQ(grid->GetSlot(4, 0), nullptr);
    EXPECT_EQ(grid->GetSlot(-1, 0), nullptr);
    EXPECT_EQ(log->ErrorLines().size(), 2u);
    log->Clear();
}

// Layout of a 3 x 4 board with every slot taken but (3, 2): obstacles in row 0, an Openable
// and two holes, and boxes of goods that share nothing with the last box.
class BoardFullTest : public BoardTest {
protected:
    void FillAllBut32(bool leaveAnotherFree = false)
    {
        StartLevel();
        SetBoxType(0, 0, 'I');
        SetBoxType(0, 1, 'X');
        SetBoxType(0, 2, 'I');
        SetBoxType(1, 0, 'O');
        At(2, 0)->SetNewSlotType(-2);
        At(3, 0)->SetNewSlotType(-2);
        const std::pair<int, int> boxes[] = {{1, 1}, {1, 2}, {2, 1}, {2, 2}, {3, 1}};
        for (auto [r, c] : boxes) {
            if (leaveAnotherFree && r == 1 && c == 1) {
                continue;
            }
            Put(r, c, "BBG");
        }
        Frames(1);
        log->Clear();
    }
};

TEST_F(BoardFullTest, LastFreeSlotTakenWithoutPackLosesTwoSecondsLater)
{
    FillAllBut32();
    Drop(3, 2, "CDF");
    ASSERT_GT(SecondsUntil([&] { return CountLines("Grid is full") == 1; }), 0);
    EXPECT_FALSE(LostShown(ui));
    // The loss does not look again: a slot freed in the meantime changes nothing.
    At(1, 1)->DestroyDefaultBox(0.5f);
    float lost = SecondsUntil([&] { return LostShown(ui); });
    EXPECT_NEAR(lost, 2.0f, kSlack);
    EXPECT_EQ(CountLines("Grid is full"), 1);
}

TEST_F(BoardFullTest, FreeSlotLeftKeepsTheLevelGoing)
{
    FillAllBut32(true);
    DropAndSettle(3, 2, "CDF");
    EXPECT_EQ(CountLines("Grid is full"), 0);
    Seconds(2.5f);
    EXPECT_FALSE(LostShown(ui));
}

TEST_F(BoardFullTest, PackedBoxStillOnItsSlotKeepsTheLevelGoing)
{
    FillAllBut32();
    At(2, 2)->DefaultBox->isPacked = true;
    DropAndSettle(3, 2, "CDF");
    EXPECT_EQ(CountLines("Grid is full"), 0);
}

TEST_F(BoardFullTest, PackOnTheLastSlotFreesIt)
{
    FillAllBut32();
    // B from the neighbour above makes three.
    DropAndSettle(3, 2, "BBC");
    EXPECT_EQ(CountLines("Grid is full"), 0);
}

TEST_F(BoardFullTest, PublicCheckOnlyLogs)
{
    FillAllBut32();
    grid->isGridFull();
    EXPECT_EQ(CountLines("Grid is full"), 0);
    // Holes are free by box type, so only a board without any holes counts here.
    Put(3, 2, "C");
    At(2, 0)->SetNewSlotType(-1);
    At(3, 0)->SetNewSlotType(-1);
    Put(2, 0, "C");
    Put(3, 0, "C");
    grid->isGridFull();
    EXPECT_EQ(CountLines("Grid is full"), 1);
    Seconds(2.5f);
    EXPECT_FALSE(LostShown(ui));
}

// A pack knocks its four neighbours: Openable opens into a box of goods, Destructible clears,
// anything else stays.
TEST_F(BoardTest, PackKnocksOpenableAndDestructibleNeighbours)
{
    StartLevel();
    Put(0, 1, "ACD");
    SetBoxType(1, 0, 'O');
    SetBoxType(1, 2, 'X');
    SetBoxType(2, 1, 'I');
    SetBoxType(0, 0, 'X'); // diagonal: untouched
    Frames(1);
    Slot* openable = At(1, 0);
    Slot* destructible = At(1, 2);
    engine::Ref<Box> obstacle = destructible->DestructibleBox;
    log->Clear();

    Box* p = Drop(1, 1, "AAB");
    ASSERT_GT(SecondsUntil([&] { return p->isPacked; }), 0);
    EXPECT_EQ(openable->currentBoxType, BoxType::Default);
    ASSERT_NE(openable->DefaultBox, nullptr);
    EXPECT_EQ(openable->OpenableBox->GetAnimator()->CurrentStateName(), "Clear");
    EXPECT_EQ(CountLines("PlayOpenAnimation"), 1);
    EXPECT_EQ(destructible->currentBoxType, BoxType::Empty);
    EXPECT_EQ(At(2, 1)->currentBoxType, BoxType::Indestructible);
    EXPECT_EQ(At(0, 0)->currentBoxType, BoxType::Destructible);

    // The opened slot shows its new box and matches 1.5 s after the knock.
    float shown = SecondsUntil([&] { return !openable->OpenableBox->gameObject->ActiveSelf(); });
    EXPECT_NEAR(shown, 1.5f, kSlack);
    EXPECT_TRUE(openable->DefaultBox->gameObject->ActiveSelf());
    EXPECT_FALSE(openable->checkMatchOpenableLater.IsPending());
    EXPECT_FALSE(obstacle);
    EXPECT_TRUE(At(0, 0)->DestructibleBox->gameObject->ActiveSelf());
}

// The opened box matches like a dropped one: here it packs with the box beside it.
TEST_F(BoardTest, OpenedBoxMatchesWithItsNeighbours)
{
    StartLevel();
    SetBoxType(0, 0, 'O');
    Box* beside = Put(0, 1, "ACD");
    Put(1, 1, "ABE");
    Frames(1);
    Slot* openable = At(0, 0);
    openable->currentBoxType = BoxType::Default;
    openable->CreateBox(NewBox("AAB"));
    openable->PlayOpenAnimation();
    Seconds(1.4f);
    EXPECT_EQ(Goods(beside), "ACD");
    Seconds(0.2f);
    EXPECT_TRUE(openable->DefaultBox->isPacked);
    EXPECT_EQ(Goods(beside), "BCD");
}

// A bomb in a corner touches only the slots on the board; a bombed box of goods knocks its own
// neighbours, so the Destructible box diagonal to the corner clears.
TEST_F(BoardTest, BlastOnAnEdgeSlot)
{
    StartLevel();
    Box* corner = Put(0, 0, "ABE");
    Box* below = Put(1, 0, "CDE");
    SetBoxType(0, 1, 'O');
    SetBoxType(1, 1, 'X');
    SetBoxType(2, 0, 'I');
    SetBoxType(0, 2, 'X'); // next to the Openable slot, which is blasted once opened
    SetBoxType(2, 1, 'X'); // next to no blasted box
    Frames(1);
    engine::Ref<Box> cornerRef = corner, belowRef = below;
    engine::Ref<Box> diagonal = At(1, 1)->DestructibleBox;
    engine::Ref<Box> farther = At(0, 2)->DestructibleBox;
    log->Clear();

    grid->DestroySurroundingBoxes(0, 0);

    // The corner's box knocks the Openable slot open at once; in its turn that slot is blasted as
    // a box of goods.
    EXPECT_EQ(CountLines("Destroying default box"), 3);
    EXPECT_EQ(CountLines("PlayOpenAnimation"), 1);
    for (int r = 0; r < 2; ++r) {
        EXPECT_EQ(At(r, 0)->currentBoxType, BoxType::Empty);
    }
    EXPECT_EQ(At(0, 1)->currentBoxType, BoxType::Empty);
    EXPECT_EQ(At(1, 1)->currentBoxType, BoxType::Empty);
    EXPECT_EQ(At(2, 0)->currentBoxType, BoxType::Indestructible);
    EXPECT_EQ(At(0, 2)->currentBoxType, BoxType::Empty);
    EXPECT_EQ(At(2, 1)->currentBoxType, BoxType::Destructible);
    auto* body = corner->GetComponent<engine::Rigidbody>();
    EXPECT_FALSE(body->UseGravity());
    EXPECT_EQ(body->Constraints(), engine::RigidbodyConstraints::None);
    EXPECT_EQ(body->Velocity(), engine::Vector3(1, 1, 1));
    EXPECT_FALSE(corner->GetAnimator()->IsEnabled());
    // No match, no full-board check, no goal.
    EXPECT_EQ(CountLines("Grid is full"), 0);
    EXPECT_EQ(GoalReports(), 0);

    // The pushing sphere: under the bombed slot, invisible, a collider on its own layer.
    engine::GameObject* sphere = engine::GameObject::Find("Sphere");
    ASSERT_NE(sphere, nullptr);
    engine::Ref<engine::GameObject> sphereRef = sphere;
    EXPECT_EQ(sphere->layer, engine::LayerMask::NameToLayer("Sphere"));
    EXPECT_NE(sphere->GetComponent<engine::SphereCollider>(), nullptr);
    EXPECT_FALSE(sphere->GetComponent<engine::MeshRenderer>()->IsEnabled());
    EXPECT_NEAR(sphere->transform->Position().y, At(0, 0)->transform->Position().y - 1, 1e-4f);
    EXPECT_NEAR(sphere->transform->LocalScale().x, 0.2f, 1e-4f);
    float grown = SecondsUntil([&] { return !sphereRef; });
    EXPECT_NEAR(grown, 0.1f, kSlack);

    EXPECT_NEAR(SecondsUntil([&] { return !cornerRef && !belowRef; }), 2.0f - grown, kSlack);
    EXPECT_FALSE(diagonal);
    EXPECT_FALSE(farther);
    EXPECT_TRUE(At(2, 1)->DestructibleBox->gameObject->ActiveSelf());
}

// The blast opens an Openable slot first and gives it its box 0.5 s later.
TEST_F(BoardTest, BlastOpensOpenableThenFillsItLater)
{
    StartLevel();
    SetBoxType(2, 1, 'O');
    Frames(1);
    Slot* slot = At(2, 1);
    Box* standBy = slot->DefaultBox.Get();
    log->Clear();
    grid->DestroySurroundingBoxes(1, 1);
    EXPECT_EQ(slot->currentBoxType, BoxType::Default);
    EXPECT_EQ(CountLines("PlayOpenAnimation"), 1);
    EXPECT_EQ(slot->DefaultBox.Get(), standBy);
    float filled = SecondsUntil([&] { return slot->DefaultBox.Get() != standBy; });
    EXPECT_NEAR(filled, 0.5f, kSlack);
}

// The bot aims the bomb where it takes most: what Grid::BlastTakes tells it must be what a blast
// does to a lone box of every type.
TEST_F(BoardTest, BlastTakesTheTypesABlastChanges)
{
    for (const BoxTypeRow& row : kBoxTypeRows) {
        SCOPED_TRACE(row.name);
        StartLevel();
        if (row.type == BoxType::Default) {
            Put(1, 1, "AB");
        } else {
            SetBoxType(1, 1, row.read);
        }
        Frames(1);
        ASSERT_EQ(At(1, 1)->currentBoxType, row.type);
        grid->DestroySurroundingBoxes(1, 1);
        Seconds(3);
        EXPECT_EQ(At(1, 1)->currentBoxType != row.type, Grid::BlastTakes(row.type));
    }
}

TEST_F(BoardTest, BombTargetsAreTheFreeAndTheFilledSlots)
{
    StartLevel();
    SetBoxType(0, 0, 'I');
    SetBoxType(0, 1, 'X');
    SetBoxType(0, 2, 'O');
    At(1, 0)->SetNewSlotType(-2);
    Put(1, 1, "AB");
    Frames(1);
    engine::InputSystem::Install();
    grid->SelectAllPossibleBoxes();
    EXPECT_TRUE(grid->IsSelecting());
    for (const auto& slot : grid->slots) {
        bool target = slot->row > 0;
        EXPECT_EQ(slot->isHighlighted, target) << slot->row << "," << slot->col;
    }
    Frames(3);
    EXPECT_TRUE(grid->IsSelecting());
    engine::InputSimulator::KeyDown(engine::Key::Space);
    Frames(1);
    EXPECT_FALSE(grid->IsSelecting());
    grid->UnSelectAllBoxes();
    for (const auto& slot : grid->slots) {
        EXPECT_FALSE(slot->isHighlighted);
    }
    // The fixture's reset clears the input; the installed system is the test's own to take away.
    engine::InputSystem::Uninstall();
}

// The reset hides the boxes of goods and gives holes back the platform of the level's start.
TEST_F(BoardTest, ResetHidesBoxesAndRestoresBrokenPlatforms)
{
    StartLevel();
    level->levelData->gridSlotLevel[4] = 2;
    Slot* cracking = At(1, 1);
    cracking->SetNewSlotType(4);
    Box* box = Drop(1, 1, "B");
    Seconds(0.4f);
    ASSERT_EQ(cracking->slotType, SlotType::EMPTY);
    Box* other = Put(2, 2, "C");
    grid->ResetGrid();
    EXPECT_EQ(cracking->currentBoxType, BoxType::Empty);
    EXPECT_FALSE(box->gameObject->ActiveSelf());
    EXPECT_FALSE(other->gameObject->ActiveSelf());
    EXPECT_EQ(cracking->slotType, SlotType::DESTRUCTIBLE);
    EXPECT_EQ(cracking->slotLevel, 2);
}

TEST_F(BoardTest, TutorialProbeNextToTheFirstBox)
{
    StartLevel();
    // No box of goods at all: unset, not a failure.
    EXPECT_EQ(grid->GetEmptyNextToBox(), nullptr);

    Put(1, 2, "AB");
    EXPECT_EQ(grid->GetEmptyNextToBox(), At(2, 2));
    Put(2, 2, "C");
    // The first box in slot order is now (1, 2); below it is taken.
    EXPECT_EQ(grid->GetEmptyNextToBox(), At(1, 2));

    StartLevel();
    Put(3, 0, "AB");
    // In the last row the probe looks above.
    EXPECT_EQ(grid->GetEmptyNextToBox(), At(2, 0));
    SetBoxType(2, 0, 'I');
    EXPECT_EQ(grid->GetEmptyNextToBox(), At(3, 0));
}
