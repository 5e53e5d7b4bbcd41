// Undo and hint on the live game. On seeded random boards (obstacle boxes, cracking platforms,
// holes, Block goods) a drop taken back and made again ends in the very state the drop made once;
// an undo is refused while the drop still plays out, and Normal play has one per stage. The hint
// lights the drop the bot's expert chooser picks on the same board and never plays it.
#include "game/Level/DropUndo.h"

#include <random>

#include "LevelSceneFixture.h"

#include "engine/ui/Button.h"

#include "game/Board/BoardMotion.h"
#include "game/Board/LiveBoard.h"
#include "game/Boosts/Boost.h"
#include "game/Bot/MoveChooser.h"
#include "game/Hud/Hint.h"
#include "game/Scenario/StateLine.h"

namespace {

struct DropAt {
    int place = -1;
    int slot = -1;
};

class DropUndoTest : public LevelSceneTest {
protected:
    // A random board of a random size whose one stage wants far more packs than a test plays.
    std::shared_ptr<LevelData> RandomBoard(std::mt19937& rng)
    {
        static const char* sizes[] = {"Grid_3x4", "Grid_3x5", "Grid_3x6", "Grid_4x4", "Grid_4x5", "Grid_4x6"};
        static const int counts[] = {12, 15, 18, 16, 20, 24};
        int size = static_cast<int>(rng() % 6);
        std::string letters, levels;
        for (int i = 0; i < counts[size]; ++i) {
            int r = static_cast<int>(rng() % 100);
            char letter = r < 30 ? 'D' : r < 75 ? 'E' : r < 83 ? 'X' : r < 90 ? 'O' : r < 94 ? 'I' : 'H';
            int slotLevel = -1;
            if (letter == 'H') {
                letter = 'E';
                slotLevel = -2;
            } else if (rng() % 4 == 0 && (letter == 'E' || letter == 'D')) {
                slotLevel = static_cast<int>(rng() % 5);
            }
            letters += letter;
            levels += (i ? "," : "") + std::to_string(slotLevel);
        }
        std::string kinds = rng() % 3 == 0 ? R"(["Drink", "RawFood", "Block"])" : R"(["Drink", "RawFood"])";
        return Record(R"({"level": 7, "gridSize": ")" + std::string(sizes[size]) + R"(", "gridSlots": ")" + letters +
                      R"(", "gridSlotLevel": [)" + levels +
                      R"(], "subLevels": [{"time": 900, "goals": [{"itemID": "Cola", "count": 90}, )" +
                      R"({"itemID": "Random", "count": 90}]}], "itemsTypesInLevel": )" + kinds +
                      R"(, "maxItemsInLevel": )" + std::to_string(3 + static_cast<int>(rng() % 4)) + "}");
    }

    // Ready for a drop with everything of the last one played out; false once the level ended.
    bool Settle()
    {
        if (!UntilReady()) {
            return false;
        }
        for (int i = 0; i < 900 && !BoardMotion::AtRest(); ++i) {
            Frames(1);
        }
        return !level->Outcome() && BoardMotion::AtRest() && UntilReady();
    }

    DropAt RandomDrop(std::mt19937& rng) const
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
            return {};
        }
        return {places[rng() % places.size()], free[rng() % free.size()]};
    }

    // The box at the shelf place onto the slot, as a scenario's "place" step drops it.
    void Drop(DropAt at)
    {
        Box* box = shelf->BoxAt(at.place);
        Slot* slot = Board()->slots[static_cast<size_t>(at.slot)].Get();
        ASSERT_NE(box, nullptr) << "shelf place " << at.place;
        slot->DragAndDropBox(box, slot->transform->Position() + engine::Vector3(0, DragAndDrop::constantDragY, 0));
        shelf->RemoveBox(box);
    }

    // The state line with what tells two runs apart when they play alike left out: the frame,
    // the clock of the run and the log.
    std::string StateNow() const
    {
        engine::Json line = StateLine::Build("", *store, {}, {});
        std::string text = line.Dump();
        for (const char* field : {"frame", "time"}) {
            std::string key = std::string("\"") + field + "\":";
            size_t at = text.find(key);
            size_t end = text.find(',', at);
            if (at != std::string::npos && end != std::string::npos) {
                text.erase(at, end - at + 1);
            }
        }
        return text;
    }

    // A fresh store each time, so one run's writes never show in the next one's state line.
    void NewLevel(const std::shared_ptr<LevelData>& record, uint64_t seed, const char* mode, int rerolls = 1)
    {
        store = std::make_unique<engine::KeyValueStore>();
        store->OpenInMemory();
        NextGame();
        store->SetString("playMode", mode);
        store->SetInt("rerollBoost", rerolls);
        engine::Random::InitState(seed);
        Start(record);
    }
};

} // namespace

