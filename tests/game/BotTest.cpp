// The balance bot's parts: the level list of its command line, the move choice on a copy of the
// board, the mechanics a chart marks, the CSV, and one bot game of a shipped level.
#include <gtest/gtest.h>
#include <random>
#include <set>

#include "engine/app/App.h"
#include "engine/core/Engine.h"
#include "engine/data/Assets.h"
#include "engine/data/KeyValueStore.h"

#include "game/Board/BoardState.h"
#include "game/Board/Box.h"
#include "game/Board/CatalogueLoader.h"
#include "game/Bot/BotChart.h"
#include "game/Bot/BotRun.h"
#include "game/Bot/BotRunner.h"
#include "game/Bot/BotTable.h"
#include "game/Bot/LevelList.h"
#include "game/Bot/LevelMechanics.h"
#include "game/Bot/MoveChooser.h"
#include "game/Bot/PlayerModel.h"
#include "game/Game/GameManager.h"
#include "game/Game/GameReset.h"
#include "game/Game/GameScene.h"
#include "game/Level/LevelData.h"
#include "game/Level/LevelManager.h"
#include "game/Tables/StoreKeys.h"

TEST(BotLevelListTest, ReadsNumbersRangesAndTheTutorial)
{
    struct Case {
        std::string text;
        std::vector<int> levels;
    };
    for (const Case& c : std::vector<Case>{
             {"1-3", {1, 2, 3}}, {"7", {7}}, {"tutorial,2", {-1, 2}}, {" 4 , 6-7", {4, 6, 7}}, {"5-5,1", {5, 1}}}) {
        auto levels = LevelList::Parse(c.text);
        ASSERT_TRUE(levels) << c.text << ": " << levels.Message();
        EXPECT_EQ(*levels, c.levels) << c.text;
    }
}

TEST(BotLevelListTest, RefusesAnythingElseNamingTheEntry)
{
    struct Case {
        std::string text;
        std::string says;
    };
    for (const Case& c : std::vector<Case>{{"", "empty entry"},
                                           {"0", "'0' is not a level number"},
                                           {"abc", "'abc'"},
                                           {"3-", "'3-' is not a range"},
                                           {"9-2", "runs backwards"},
                                           {"1,,2", "empty entry"},
                                           {"-3", "'-3'"},
                                           {"1-999999", "too long"},
                                           {"Tutorial", "'Tutorial'"}}) {
        std::string error = LevelList::Parse(c.text).Message();
        EXPECT_NE(error, "") << c.text;
        EXPECT_NE(error.find(c.says), std::string::npos) << c.text << ": " << error;
    }
}

class BotChoiceTest : public ::testing::Test {
protected:
    // A board of the size with boxes of goods on the given slots; the others are free.
    static BoardState Board(int rows, int cols, const std::map<int, std::vector<std::string>>& boxes)
    {
        BoardState board = BoardState::Empty(rows, cols);
        for (const auto& [slot, goods] : boxes) {
            board.PutBox(slot, BoardState::BoxOf(goods));
        }
        return board;
    }
};

TEST_F(BotChoiceTest, PacksAWantedGoodNextToItsPair)
{
    // Cola pair in the corner; the shelf's Cola must go beside it, not anywhere else.
    BoardState board = Board(4, 3, {{0, {"Cola", "Cola"}}, {11, {"Water", "Milk"}}});
    std::vector<MoveChooser::ShelfBox> shelf = {{0, BoardState::BoxOf({"Milk", "Juice"})},
                                                {1, BoardState::BoxOf({"Cola"})}};
    MoveChooser::Choice choice = MoveChooser::Choose(board, shelf, {Goal("Cola", 2)});
    EXPECT_EQ(choice.place, 1);
    EXPECT_TRUE(choice.slot == 1 || choice.slot == 3) << choice.slot;
    EXPECT_EQ(choice.packs, 1);
    EXPECT_FALSE(choice.loses);
}

