// The shipped levels: every record loads, builds the board it describes and fills its shelf,
// and the levels grow from a small one-stage board to large boards of three stages.
#include <set>

#include "LevelSceneFixture.h"

#include "engine/data/Json.h"

#include "game/Board/GridSizes.h"
#include "game/Bot/LevelMechanics.h"

namespace {

// Checks the numbered levels 1 to 60 and the tutorial from two sides. The parameterised test
// fetches one record, then plays that level in the game scene and compares the built board, goods
// and shelf with the record. The other two tests build no scene: they read the level JSON straight
// into records and judge the set as a whole, first for the pace at which mechanics arrive, then
// for coverage. The letter mapping here is the test's own reading of the board text, so the slots
// are not checked against the loader's own conversion.
BoxType TypeOfLetter(char letter)
{
    switch (letter) {
    case 'E':
        return BoxType::Empty;
    case 'X':
        return BoxType::Destructible;
    case 'I':
        return BoxType::Indestructible;
    case 'O':
        return BoxType::Openable;
    default:
        // 'D', and 'N', which keeps the slot template's box of goods.
        return BoxType::Default;
    }
}

} // namespace

// The parameter is a level number, with -1 standing for the tutorial, so one test body serves both
// ways of starting a game.
class LevelContentTest : public LevelSceneTest, public ::testing::WithParamInterface<int> {
protected:
    // -1 is the tutorial.
    std::shared_ptr<LevelData> Asset(int n)
    {
        // A manager is instantiated just to reach its two record getters. The shared pointer keeps
        // the record usable after NextGame, which runs before the test's own Start.
        engine::GameObject* probe = GameManager::Template().Instantiate();
        std::shared_ptr<LevelData> record = n == -1 ? probe->GetComponent<GameManager>()->GetTutorialData()
                                                    : probe->GetComponent<GameManager>()->GetLevelData(n);
        NextGame();
        return record;
    }
};

TEST_P(LevelContentTest, BuildsTheBoardItsRecordDescribes)
{
    int n = GetParam();

    std::shared_ptr<LevelData> record = Asset(n);
    ASSERT_TRUE(record) << "level " << n;
    // No record is handed over, so the scene has to find the level by its number. The tutorial is
    // chosen by the flag, with 0 passed as its number.
    Start(nullptr, n == -1 ? 0 : n, n == -1);
    Frames(2);
    EXPECT_EQ(level->currentLevel, record->level);
    ASSERT_NE(Board(), nullptr);
    // An assertion rather than an expectation, because the loop below indexes the record's lists
    // by slot. A 3x4 board must give 12 slots.
    ASSERT_EQ(Board()->slots.size(), static_cast<size_t>(record->cols * record->rows));
    EXPECT_EQ(Board()->numOfCols, record->cols);

    // The board text may hold spaces between letters. They are dropped so that letter i belongs to
    // slot i: "EE XE" becomes "EEXE", and slot 2 is the X.
    std::string letters;
    for (char c : record->gridSlots) {
        if (c != ' ') {
            letters += c;
        }
    }
    for (size_t i = 0; i < Board()->slots.size(); ++i) {
        const Slot* slot = Board()->slots[i].Get();
        int32_t slotLevel = record->gridSlotLevel[i];
        EXPECT_EQ(slot->currentBoxType, TypeOfLetter(letters[i])) << "slot " << i;
        EXPECT_EQ(slot->slotType, LevelData::SlotTypeOfLevel(slotLevel)) << "slot " << i;
        // A slot level of -2 marks a hole, so the record's letter there has to be E as well.
        if (slotLevel == -2) {
            EXPECT_EQ(slot->currentBoxType, BoxType::Empty) << "a hole holds no box, slot " << i;
        }
        // Goods fill a box from the front, so a first place of "Empty" would mean an empty box.
        // Three equal goods would be a finished set before the player moves: Cola, Cola, Cola
        // fails, while Cola, Cola, Milk passes.
        if (slot->currentBoxType == BoxType::Default) {
            ASSERT_TRUE(slot->DefaultBox) << "slot " << i;
            std::vector<std::string> goods = Goods(slot->DefaultBox.Get());
            EXPECT_NE(goods[0], "Empty") << "a box of goods holds at least one, slot " << i;
            EXPECT_FALSE(goods[0] == goods[1] && goods[1] == goods[2]) << "slot " << i;
        }
    }

    // The stage with the most goals sets a lower limit for the number of possible goods. With a
    // maximum of 2 and a stage of four goals, four goods are expected; goals of separate stages
    // are not added up.
    size_t mostGoals = 0;
    for (const SubLevel& stage : record->subLevels) {
        mostGoals = std::max(mostGoals, stage.goals.size());
    }
    EXPECT_EQ(level->GetPossibleItems().size(),
              std::max<size_t>(static_cast<size_t>(record->maxItemsInLevel), mostGoals));
    EXPECT_EQ(shelf->ShelfBoxes().size(), 3u);
    // The streamed message is evaluated just when the expectation fails, so front() is not called
    // on an empty list.
    EXPECT_TRUE(log->ErrorLines().empty()) << log->ErrorLines().front();
    ASSERT_TRUE(UntilReady());
}

// The tutorial, then levels 1 to 60.
std::vector<int> ShippedLevels()
{
    std::vector<int> levels = {-1};
    for (int n = 1; n <= 60; ++n) {
        levels.push_back(n);
    }
    return levels;
}

