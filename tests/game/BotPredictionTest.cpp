// The bot's prediction of a drop against what the game then does: random boxes dropped on random
// boards (obstacle boxes, cracking platforms, holes, Block goods), and after each drop the board
// the rules predicted on the copy must be the board the scene shows once the box has landed.
#include <random>
#include <set>

#include "LevelSceneFixture.h"

#include "game/Bot/BoardModel.h"

namespace {

// Plays seeded random boards in the live scene and holds the rules' forecast against each drop.
// For every drop the settled scene is read into a BoardModel, a copy of it takes the drop by the
// rules, and only then does the real slot take the same box. Both results are reduced to SlotView
// lists and compared slot by slot, together with the number of new packs and whether a loss is
// pending. The first mismatch prints the board as it was and ends the test, while matching drops
// feed totals that must reach a minimum at the end.
struct SlotView {
    BoxType type;
    SlotType platform;
    int level;
    std::vector<std::string> goods;
    // Compares every field, and the goods in order: Cola, Milk does not equal Milk, Cola.
    bool operator==(const SlotView&) const = default;
};

std::string Describe(const SlotView& s)
{
    std::string text = "type " + std::to_string(static_cast<int>(s.type)) + " platform " +
                       std::to_string(static_cast<int>(s.platform)) + " level " + std::to_string(s.level) + " [";
    for (const std::string& g : s.goods) {
        text += g + " ";
    }
    return text + "]";
}

// What a comparison can see: a box opened during the drop holds goods drawn by the game.
std::vector<SlotView> View(const BoardModel& board, const std::set<int>& unknownSlots)
{
    std::vector<SlotView> view;
    for (int i = 0; i < board.SlotCount(); ++i) {
        const BoardModel::SlotState& s = board.slots[static_cast<size_t>(i)];
        SlotView v{s.type, s.platform, s.level, board.GoodsAt(i)};
        if (unknownSlots.count(i)) {
            // The same mask goes on both boards, so unknown goods always agree while type,
            // platform and level of that slot are still compared.
            v.goods = {"?"};
        }
        view.push_back(v);
    }
    return view;
}

} // namespace

class BotPredictionTest : public LevelSceneTest {
protected:
    // A random board of a random size; every stage wants far more packs than a test plays, so
    // the level ends only when the board fills up.
    std::shared_ptr<LevelData> RandomBoard(std::mt19937& rng)
    {
        static const char* sizes[] = {"Grid_3x4", "Grid_3x5", "Grid_3x6", "Grid_4x4", "Grid_4x5", "Grid_4x6"};
        // Must stay in step with sizes: one letter and one level are written per slot, so Grid_3x5
        // needs 15.
        static const int counts[] = {12, 15, 18, 16, 20, 24};
        int size = static_cast<int>(rng() % 6);
        std::string letters;
        std::string levels;
        for (int i = 0; i < counts[size]; ++i) {
            int r = static_cast<int>(rng() % 100);
            char letter = r < 30 ? 'D' : r < 75 ? 'E' : r < 83 ? 'X' : r < 90 ? 'O' : r < 94 ? 'I' : 'H';
            int level = -1;
            if (letter == 'H') {
                // H is only a marker inside this loop; the record gets an E whose level -2 makes
                // it a hole.
                letter = 'E';
                level = -2;
            } else if (rng() % 5 == 0 && (letter == 'E' || letter == 'D')) {
                level = static_cast<int>(rng() % 5);
            }
            letters += letter;
            levels += (i ? "," : "") + std::to_string(level);
        }
        bool block = rng() % 3 == 0;
        int maxItems = 3 + static_cast<int>(rng() % 4);
        std::string kinds = block ? R"(["Drink", "RawFood", "Block"])" : R"(["Drink", "RawFood"])";
        return Record(R"({"level": 7, "gridSize": ")" + std::string(sizes[size]) + R"(", "gridSlots": ")" + letters +
                      R"(", "gridSlotLevel": [)" + levels +
                      R"(], "subLevels": [{"time": 900, "goals": [{"itemID": "Cola", "count": 90}]}], )" +
                      R"("itemsTypesInLevel": )" + kinds + R"(, "maxItemsInLevel": )" + std::to_string(maxItems) + "}");
    }

    std::set<uint64_t> PackedNow() const
    {
        std::set<uint64_t> packed;
        for (const auto& slot : Board()->slots) {
            if (slot && slot->DefaultBox && slot->DefaultBox->isPacked) {
                packed.insert(slot->DefaultBox->InstanceId());
            }
        }
        return packed;
    }
};