TEST_F(BotChoiceTest, KeepsTheLastSlotFreeWhenAnotherDropPacks)
{
    // Two free slots: 2 is next to the Water pair, 11 is far from everything. Filling 11 without
    // a pack would leave one free slot; the Water drop packs and frees one.
    std::map<int, std::vector<std::string>> boxes;
    for (int i = 0; i < 12; ++i) {
        if (i != 2 && i != 11) {
            boxes[i] = {"Apple", "Juice"};
        }
    }
    boxes[1] = {"Water", "Water"};
    BoardState board = Board(4, 3, boxes);
    std::vector<MoveChooser::ShelfBox> shelf = {{0, BoardState::BoxOf({"Soda", "Milk"})},
                                                {2, BoardState::BoxOf({"Water", "Soda"})}};
    MoveChooser::Choice choice = MoveChooser::Choose(board, shelf, {Goal("Cola", 5)});
    EXPECT_EQ(choice.place, 2);
    EXPECT_EQ(choice.slot, 2);
}

TEST_F(BotChoiceTest, ALosingDropIsChosenOnlyWhenEveryDropLoses)
{
    std::map<int, std::vector<std::string>> boxes;
    for (int i = 0; i < 11; ++i) {
        boxes[i] = {"Apple", "Juice"};
    }
    BoardState board = Board(4, 3, boxes);
    std::vector<MoveChooser::ShelfBox> shelf = {{1, BoardState::BoxOf({"Soda", "Milk"})}};
    MoveChooser::Choice choice = MoveChooser::Choose(board, shelf, {Goal("Cola", 5)});
    EXPECT_EQ(choice.place, 1);
    EXPECT_EQ(choice.slot, 11);
    EXPECT_TRUE(choice.loses);

    boxes[11] = {"Milk"};
    MoveChooser::Choice none = MoveChooser::Choose(Board(4, 3, boxes), shelf, {Goal("Cola", 5)});
    EXPECT_EQ(none.place, -1);
}

TEST_F(BotChoiceTest, EqualDropsAreDrawnByTheTieBreakerAndRepeatWithoutOne)
{
    // An empty board: every slot scores alike for a lone box. Without a tie-breaker the first slot
    // wins every time (the hint repeats); with one, the draw spreads over the board and repeats
    // with the same seed. A chooser that always filled the board from one corner with the same
    // shelf place lost most crowded games.
    BoardState board = Board(4, 3, {});
    std::vector<MoveChooser::ShelfBox> shelf = {{0, BoardState::BoxOf({"Milk"})}, {1, BoardState::BoxOf({"Milk"})}};
    EXPECT_EQ(MoveChooser::Choose(board, shelf, {Goal("Cola", 1)}).slot, 0);
    std::set<std::pair<int, int>> seen;
    std::mt19937_64 draw(5), same(5);
    for (int k = 0; k < 40; ++k) {
        MoveChooser::Choice c = MoveChooser::Choose(board, shelf, {Goal("Cola", 1)}, true, &draw);
        MoveChooser::Choice again = MoveChooser::Choose(board, shelf, {Goal("Cola", 1)}, true, &same);
        EXPECT_EQ(c.slot, again.slot);
        EXPECT_EQ(c.place, again.place);
        seen.insert({c.place, c.slot});
    }
    EXPECT_GE(seen.size(), 6u);
}

TEST(BotPlayerModelTest, NamesReadBackAndOthersAreRefused)
{
    for (PlayerKind kind : {PlayerKind::Expert, PlayerKind::Casual, PlayerKind::Novice}) {
        EXPECT_EQ(PlayerModel::OfName(PlayerModel::Name(kind)), kind);
    }
    for (const char* name : {"", "Expert", "pro", "casual "}) {
        EXPECT_FALSE(PlayerModel::OfName(name)) << name;
    }
}