// Test names may not contain a minus sign, so -1 needs a name of its own.
INSTANTIATE_TEST_SUITE_P(Shipped, LevelContentTest, ::testing::ValuesIn(ShippedLevels()), [](const auto& info) {
    return info.param == -1 ? std::string("Tutorial") : "Level" + std::to_string(info.param);
});

// A player meets the rules one at a time: the first level is one small stage, each of levels 1 to
// 20 brings at most one new mechanic, and every spike (each tenth level) has a board of its own.
TEST_F(LevelSceneTest, LevelsBringOneMechanicAtATimeAndSpikesHaveTheirOwnBoards)
{
    // A file that does not load is turned into an error result, so both kinds of failure are
    // reported by the same line. The lambda returns a value, which rules out ASSERT here; callers
    // assert on the returned pointer instead.
    auto load = [](int n) {
        auto json = engine::Assets::LoadJson(GameManager::LevelAssetName(n));
        auto record = json ? LevelData::FromJson(*json, Catalogue())
                           : engine::Result<std::shared_ptr<LevelData>>(engine::Error{"", "not loaded"});
        EXPECT_TRUE(record) << n << ": " << record.Message();
        return record ? *record : nullptr;
    };
    auto first = load(1);
    ASSERT_TRUE(first);
    EXPECT_EQ(first->gridSize, Enums::GridSize::Grid_3x4);
    EXPECT_EQ(first->subLevels.size(), 1u);
    // Board sizes and the number of goods are no rule of play.
    auto isMechanic = [](const std::string& m) {
        return m.find(" board") == std::string::npos && m.find(" goods") == std::string::npos;
    };
    // Carries over from level to level, so the levels must be visited in ascending order: a
    // mechanic counts as news at its first level and not again later.
    std::set<std::string> seen;
    for (int n = 1; n <= 20; ++n) {
        auto record = load(n);
        ASSERT_TRUE(record);
        std::vector<std::string> news;
        for (const std::string& m : LevelMechanics::Of(*record)) {
            // The name filter comes first, so board sizes and goods counts do not enter the set.
            if (isMechanic(m) && seen.insert(m).second) {
                news.push_back(m);
            }
        }
        EXPECT_LE(news.size(), 1u) << "level " << n << " brings " << ::testing::PrintToString(news);
    }
    std::set<std::string> boards;
    for (int n = 10; n <= 60; n += 10) {
        auto record = load(n);
        ASSERT_TRUE(record);
        // The key joins the letters and the slot levels, as in "EX,-1,0". Two spikes with the same
        // letters but different slot levels therefore count as different boards.
        std::string board = record->gridSlots;
        for (int32_t v : record->gridSlotLevel) {
            board += "," + std::to_string(v);
        }
        EXPECT_TRUE(boards.insert(board).second) << "spike " << n << " repeats another spike's board";
    }
}

// The whole set, read as a player meets it: every board size, each mechanic, stages of one to
// three, and the larger boards often enough to matter.
TEST_F(LevelSceneTest, TheLevelSetUsesEveryMechanic)
{
    std::set<Enums::GridSize> sizes;
    std::set<size_t> stageCounts;
    std::set<char> obstacles;
    int largest = 0;
    bool cracks = false, holes = false, random = false, blocks = false, manyGoods = false;
    for (int n = 1; n <= 60; ++n) {
        auto json = engine::Assets::LoadJson(GameManager::LevelAssetName(n));
        auto read = json ? LevelData::FromJson(*json, Catalogue())
                         : engine::Result<std::shared_ptr<LevelData>>(engine::Error{"", "not loaded"});
        ASSERT_TRUE(read) << n << ": " << read.Message();
        std::shared_ptr<LevelData> record = *read;
        sizes.insert(record->gridSize);
        // The comparison adds 1 for a 4x6 board and 0 otherwise.
        largest += record->gridSize == Enums::GridSize::Grid_4x6;
        stageCounts.insert(record->subLevels.size());
        for (char c : record->gridSlots) {
            if (c == 'X' || c == 'I' || c == 'O') {
                obstacles.insert(c);
            }
        }
        for (int32_t v : record->gridSlotLevel) {
            // A level of 0 or more counts as a crack and -2 as a hole; -1 sets neither flag.
            cracks = cracks || v >= 0;
            holes = holes || v == -2;
        }
        for (const SubLevel& stage : record->subLevels) {
            for (const Goal& goal : stage.goals) {
                random = random || goal.IsRandom();
            }
        }
        for (Item::ItemCategory kind : record->itemsTypesInLevel) {
            blocks = blocks || kind == Item::ItemCategory::Block;
        }
        manyGoods = manyGoods || record->maxItemsInLevel >= 8;
    }
    EXPECT_EQ(sizes.size(), GridSizes::kCount);
    EXPECT_GE(largest, 8) << "4x6 boards";
    // Comparing whole sets also rejects a level with no stage or with four.
    EXPECT_EQ(stageCounts, (std::set<size_t>{1, 2, 3}));
    EXPECT_EQ(obstacles, (std::set<char>{'I', 'O', 'X'}));
    EXPECT_TRUE(cracks);
    EXPECT_TRUE(holes);
    EXPECT_TRUE(random);
    EXPECT_TRUE(blocks);
    EXPECT_TRUE(manyGoods);
}
