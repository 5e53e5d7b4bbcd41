// The game's state captured from the scene and put back: on random boards (obstacle boxes,
// cracking platforms, holes, Block goods) a restored state reads back exactly as captured, its
// boxes are real (a drop after the restore does what the same drop did before it), and a state
// that does not fit the level changes nothing.
#include <random>

#include "LevelSceneFixture.h"

#include "game/Board/LiveBoard.h"

namespace {

std::string Describe(const BoardState& state)
{
    std::string text = "stage " + std::to_string(state.stage) + " time " + std::to_string(state.timeLeft) + " freeze " +
                       std::to_string(state.freezeLeft) + (state.freezeUsed ? " used" : "") + "\n";
    for (size_t i = 0; i < state.slots.size(); ++i) {
        const BoardState::SlotState& s = state.slots[i];
        text += "  slot " + std::to_string(i) + ": type " + std::to_string(static_cast<int>(s.type)) + " platform " +
                std::to_string(static_cast<int>(s.platform)) + " level " + std::to_string(s.level) +
                (s.packing ? " packing" : "") + " box " + std::to_string(s.box) + " [";
        for (const std::string& g : state.GoodsAt(static_cast<int>(i))) {
            text += g + " ";
        }
        text += "]\n";
    }
    for (const auto& box : state.shelf) {
        text += "  shelf [";
        for (const BoardState::Place& p : box ? box->places : std::array<BoardState::Place, 3>{}) {
            text += p.id + "/" + std::to_string(static_cast<int>(p.category)) + " ";
        }
        text += "]\n";
    }
    for (const Goal& g : state.goals) {
        text += "  goal " + g.itemID + " " + std::to_string(g.count) + "\n";
    }
    return text;
}

} // namespace

// Failures show the state, not its bytes.
void PrintTo(const BoardState& state, std::ostream* out)
{
    *out << "\n" << Describe(state);
}