TEST_F(BotChoiceTest, EveryModelDropsOnlyWhereTheBoardTakesABox)
{
    // Slot 4 holds a box of goods, slot 7 an obstacle: neither takes a drop.
    BoardState board = Board(4, 3, {{4, {"Cola", "Milk"}}});
    board.slots[7].type = BoxType::Indestructible;
    std::vector<MoveChooser::ShelfBox> shelf = {{0, BoardState::BoxOf({"Juice"})}, {2, BoardState::BoxOf({"Soda"})}};
    for (PlayerKind kind : {PlayerKind::Expert, PlayerKind::Casual, PlayerKind::Novice}) {
        PlayerModel model(kind, true, 3);
        for (int k = 0; k < 40; ++k) {
            MoveChooser::Choice c = model.Choose(board, shelf, {Goal("Cola", 1)});
            ASSERT_TRUE(c.place == 0 || c.place == 2) << PlayerModel::Name(kind);
            EXPECT_TRUE(board.CanTake(c.slot)) << PlayerModel::Name(kind) << " slot " << c.slot;
        }
    }
    BoardState full = Board(1, 2, {{0, {"Cola"}}, {1, {"Milk"}}});
    EXPECT_EQ(PlayerModel(PlayerKind::Casual, false, 1).Choose(full, shelf, {}).place, -1);
}

TEST_F(BotChoiceTest, TheCasualPlayerDropsBesideABoxSharingAGoodAndRepeatsWithItsSeed)
{
    // A Cola box in the corner; the shelf's Cola box is put next to it unless the player slips.
    BoardState board = Board(4, 3, {{0, {"Cola", "Water"}}});
    std::vector<MoveChooser::ShelfBox> shelf = {{0, BoardState::BoxOf({"Milk"})}, {1, BoardState::BoxOf({"Cola"})}};
    std::vector<Goal> goals = {Goal("Cola", 2)};
    PlayerModel casual(PlayerKind::Casual, false, 11), again(PlayerKind::Casual, false, 11);
    int beside = 0;
    const int tries = 400;
    for (int k = 0; k < tries; ++k) {
        MoveChooser::Choice c = casual.Choose(board, shelf, goals);
        MoveChooser::Choice d = again.Choose(board, shelf, goals);
        EXPECT_EQ(c.place, d.place);
        EXPECT_EQ(c.slot, d.slot);
        beside += c.place == 1 && (c.slot == 1 || c.slot == 3);
    }
    // Slips are one drop in ten, and a slip may still land beside it.
    EXPECT_GT(beside, tries * 8 / 10);
    EXPECT_LT(beside, tries);
}

TEST(BotMechanicsTest, MarksWhatEachLevelBringsInFirst)
{
    auto record = [](int level, Enums::GridSize size, std::string slots, std::vector<int32_t> levels, int stages,
                     bool random, bool block, int goods) {
        auto r = std::make_shared<LevelData>(level);
        r->gridSize = size;
        r->gridSlots = std::move(slots);
        r->gridSlotLevel = std::move(levels);
        r->subLevels.assign(static_cast<size_t>(stages), SubLevel{});
        // Only the first stage gets a goal, the others stay empty. The item id Random is what
        // marks a level as having random goals.
        r->subLevels[0].goals.push_back(Goal(random ? "Random" : "Cola", 1));
        r->itemsTypesInLevel = {Item::ItemCategory::Drink};
        if (block) {
            r->itemsTypesInLevel.push_back(Item::ItemCategory::Block);
        }
        r->maxItemsInLevel = goods;
        return std::shared_ptr<const LevelData>(r);
    };
    std::vector<int32_t> plain(12, -1), cracks(12, -1), holes(12, -1);
    // A level of 0 or more in a slot is a cracking platform, -2 is a hole and -1 is an ordinary
    // slot, so these two lists differ from the plain one in a single slot each.
    cracks[3] = 2;
    holes[4] = -2;
    auto firsts = LevelMechanics::FirstAppearances({
        record(1, Enums::GridSize::Grid_3x4, "DEEEEEEEEEEE", plain, 1, false, false, 4),
        record(2, Enums::GridSize::Grid_3x4, "DEEEEEEEEEEE", plain, 1, false, false, 4),
        record(3, Enums::GridSize::Grid_3x4, "DXEEEEEEEEEE", cracks, 2, false, false, 5),
        record(4, Enums::GridSize::Grid_4x6, "IOEEEEEEEEEEEEEEEEEEEEEE", std::vector<int32_t>(24, -1), 1, true, true,
               4),
        record(5, Enums::GridSize::Grid_3x4, "DEEEEEEEEEEE", holes, 3, false, false, 5),
    });
    using V = std::vector<std::string>;
    // A plain first level only introduces its board size; one stage and four goods are not worth a
    // mark. Level 2 is the same again and so brings in nothing.
    EXPECT_EQ(firsts[0], (V{"3x4 board"}));
    EXPECT_EQ(firsts[1], V{});
    EXPECT_EQ(firsts[2], (V{"2 stages", "breakable boxes", "cracking platforms", "5 goods"}));
    // Four goods are no news after level 3 had five, so no goods mark appears here. The new board
    // size, the goal, both box letters and the Block kind do.
    EXPECT_EQ(firsts[3], (V{"4x6 board", "random goals", "unbreakable boxes", "closed boxes", "Block kind"}));
    // The 3x4 board and five goods were seen before and are left out, while three stages are new
    // although level 3 already had two.
    EXPECT_EQ(firsts[4], (V{"3 stages", "holes"}));
}

