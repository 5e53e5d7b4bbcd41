// The match of a dropped box with its neighbours, played on a real board: goods per box before,
// the drop, goods per box after, which boxes packed, the swaps heard and the board's log lines.
#include "BoardFixture.h"

namespace {

// Neighbours of the dropped box P at row 1, column 1: above, left, below, right. An empty text
// means no box there.
struct MatchCase {
    const char* name;
    std::string p, up, left, down, right;
    std::string pAfter, upAfter, leftAfter, downAfter, rightAfter;
    std::string packed; // which of P, U, L, D, R packed
    int goalReports;    // packs of A counted by the level
    int swaps;          // boxMatch sounds
    std::vector<std::string> lines;
};

void PrintTo(const MatchCase& c, std::ostream* os)
{
    *os << c.name;
}

const std::vector<std::string> kDropOnly = {"Drag And Drop Box"};

const MatchCase kCases[] = {
    {"TriangleTakesFromBothLeftFirst", "ABE", "ACD", "AFE", "", "", "AAA", "BCD", "FEE", "", "", "P", 1, 3, kDropOnly},
    {"FullBoxClearsAPlaceThenTakes", "AAB", "ACD", "", "", "", "AAA", "BCD", "", "", "", "P", 1, 1, kDropOnly},
    {"GivesToNeighbourHoldingTwo", "ABE", "AAC", "", "", "", "CBE", "AAA", "", "", "", "U", 1, 1, kDropOnly},
    {"OneEachMoreGoodsGives", "ABC", "AEE", "", "", "", "BCE", "AAE", "", "", "", "", 0, 3, kDropOnly},
    {"OneEachFewerGoodsTakes", "AEE", "ACD", "", "", "", "AAE", "CDE", "", "", "", "", 0, 4, kDropOnly},
    {"NoNeighbourOnlyClosesGaps", "EAB", "", "", "", "", "ABE", "", "", "", "", "", 0, 2, kDropOnly},
    {"BlockIsNeverDisplaced",
     "ABE",
     "AXA",
     "",
     "",
     "",
     "ABE",
     "AXA",
     "",
     "",
     "",
     "",
     0,
     0,
     {"Drag And Drop Box", "No empty slot found"}},
    {"NeighbourWithTwoBeatsNeighbourWithOne", "ABE", "ACD", "AAF", "", "", "FBE", "ACD", "AAA", "", "", "L", 1, 1,
     kDropOnly},
    {"GivingAwayEverythingClearsTheBox",
     "AEE",
     "AAE",
     "",
     "",
     "",
     "EEE",
     "AAA",
     "",
     "",
     "",
     "PU",
     1,
     1,
     {"Drag And Drop Box", "Empty box", "DestroyDefaultBox 0.5"}},
    {"PreliminaryMatchPacksAnotherGood", "AAB", "ACD", "BBF", "", "", "AAA", "FCD", "BBB", "", "", "PL", 1, 2,
     kDropOnly},
    {"TriangleTieKeepsNeighbourOrder", "ABC", "ADE", "", "AFE", "", "AAA", "BDE", "", "CFE", "", "P", 1, 2, kDropOnly},
    {"GiveThenTakePacksTwoBoxes", "ABB", "AAC", "", "", "BFE", "BBB", "AAA", "", "", "CFE", "PU", 1, 2, kDropOnly},
};

class BoardMatchTest : public BoardTest, public ::testing::WithParamInterface<MatchCase> {};

TEST_P(BoardMatchTest, DropMovesGoodsAsTheRulesSay)
{
    const MatchCase& c = GetParam();
    StartLevel();
    struct Around {
        int row, col;
        const std::string& before;
        const std::string& after;
        char letter;
    };
    const Around around[] = {{0, 1, c.up, c.upAfter, 'U'},
                             {1, 0, c.left, c.leftAfter, 'L'},
                             {2, 1, c.down, c.downAfter, 'D'},
                             {1, 2, c.right, c.rightAfter, 'R'}};
    std::map<char, Box*> boxes;
    for (const Around& a : around) {
        if (!a.before.empty()) {
            boxes[a.letter] = Put(a.row, a.col, a.before);
        }
    }
    Frames(1);
    log->Clear();
    audio->ClearPlayed();

    boxes['P'] = DropAndSettle(1, 1, c.p);

    EXPECT_EQ(Goods(boxes['P']), c.pAfter);
    for (const Around& a : around) {
        if (!a.before.empty()) {
            EXPECT_EQ(Goods(boxes[a.letter]), a.after) << "neighbour " << a.letter;
        }
    }
    for (auto& [letter, box] : boxes) {
        bool packed = c.packed.find(letter) != std::string::npos;
        EXPECT_EQ(box->isPacked, packed) << "box " << letter;
    }
    EXPECT_EQ(GoalReports(), c.goalReports);
    EXPECT_EQ(audio->CountPlayed(audio->boxMatch), c.swaps);
    EXPECT_EQ(BoardLines(), c.lines);
}

INSTANTIATE_TEST_SUITE_P(Cases, BoardMatchTest, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<MatchCase>& info) { return std::string(info.param.name); });

} // namespace