class BoardStateTest : public LevelSceneTest {
protected:
    // A random board of a random size; every stage wants far more packs than a test plays, so
    // the level ends only when the board fills up.
    std::shared_ptr<LevelData> RandomBoard(std::mt19937& rng)
    {
        static const char* sizes[] = {"Grid_3x4", "Grid_3x5", "Grid_3x6", "Grid_4x4", "Grid_4x5", "Grid_4x6"};
        static const int counts[] = {12, 15, 18, 16, 20, 24};
        int size = static_cast<int>(rng() % 6);
        std::string letters;
        std::string levels;
        for (int i = 0; i < counts[size]; ++i) {
            int r = static_cast<int>(rng() % 100);
            char letter = r < 30 ? 'D' : r < 75 ? 'E' : r < 83 ? 'X' : r < 90 ? 'O' : r < 94 ? 'I' : 'H';
            int level = -1;
            if (letter == 'H') {
                letter = 'E';
                level = -2;
            } else if (rng() % 4 == 0 && (letter == 'E' || letter == 'D')) {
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
                      R"(], "subLevels": [{"time": 900, "goals": [{"itemID": "Cola", "count": 90}, )" +
                      R"({"itemID": "Random", "count": 90}]}], "itemsTypesInLevel": )" + kinds +
                      R"(, "maxItemsInLevel": )" + std::to_string(maxItems) + "}");
    }

    // Ready for a drop, with every knock's opening and match played out; false once the level
    // ends or the board is full.
    bool Settled()
    {
        if (!UntilReady()) {
            ADD_FAILURE() << "the shelf never took input";
            return false;
        }
        Seconds(2);
        // A packed box plays its exit a little longer.
        for (int i = 0; i < 300 && Packing(); ++i) {
            Frames(1);
        }
        return !level->Outcome() && !Board()->failedLevelLater.IsPending() && UntilReady();
    }

    bool Packing() const
    {
        BoardState now = LiveBoard::Capture();
        return std::any_of(now.slots.begin(), now.slots.end(),
                           [](const BoardState::SlotState& s) { return s.packing; });
    }

    // A random shelf box onto a random free slot, as a player's drag; false when there is none.
    bool RandomDrop(std::mt19937& rng)
    {
        BoardState now = LiveBoard::Capture();
        std::vector<int> free, places;
        for (int i = 0; i < now.SlotCount(); ++i) {
            if (now.CanTake(i)) {
                free.push_back(i);
            }
        }
        for (int p = 0; p < Shelf::kPlaces; ++p) {
            if (now.shelf[static_cast<size_t>(p)]) {
                places.push_back(p);
            }
        }
        if (free.empty() || places.empty()) {
            return false;
        }
        Drop(places[rng() % places.size()], free[rng() % free.size()]);
        return true;
    }

    void Drop(int place, int slot)
    {
        Box* box = shelf->BoxAt(place);
        ASSERT_NE(box, nullptr) << "shelf place " << place;
        DragToSlot(box, Board()->slots[static_cast<size_t>(slot)].Get());
    }
};

TEST_F(BoardStateTest, ARestoredStateReadsBackAsCaptured)
{
    constexpr int kBoards = 30;
    std::mt19937 rng(2024);
    int revivedObstacles = 0, mendedPlatforms = 0, restores = 0;
    for (int b = 0; b < kBoards; ++b) {
        SCOPED_TRACE("board " + std::to_string(b));
        NextGame();
        engine::Random::InitState(100 + static_cast<uint64_t>(b));
        Start(RandomBoard(rng));
        for (int d = 0, n = static_cast<int>(rng() % 4); d < n && Settled(); ++d) {
            RandomDrop(rng);
        }
        if (!Settled()) {
            continue;
        }
        BoardState captured = LiveBoard::Capture();
        for (int d = 0; d < 6 && Settled(); ++d) {
            RandomDrop(rng);
        }
        if (!Settled()) {
            continue;
        }
        BoardState later = LiveBoard::Capture();
        ASSERT_TRUE(LiveBoard::Restore(captured)) << LiveBoard::Restore(captured).Message();
        BoardState restored = LiveBoard::Capture();
        ASSERT_EQ(restored, captured);
        ++restores;
        for (size_t i = 0; i < captured.slots.size(); ++i) {
            bool obstacle =
                captured.slots[i].type == BoxType::Destructible || captured.slots[i].type == BoxType::Openable;
            revivedObstacles += obstacle && later.slots[i].type != captured.slots[i].type;
            mendedPlatforms +=
                captured.slots[i].platform != SlotType::EMPTY && later.slots[i].platform == SlotType::EMPTY;
        }
        // A restored board is at rest: frames later it still shows the same boxes and goods.
        Seconds(1);
        BoardState after = LiveBoard::Capture();
        after.timeLeft = captured.timeLeft;
        EXPECT_EQ(after, captured) << "a second after the restore:\n" << Describe(after);
    }
    // The random boards must have put the restore through its paces.
    EXPECT_GT(restores, 20);
    EXPECT_GT(revivedObstacles, 3);
    EXPECT_GT(mendedPlatforms, 0);
}

TEST_F(BoardStateTest, ADropAfterARestoreDoesWhatTheSameDropDidBefore)
{
    constexpr int kBoards = 20;
    std::mt19937 rng(77);
    int compared = 0;
    for (int b = 0; b < kBoards; ++b) {
        SCOPED_TRACE("board " + std::to_string(b));
        NextGame();
        engine::Random::InitState(500 + static_cast<uint64_t>(b));
        Start(RandomBoard(rng));
        for (int d = 0, n = 1 + static_cast<int>(rng() % 5); d < n && Settled(); ++d) {
            RandomDrop(rng);
        }
        if (!Settled()) {
            continue;
        }
        BoardState before = LiveBoard::Capture();
        uint64_t seed = rng();
        // The same three drops twice: the second time on the restored state.
        std::vector<std::pair<int, int>> drops;
        std::mt19937 pick(static_cast<uint32_t>(seed));
        engine::Random::InitState(seed);
        for (int d = 0; d < 3 && Settled(); ++d) {
            BoardState now = LiveBoard::Capture();
            std::vector<int> free, places;
            for (int i = 0; i < now.SlotCount(); ++i) {
                if (now.CanTake(i)) {
                    free.push_back(i);
                }
            }
            for (int p = 0; p < Shelf::kPlaces; ++p) {
                if (now.shelf[static_cast<size_t>(p)]) {
                    places.push_back(p);
                }
            }
            if (free.empty() || places.empty()) {
                break;
            }
            drops.emplace_back(places[pick() % places.size()], free[pick() % free.size()]);
            Drop(drops.back().first, drops.back().second);
        }
        if (!Settled()) {
            // A lost level stays lost: there is nothing to restore into.
            continue;
        }
        BoardState first = LiveBoard::Capture();

        ASSERT_TRUE(LiveBoard::Restore(before));
        engine::Random::InitState(seed);
        for (const auto& [place, slot] : drops) {
            ASSERT_TRUE(Settled());
            Drop(place, slot);
        }
        ASSERT_TRUE(Settled());
        BoardState second = LiveBoard::Capture();
        // The clocks ran for as long as each try took to settle.
        second.timeLeft = first.timeLeft;
        EXPECT_EQ(second, first) << "before:\n"
                                 << Describe(before) << "first:\n"
                                 << Describe(first) << "after the restore:\n"
                                 << Describe(second);
        compared += first.slots != before.slots ? 1 : 0;
    }
    // Drops that changed the board, each played twice.
    EXPECT_GT(compared, 12);
}

TEST_F(BoardStateTest, AStateThatDoesNotFitTheLevelChangesNothing)
{
    Start(EmptyBoard("Grid_3x4", 12, R"([{"itemID": "Cola", "count": 3}])"));
    ASSERT_TRUE(UntilReady());
    BoardState good = LiveBoard::Capture();
    struct Case {
        std::string what;
        std::function<void(BoardState&)> spoil;
        std::string says;
    };
    std::vector<Case> cases = {
        {"another size", [](BoardState& s) { s = BoardState::Empty(4, 4); }, "does not fit the level's 4x3"},
        {"a good on the board the catalogue lacks", [](BoardState& s) { s.PutBox(5, BoardState::BoxOf({"Gold"})); },
         "slots[5].places[0]: no good 'Gold'"},
        {"a good on the shelf the catalogue lacks",
         [](BoardState& s) {
             s.shelf[1] = BoardState::BoxOf({"Cola", "Tin"});
         },
         "shelf[1].places[1]: no good 'Tin'"},
        {"a stage the level lacks", [](BoardState& s) { s.stage = 3; }, "stage: the level has no stage 3"},
        {"a stage before the first", [](BoardState& s) { s.stage = -1; }, "stage: the level has no stage -1"},
        {"a box index past the boxes",
         [](BoardState& s) {
             s.slots[2].type = BoxType::Default;
             s.slots[2].box = 40;
         },
         "slots[2].box: no box 40"},
    };
    for (const Case& c : cases) {
        BoardState bad = good;
        c.spoil(bad);
        engine::Result<void> restored = LiveBoard::Restore(bad);
        EXPECT_FALSE(restored) << c.what;
        EXPECT_NE(restored.Message().find(c.says), std::string::npos) << c.what << ": " << restored.Message();
        EXPECT_EQ(LiveBoard::Capture(), good) << c.what;
    }
}