TEST(BotReportTest, CsvHasTheFixedColumnsAndARowPerLevel)
{
    BotReport report;
    LevelReport a;
    a.level = 3;
    a.runs = 50;
    a.wins = 41;
    a.winRate = 0.82;
    a.meanTimeLeft = 12.345;
    a.meanMoves = 30.5;
    a.meanPacks = 11;
    a.lostOutOfTime = 6;
    a.lostOutOfSpace = 3;
    a.meanWonMoves = 29.25;
    LevelReport t;
    t.level = -1;
    t.runs = 2;
    report.levels = {a, t};
    EXPECT_EQ(BotTable::Csv(report), "level,runs,wins,winRate,meanTimeLeft,meanMoves,meanPacks,lostOutOfTime,"
                                     "lostOutOfSpace,meanWonMoves\n3,50,41,0.8200,12.35,30.50,11.00,6,3,29.25\n"
                                     "tutorial,2,0,0.0000,0.00,0.00,0.00,0,0,0.00\n");
    a.introduces = {"holes"};
    report.levels = {a};
    std::string svg = BotChart::Svg(report, BotOptions{});
    EXPECT_NE(svg.find("3: holes"), std::string::npos);
    EXPECT_NE(svg.find("level 3: 82.0 % of 50 runs won"), std::string::npos);
}

TEST(BotRunTest, SeedsDependOnlyOnTheSeedLevelAndRun)
{
    EXPECT_EQ(BotRunner::RunSeed(1, 5, 3), BotRunner::RunSeed(1, 5, 3));
    // From here on each line changes one argument only, so a seed that ignored the run, the level
    // or the base seed would fail on its own line.
    EXPECT_NE(BotRunner::RunSeed(1, 5, 3), BotRunner::RunSeed(1, 5, 4));
    EXPECT_NE(BotRunner::RunSeed(1, 5, 3), BotRunner::RunSeed(1, 6, 3));
    EXPECT_NE(BotRunner::RunSeed(1, 5, 3), BotRunner::RunSeed(2, 5, 3));
}

TEST(BotRunTest, PlaysAShippedLevelToItsEndAtTheGivenPace)
{
    engine::Assets::SetRoot(CRATE_SORT_SOURCE_DIR "/assets");
    engine::LogCapture log;
    BotOptions options;
    auto found = BotRunner::FindRecord(options, 1);
    ASSERT_TRUE(found) << found.Message();
    std::shared_ptr<const LevelData> record = *found;
    for (float pace : {2.0f, 4.0f}) {
        RunResult a = BotRun(record, 9, BotRun::Settings{pace}).Play();
        RunResult b = BotRun(record, 9, BotRun::Settings{pace}).Play();
        EXPECT_TRUE(a.won || a.lostOutOfTime || a.lostOutOfSpace);
        EXPECT_FALSE(a.stuck);
        EXPECT_GT(a.moves, 0);
        // The bot waits: never more drops than the game time allows at its pace.
        EXPECT_LE(a.moves, static_cast<int>(a.gameSeconds / pace) + 1) << pace;
        EXPECT_EQ(a.moves, b.moves);
        EXPECT_EQ(a.won, b.won);
        EXPECT_EQ(a.timeLeft, b.timeLeft);
    }
    auto missing = BotRunner::FindRecord(options, 999);
    EXPECT_FALSE(missing);
    EXPECT_NE(missing.Message().find("level 999 has no record"), std::string::npos) << missing.Message();
}