TEST_F(DropUndoTest, ADropUndoneAndMadeAgainEqualsTheDropMadeOnce)
{
    constexpr int kBoards = 200;
    constexpr int kAfterDrop = 240;
    int compared = 0, packs = 0;
    for (int b = 0; b < kBoards; ++b) {
        SCOPED_TRACE("board " + std::to_string(b));
        std::mt19937 boards(9000 + static_cast<unsigned>(b));
        std::shared_ptr<LevelData> record = RandomBoard(boards);
        const uint64_t seed = 300 + static_cast<uint64_t>(b);
        // The clock stands still, so the runs' lines can be compared whole however long each
        // waited; the Normal clock's own restore is checked below.
        std::string once, again;
        bool skipped = false;
        for (bool undo : {false, true}) {
            std::mt19937 rng(b);
            NewLevel(record, seed, "untimed");
            for (int d = 0, n = static_cast<int>(rng() % 4); d < n && Settle(); ++d) {
                if (DropAt at = RandomDrop(rng); at.slot >= 0) {
                    Drop(at);
                }
            }
            DropAt at = Settle() ? RandomDrop(rng) : DropAt{};
            if (at.slot < 0) {
                skipped = true;
                break;
            }
            Drop(at);
            if (undo) {
                auto* taker = DropUndo::Instance();
                ASSERT_NE(taker, nullptr);
                EXPECT_NE(taker->Refusal(), "") << "an undo while the box lands";
                EXPECT_FALSE(taker->Undo());
                for (int i = 0; i < 900 && !BoardMotion::AtRest(); ++i) {
                    Frames(1);
                }
                if (level->Outcome()) {
                    skipped = true;
                    break;
                }
                ASSERT_TRUE(taker->Undo()) << taker->Refusal();
                Frames(1);
                Drop(at);
            }
            Frames(kAfterDrop);
            (undo ? again : once) = StateNow();
            packs += undo && level->currentGoal.size() == 2 && level->currentGoal[0].count < 90;
        }
        if (skipped) {
            continue;
        }
        ++compared;
        ASSERT_EQ(again, once);
    }
    // Nearly every board took its drop back, and some of the drops packed goods a goal wants.
    EXPECT_GT(compared, 180);
    EXPECT_GT(packs, 0);
}

TEST_F(DropUndoTest, AnUndoPutsTheClockAndTheBoostChargesBack)
{
    NewLevel(EmptyBoard("Grid_3x4", 12, R"([{"itemID": "Cola", "count": 3}])", 60), 4, "normal", 2);
    ASSERT_TRUE(Settle());
    float before = level->timeLeft;
    BoardState board = LiveBoard::Capture();
    Drop({0, 4});
    Seconds(3);
    ASSERT_TRUE(Settle());
    auto* reroll = Boost::Find(Enums::Boosts::ReRoll);
    ASSERT_NE(reroll, nullptr);
    ASSERT_TRUE(reroll->isUnlocked);
    reroll->button->Click();
    ASSERT_TRUE(Settle());
    EXPECT_EQ(reroll->count, 1);
    ASSERT_TRUE(DropUndo::Instance()->Undo()) << DropUndo::Instance()->Refusal();
    EXPECT_EQ(level->timeLeft, before);
    EXPECT_EQ(reroll->count, 2);
    EXPECT_TRUE(LiveBoard::Capture() == board);
}

TEST_F(DropUndoTest, NormalPlayHasOneUndoPerStageTheOtherModesKeepEveryDrop)
{
    struct Case {
        const char* mode;
        int undos;
    };
    for (Case c : {Case{"normal", 1}, Case{"relaxed", 3}, Case{"untimed", 3}}) {
        SCOPED_TRACE(c.mode);
        NewLevel(EmptyBoard("Grid_4x5", 20, R"([{"itemID": "Cola", "count": 30}])", 300), 8, c.mode);
        std::mt19937 rng(5);
        for (int d = 0; d < 3; ++d) {
            ASSERT_TRUE(Settle());
            Drop(RandomDrop(rng));
        }
        ASSERT_TRUE(Settle());
        const bool normal = c.undos == 1;
        EXPECT_EQ(DropUndo::Instance()->UndosLeft(), normal ? 1 : -1);
        int done = 0;
        while (DropUndo::Instance()->Undo()) {
            ++done;
            ASSERT_TRUE(Settle());
        }
        EXPECT_EQ(done, c.undos);
        EXPECT_EQ(DropUndo::Instance()->UndosLeft(), normal ? 0 : -1);
        // The button's badge counts the stage's undo in Normal play only.
        Frames(1);
        ASSERT_TRUE(DropUndo::Instance()->badge);
        EXPECT_EQ(DropUndo::Instance()->badge->ActiveSelf(), normal);
        EXPECT_EQ(DropUndo::Instance()->Refusal(),
                  c.undos == 1 ? "this stage's undo is spent" : "no drop to take back");
    }
}