TEST_F(BotPredictionTest, PredictedDropsMatchWhatTheGameDid)
{
    constexpr int kBoards = 40;
    // A ceiling: 40 boards of 14 drops give at most 560, and boards that fill up early give fewer.
    constexpr int kDropsPerBoard = 14;
    // One generator runs through all boards and drop choices, so a board depends on the draws
    // before it and cannot be reproduced by starting the loop at its number.
    std::mt19937 rng(2024);
    int drops = 0, packs = 0, opened = 0, cleared = 0, cracked = 0;
    for (int b = 0; b < kBoards; ++b) {
        SCOPED_TRACE("board " + std::to_string(b));
        NextGame();
        // The game draws from its own generator, seeded per board before Start so that the draws
        // made while starting are covered too.
        engine::Random::InitState(100 + static_cast<uint64_t>(b));
        Start(RandomBoard(rng));
        for (int d = 0; d < kDropsPerBoard && !level->Outcome(); ++d) {
            ASSERT_TRUE(UntilReady());
            // Knocked boxes open and match 1.5 s after the knock: let the board settle first.
            Seconds(2);
            // A full board has its failure scheduled before there is an outcome, so both are
            // checked; going on would leave no free slot to pick below.
            if (level->Outcome() || Board()->IsInvoking("FailedLevel")) {
                break;
            }
            BoardModel before = BoardModel::FromScene(*Board());
            std::vector<int> free;
            for (int i = 0; i < before.SlotCount(); ++i) {
                if (before.CanTake(i)) {
                    free.push_back(i);
                }
            }
            std::vector<Box*> boxes;
            for (int p = 0; p < Shelf::kPlaces; ++p) {
                if (Box* box = shelf->BoxAt(p)) {
                    boxes.push_back(box);
                }
            }
            ASSERT_FALSE(free.empty());
            ASSERT_FALSE(boxes.empty());
            Box* box = boxes[rng() % boxes.size()];
            int target = free[rng() % free.size()];

            // The rules change the copy; the untouched board is needed later for the failure
            // printout and the cracked platform count.
            BoardModel predicted = before;
            predicted.Drop(BoardModel::StateOf(*box), target);
            std::set<int> unknown;
            for (const BoardModel::BoxState& state : predicted.boxes) {
                if (state.unknown) {
                    unknown.insert(state.slot);
                }
            }

            // Taken before the drop, since boxes already packed must not count as packs of this
            // drop.
            std::set<uint64_t> packedBefore = PackedNow();
            Slot* slot = Board()->slots[static_cast<size_t>(target)].Get();
            slot->DragAndDropBox(box, slot->transform->Position() + engine::Vector3(0, DragAndDrop::constantDragY, 0));
            shelf->RemoveBox(box);
            // The placed animation lasts 0.4 s at most; the match follows it.
            Frames(30);
            BoardModel actual = BoardModel::FromScene(*Board());

            std::vector<SlotView> want = View(predicted, unknown);
            std::vector<SlotView> got = View(actual, unknown);
            ASSERT_EQ(want.size(), got.size());
            for (size_t i = 0; i < want.size(); ++i) {
                EXPECT_EQ(want[i], got[i]) << "drop " << d << " at slot " << target << ", slot " << i << ": predicted "
                                           << Describe(want[i]) << ", game " << Describe(got[i]);
            }
            std::set<uint64_t> packedAfter = PackedNow();
            int newPacks = 0;
            // Compares ids rather than set sizes: if one packed box has gone and another is new,
            // the sizes match but one pack is counted.
            for (uint64_t id : packedAfter) {
                newPacks += packedBefore.count(id) ? 0 : 1;
            }
            EXPECT_EQ(predicted.packs, newPacks) << "drop " << d;
            EXPECT_EQ(predicted.full, Board()->IsInvoking("FailedLevel")) << "drop " << d;
            if (HasFailure()) {
                // No slot is masked here, so the printout shows the real goods from before the
                // drop.
                std::vector<SlotView> was = View(before, {});
                for (size_t i = 0; i < was.size(); ++i) {
                    ADD_FAILURE() << "before: slot " << i << " " << Describe(was[i]);
                }
                ADD_FAILURE() << "dropped: "
                              << Describe({BoxType::Default, SlotType::DEFAULT, 0,
                                           BoardModel::FromScene(*Board()).GoodsAt(target)});
                return;
            }
            ++drops;
            packs += newPacks;
            opened += predicted.opened;
            cleared += predicted.cleared;
            // Adds 1 when the target's platform was destructible before the drop and its slot is
            // empty now; other slots are not looked at.
            cracked += slot->slotType == SlotType::EMPTY &&
                       before.slots[static_cast<size_t>(target)].platform == SlotType::DESTRUCTIBLE;
        }
    }
    // The random boards must have put the rules through their paces.
    EXPECT_GT(drops, 300);
    EXPECT_GT(packs, 40);
    EXPECT_GT(opened, 3);
    EXPECT_GT(cleared, 3);
    EXPECT_GT(cracked, 0);
}