TEST(BotRunTest, BoostsOnlyWhenAllowedAndNeverMoreThanTheCharges)
{
    engine::Assets::SetRoot(CRATE_SORT_SOURCE_DIR "/assets");
    engine::LogCapture log;
    // A crowded small board, six goods and goals out of reach: the board fills up, so a bot that
    // may use boosts reaches for them.
    auto parsed = engine::Json::Parse(R"({"level": 12, "gridSize": "Grid_3x4", "gridSlots": "DDDDEDDEDDDD",
        "gridSlotLevel": [-1,-1,-1,-1,-1,-1,-1,-1,-1,-1,-1,-1],
        "subLevels": [{"time": 150, "goals": [{"itemID": "Cola", "count": 60}]}],
        "itemsTypesInLevel": ["Drink", "RawFood"], "maxItemsInLevel": 6})");
    ASSERT_TRUE(parsed);
    auto read = LevelData::FromJson(*parsed, CatalogueLoader::Load());
    ASSERT_TRUE(read) << read.Message();
    std::shared_ptr<const LevelData> record = *read;
    int used = 0, bombs = 0;
    for (uint64_t seed = 1; seed <= 4; ++seed) {
        RunResult plain = BotRun(record, seed, BotRun::Settings{2.0f, false}).Play();
        EXPECT_EQ(plain.boostsUsed, 0);
        EXPECT_FALSE(plain.won);
        log.Clear();
        RunResult boosted = BotRun(record, seed, BotRun::Settings{2.0f, true}).Play();
        // A fresh store holds one charge of each of the three boosts.
        EXPECT_LE(boosted.boostsUsed, 3);
        EXPECT_FALSE(boosted.stuck);
        used += boosted.boostsUsed;
        bombs += log.HasDebug("Destroying default box") ? 1 : 0;
    }
    EXPECT_GE(used, 4);
    EXPECT_GT(bombs, 0);

    // With the charges given, the game holds them at the start and reports what is left: none
    // to spend, none spent; some given, no more spent than given.
    BotRun::Settings none{2.0f, true};
    none.charges = std::array<int32_t, BoostTypes::kCount>{0, 0, 0};
    RunResult empty = BotRun(record, 1, none).Play();
    EXPECT_EQ(empty.boostsUsed, 0);
    EXPECT_EQ(empty.chargesLeft, (std::array<int32_t, BoostTypes::kCount>{0, 0, 0}));
    BotRun::Settings two{2.0f, true};
    two.charges = std::array<int32_t, BoostTypes::kCount>{2, 2, 2};
    RunResult some = BotRun(record, 1, two).Play();
    int left = some.chargesLeft[0] + some.chargesLeft[1] + some.chargesLeft[2];
    EXPECT_GT(some.boostsUsed, 0);
    EXPECT_EQ(left, 6 - some.boostsUsed);
}

TEST(BotRunTest, PlaysTheClockOfItsMode)
{
    engine::Assets::SetRoot(CRATE_SORT_SOURCE_DIR "/assets");
    engine::LogCapture log;
    // Goals far out of reach on a roomy board and a short stage: the clock ends Normal play.
    auto parsed = engine::Json::Parse(R"({"level": 12, "gridSize": "Grid_4x6", "gridSlots": "EEEEEEEEEEEEEEEEEEEEEEEE",
        "gridSlotLevel": [-1,-1,-1,-1,-1,-1,-1,-1,-1,-1,-1,-1,-1,-1,-1,-1,-1,-1,-1,-1,-1,-1,-1,-1],
        "subLevels": [{"time": 12, "goals": [{"itemID": "Cola", "count": 60}]}],
        "itemsTypesInLevel": ["Drink", "RawFood"], "maxItemsInLevel": 6})");
    ASSERT_TRUE(parsed);
    auto read = LevelData::FromJson(*parsed, CatalogueLoader::Load());
    ASSERT_TRUE(read) << read.Message();
    std::shared_ptr<const LevelData> record = *read;
    BotRun::Settings normal{2.0f, false, true, PlayMode::Normal};
    BotRun::Settings relaxed{2.0f, false, true, PlayMode::Relaxed};
    BotRun::Settings untimed{2.0f, false, true, PlayMode::Untimed};
    RunResult n = BotRun(record, 3, normal).Play();
    RunResult r = BotRun(record, 3, relaxed).Play();
    RunResult u = BotRun(record, 3, untimed).Play();
    EXPECT_TRUE(n.lostOutOfTime);
    EXPECT_TRUE(r.lostOutOfTime);
    // The doubled stage leaves room for about twice the drops.
    EXPECT_GE(r.moves, 2 * n.moves - 2);
    // No clock: the bot plays on until it packs all sixty or the board fills.
    EXPECT_FALSE(u.lostOutOfTime);
    EXPECT_TRUE(u.won || u.lostOutOfSpace);
    EXPECT_GT(u.moves, r.moves);
}