TEST_F(DropUndoTest, TheHintLightsTheBotsChoiceAndNeverPlaysIt)
{
    constexpr int kBoards = 40;
    int shown = 0;
    for (int b = 0; b < kBoards; ++b) {
        SCOPED_TRACE("board " + std::to_string(b));
        std::mt19937 rng(700 + static_cast<unsigned>(b));
        NewLevel(RandomBoard(rng), 40 + static_cast<uint64_t>(b), "normal");
        for (int d = 0, n = static_cast<int>(rng() % 5); d < n && Settle(); ++d) {
            if (DropAt at = RandomDrop(rng); at.slot >= 0) {
                Drop(at);
            }
        }
        if (!Settle()) {
            continue;
        }
        BoardState before = LiveBoard::Capture();
        MoveChooser::Choice bot = MoveChooser::Choose(before, true);
        Hint* hint = Hint::Instance();
        ASSERT_NE(hint, nullptr);
        ASSERT_EQ(hint->Show(), bot.place >= 0);
        if (bot.place < 0) {
            continue;
        }
        ++shown;
        ASSERT_TRUE(hint->Shown());
        EXPECT_EQ(hint->Shown()->shelf, bot.place);
        EXPECT_EQ(hint->Shown()->slot, bot.slot);
        EXPECT_EQ(hint->Shown()->row * Board()->numOfCols + hint->Shown()->col, bot.slot);
        EXPECT_TRUE(Board()->slots[static_cast<size_t>(bot.slot)]->isHighlighted);
        Seconds(3);
        BoardState later = LiveBoard::Capture();
        later.timeLeft = before.timeLeft;
        EXPECT_EQ(later, before) << "the hint played a move";
        // A drop ends it.
        Drop({bot.place, bot.slot});
        EXPECT_FALSE(hint->Shown());
        EXPECT_FALSE(Board()->slots[static_cast<size_t>(bot.slot)]->isHighlighted);
    }
    EXPECT_GT(shown, 30);
}

TEST_F(DropUndoTest, TheHintComesByItselfAfterFifteenIdleSecondsOutsideNormalPlay)
{
    for (auto [mode, comes] : {std::pair{"normal", false}, {"relaxed", true}, {"untimed", true}}) {
        SCOPED_TRACE(mode);
        NewLevel(EmptyBoard("Grid_3x4", 12, R"([{"itemID": "Cola", "count": 3}])", 60), 4, mode);
        ASSERT_TRUE(Settle());
        Seconds(Hint::kIdleSeconds - 1);
        EXPECT_FALSE(Hint::Instance()->Shown());
        Seconds(1.5f);
        EXPECT_EQ(Hint::Instance()->Shown().has_value(), comes);
    }
}

TEST_F(DropUndoTest, TheTutorialsDropsAreNotTakenBack)
{
    Start(nullptr, 0, true);
    ASSERT_TRUE(Settle());
    Drop({0, At(1, 1)->row * Board()->numOfCols + At(1, 1)->col});
    EXPECT_EQ(DropUndo::Instance()->Refusal(), "the tutorial shows the way");
    EXPECT_FALSE(DropUndo::Instance()->Undo());
}

TEST_F(DropUndoTest, AnUndoTakesBackTheDropThatFilledTheBoard)
{
    auto record = Record(R"({"level": 7, "gridSize": "Grid_3x4", "gridSlots": "DDDDDDDDDDDE",
        "gridSlotLevel": [-1,-1,-1,-1,-1,-1,-1,-1,-1,-1,-1,-1],
        "subLevels": [{"time": 300, "goals": [{"itemID": "Cola", "count": 30}]}],
        "itemsTypesInLevel": ["Drink", "RawFood"], "maxItemsInLevel": 6})");
    bool rescued = false;
    for (uint64_t seed = 1; seed <= 30 && !rescued; ++seed) {
        NewLevel(record, seed, "normal");
        if (!Settle() || !LiveBoard::Capture().CanTake(11)) {
            continue;
        }
        Drop({0, 11});
        Seconds(1);
        if (!Board()->failedLevelLater.IsPending()) {
            continue;
        }
        // The loss shows 2 s after the full board: there is time to take the drop back.
        ASSERT_TRUE(DropUndo::Instance()->Undo()) << DropUndo::Instance()->Refusal();
        Seconds(3);
        EXPECT_FALSE(level->Outcome());
        EXPECT_TRUE(LiveBoard::Capture().CanTake(11));
        rescued = true;
    }
    EXPECT_TRUE(rescued);
}