// Every good keeps track of the box and place that hold it, and sits under that place's anchor.
TEST_F(BoardTest, SwapsKeepGoodsAndPlacesInStep)
{
    StartLevel();
    Box* up = Put(0, 1, "ACD");
    Box* left = Put(1, 0, "AFE");
    Frames(1);
    Box* p = DropAndSettle(1, 1, "ABE");
    for (Box* box : {up, left, p}) {
        for (int k = 0; k < 3; ++k) {
            Item* item = box->items[k].Get();
            ASSERT_NE(item, nullptr);
            EXPECT_EQ(item->box.Get(), box);
            EXPECT_EQ(item->index, k);
            EXPECT_EQ(item->transform->Parent(), box->slots[k]->transform);
        }
    }
}

// The slot of a packed box is free at once, while its pack animation still plays.
TEST_F(BoardTest, PackFreesTheSlotAtOnce)
{
    StartLevel();
    Put(0, 1, "ACD");
    Frames(1);
    Box* p = Drop(1, 1, "AAB");
    // Through the placed animation the slot already counts as holding a box.
    Frames(5);
    EXPECT_EQ(At(1, 1)->currentBoxType, BoxType::Default);
    Seconds(0.35f);
    ASSERT_TRUE(p->isPacked);
    EXPECT_EQ(At(1, 1)->currentBoxType, BoxType::Empty);
    ASSERT_NE(p->GetAnimator(), nullptr);
    EXPECT_EQ(p->GetAnimator()->CurrentStateName(), "Packed");
    EXPECT_EQ(audio->CountPlayed(audio->boxPack), 1);
}

// A box that lands with three equal goods and swaps nothing does not pack: only a give or a
// take tests for a pack.
TEST_F(BoardTest, LandingWithThreeEqualGoodsDoesNotPack)
{
    StartLevel();
    Box* p = DropAndSettle(1, 1, "AAA");
    EXPECT_FALSE(p->isPacked);
    EXPECT_EQ(GoalReports(), 0);
    EXPECT_EQ(At(1, 1)->currentBoxType, BoxType::Default);
}

// A box dropped next to one still in its placed animation already sees it as a neighbour.
TEST_F(BoardTest, BoxInItsPlacedAnimationIsAlreadyANeighbour)
{
    StartLevel();
    Box* first = Drop(0, 1, "ACD");
    Frames(3);
    Box* second = DropAndSettle(1, 1, "AAB");
    EXPECT_TRUE(second->isPacked);
    EXPECT_EQ(Goods(first), "BCD");
}

// The tutorial hears of every finished drop while it is due.
TEST_F(BoardTest, FinishedDropTellsTheTutorialWhileDue)
{
    StartLevel();
    DropAndSettle(1, 1, "ABE");
    EXPECT_LT(tutorial->lastTriggerId, 2);
    game->playTutorial = true;
    DropAndSettle(2, 2, "ABE");
    EXPECT_EQ(tutorial->lastTriggerId, 2);
}