TEST(BotRunTest, AFreshBoxsGoodsKnowTheirBoxBeforeItsFirstFrame)
{
    // A box opened by a knock is matched in the frame it appears: its goods must already point
    // back to it and to their places.
    engine::Assets::SetRoot(CRATE_SORT_SOURCE_DIR "/assets");
    engine::LogCapture log;
    BotOptions options;
    auto found = BotRunner::FindRecord(options, 1);
    ASSERT_TRUE(found) << found.Message();
    std::shared_ptr<const LevelData> record = *found;
    ResetGame();
    engine::KeyValueStore store;
    store.OpenInMemory();
    GameManager::SetStore(&store);
    store.SetInt(StoreKeys::kTutorial, 0);
    store.SetInt(StoreKeys::kCurrentLevel, 1);
    RegisterGameScene();
    ASSERT_TRUE(engine::SceneManager::LoadScene(kGameScene));
    engine::HeadlessRunner::RunFrames(2);
    LevelManager* level = LevelManager::Instance();
    ASSERT_NE(level, nullptr);
    for (Box* box :
         {level->CreateBox(std::vector<std::string>{"Cola", "Water"}), level->CreateBox(level->GetPossibleItems())}) {
        ASSERT_NE(box, nullptr);
        for (int k = 0; k < 3; ++k) {
            ASSERT_TRUE(box->items[static_cast<size_t>(k)]);
            EXPECT_EQ(box->items[static_cast<size_t>(k)]->box.Get(), box);
            EXPECT_EQ(box->items[static_cast<size_t>(k)]->index, k);
        }
    }
    ResetGame();
}

TEST(BotRunTest, RunBotPlaysARecordInMemoryAndLeavesTheCallersWorldAlone)
{
    engine::Assets::SetRoot(CRATE_SORT_SOURCE_DIR "/assets");
    ResetGame();
    engine::GameObject* mine = engine::GameObject::Create("The caller's object");
    engine::Ref<engine::GameObject> kept = mine;

    BotOptions options;
    auto shipped = BotRunner::FindRecord(options, 2);
    ASSERT_TRUE(shipped) << shipped.Message();
    // A level being edited: a number without a file, played from memory.
    auto edited = std::make_shared<LevelData>(**shipped);
    edited->level = 77;
    options.records = {edited};
    options.levels = {77, 1};
    options.runs = 3;
    options.jobs = 2;
    int progress = 0;
    options.onProgress = [&](const BotProgress& p) {
        ++progress;
        EXPECT_EQ(p.runsTotal, 6);
    };
    BotReport report = RunBot(options);
    ASSERT_EQ(report.error, "");
    ASSERT_EQ(report.levels.size(), 2u);
    EXPECT_EQ(report.levels[0].level, 77);
    EXPECT_EQ(report.levels[0].runs, 3);
    EXPECT_EQ(report.levels[0].introduces, (std::vector<std::string>{"3x4 board", "random goals"}));
    EXPECT_EQ(report.runs, 6);
    EXPECT_EQ(progress, 6);
    EXPECT_TRUE(kept);
    EXPECT_EQ(kept->name, "The caller's object");

    options.levels = {78};
    EXPECT_NE(RunBot(options).error.find("level 78 has no record"), std::string::npos);
    ResetGame();
}
