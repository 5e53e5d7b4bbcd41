// The level creator: boards of every size, cycling boxes and platforms, saving a record that
// loads back equal, refused saves and loads that change nothing, and the row spacing.
#include "LevelCreatorFixture.h"

#include "engine/physics/Collider.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/Primitives.h"
#include "engine/render/SkinnedMeshRenderer.h"

#include "game/Board/BoardTemplates.h"
#include "game/Board/Box.h"
#include "game/Creator/LevelCreatorSlot.h"
#include "game/Tables/EnumNames.h"

namespace {

// Which of the slot's four boxes show, as letters D X I O.
std::string Shown(const Slot* slot)
{
    // The letters are added in a fixed order, so a slot with one visible box gives one letter and
    // an empty slot gives "". Two boxes showing at once would give two letters and fail the
    // comparison. Box references that are null are skipped.
    std::string out;
    auto add = [&](const Box* box, char letter) {
        if (box && box->gameObject->ActiveSelf()) {
            out += letter;
        }
    };
    add(slot->DefaultBox.Get(), 'D');
    add(slot->DestructibleBox.Get(), 'X');
    add(slot->IndestructibleBox.Get(), 'I');
    add(slot->OpenableBox.Get(), 'O');
    return out;
}

// The expected dimensions stand beside the enum value, columns first: Grid_3x4 is 3 columns by 4
// rows, or 12 slots.
struct SizeCase {
    Enums::GridSize size;
    int cols;
    int rows;
};

// GoogleTest finds this overload through the parameter's type and uses it in failure output, which
// then names the grid size instead of dumping the struct's bytes.
void PrintTo(const SizeCase& c, std::ostream* os)
{
    *os << EnumNames::Name(c.size);
}

class LevelCreatorBoardTest : public LevelCreatorTest, public ::testing::WithParamInterface<SizeCase> {};

TEST_P(LevelCreatorBoardTest, ShowsOneBoardOfTheSizeWithPressableSlots)
{
    const SizeCase& c = GetParam();
    Open();
    // Open() already shows a board. Its address is kept only for comparison, since the object may
    // be gone once the next board stands; even asking for the size already shown has to give a new
    // board.
    engine::GameObject* first = creator->gridBase->gameObject;
    ShowBoard(c.size);

    Grid* board = creator->gridBase.Get();
    ASSERT_NE(board, nullptr);
    EXPECT_NE(board->gameObject, first);
    EXPECT_EQ(creator->gridContainer->transform->ChildCount(), 1) << "the old board stays beside the new one";
    EXPECT_EQ(board->numOfCols, c.cols);
    EXPECT_EQ(board->numOfRows, c.rows);
    ASSERT_EQ(creator->SlotCount(), c.cols * c.rows);
    for (int i = 0; i < creator->SlotCount(); ++i) {
        Slot* slot = SlotAt(i);
        ASSERT_NE(slot, nullptr);
        // Slots are numbered row by row. With 4 columns, slot 13 is row 13 / 4 = 3 and column 13 %
        // 4 = 1.
        EXPECT_EQ(slot->row, i / c.cols);
        EXPECT_EQ(slot->col, i % c.cols);
        EXPECT_NE(slot->GetComponent<LevelCreatorSlot>(), nullptr) << "slot " << i;
    }
    // Saved untouched, the board is all boxes of goods on plain platforms.
    PlayableSettings();
    auto record = BuiltRecord();
    ASSERT_TRUE(record);
    EXPECT_EQ(record->gridSlots, std::string(static_cast<size_t>(c.cols * c.rows), 'N'));
    // Level -1 is a platform without cracks; 0 and up are crack levels and -2 is a hole.
    EXPECT_EQ(record->gridSlotLevel, std::vector<int32_t>(static_cast<size_t>(c.cols * c.rows), -1));
}

INSTANTIATE_TEST_SUITE_P(
    Sizes, LevelCreatorBoardTest,
    ::testing::Values(SizeCase{Enums::GridSize::Grid_3x4, 3, 4}, SizeCase{Enums::GridSize::Grid_3x5, 3, 5},
                      SizeCase{Enums::GridSize::Grid_3x6, 3, 6}, SizeCase{Enums::GridSize::Grid_4x4, 4, 4},
                      SizeCase{Enums::GridSize::Grid_4x5, 4, 5}, SizeCase{Enums::GridSize::Grid_4x6, 4, 6}),
    [](const auto& info) { return EnumNames::Name(info.param.size); });

// Builds the creator by hand instead of through Open(), so that a record is already assigned when
// its first frame runs. The record decides the size and the slots, while the stage settings given
// here have to survive.
TEST_F(LevelCreatorTest, APresetRecordGivesOnlyItsSizeAndSlotsOnTheFirstFrame)
{
    std::shared_ptr<LevelData> preset;
    {
        // Everything the creator depends on is put in place inside this scope: the manager, the
        // board templates, the container and the creator's own fields. No frame runs before it
        // closes.
        engine::ConstructionScope scope;
        auto* gm = GameManager::Template().Instantiate()->GetComponent<GameManager>();
        RegisterBoardTemplates(*gm);
        preset = gm->GetLevelData(9);
        ASSERT_TRUE(preset);
        engine::GameObject* container = engine::GameObject::Create("GridContainer");
        creator = engine::GameObject::Create("LevelCreator")->AddComponent<LevelCreator>();
        creator->gridContainer = container;
        creator->levelData = preset;
        creator->level = 9;
        // Set to another size than the record's on purpose: if the record's size were not taken
        // over, the comparison after the frames would fail.
        creator->gridSize = Enums::GridSize::Grid_3x4;
        creator->subLevels = {SubLevel({Goal("Cola", 1)}, 33)};
        creator->maxItemsInLevel = 2;
    }
    Frames(6);
    ASSERT_TRUE(creator->gridBase);
    EXPECT_EQ(creator->gridSize, preset->gridSize);
    EXPECT_NE(preset->gridSize, Enums::GridSize::Grid_3x4) << "pick a level of another size";
    // The scene's stage settings stay; the board shows the record's slots.
    EXPECT_EQ(creator->subLevels[0].time, 33);
    EXPECT_EQ(creator->maxItemsInLevel, 2);
    creator->itemsTypes = {Item::ItemCategory::Drink};
    auto shown = BuiltRecord();
    ASSERT_TRUE(shown);
    EXPECT_EQ(shown->gridSlotLevel, preset->gridSlotLevel);
    ASSERT_EQ(shown->gridSlots.size(), preset->gridSlots.size());
    for (size_t i = 0; i < shown->gridSlots.size(); ++i) {
        // A 'D' in the record shows as an ordinary box of goods and is written back as 'N'; the
        // other letters come back unchanged.
        EXPECT_EQ(shown->gridSlots[i], preset->gridSlots[i] == 'D' ? 'N' : preset->gridSlots[i]) << "slot " << i;
    }
}

TEST_F(LevelCreatorTest, RegeneratingTwiceInOneFrameStillShowsOneBoard)
{
    Open();
    creator->GenerateGrid();
    Frames(1);
    // One frame after the first request the old board is gone and the new one is not yet built.
    // This second request falls into that gap and must not lead to two boards.
    creator->GenerateGrid();
    Frames(6);
    EXPECT_EQ(creator->gridContainer->transform->ChildCount(), 1);
    // The container's child count would miss a board created elsewhere, so the Grid components of
    // the whole scene are counted too.
    EXPECT_EQ(engine::FindObjectsOfType<Grid>().size(), 1u);
}

TEST_F(LevelCreatorTest, BoxTypeCyclesThroughEveryKindAndBack)
{
    Open();
    // What one press should lead to: the type held by the slot, the boxes visible on it, and the
    // letter a saved record gets.
    struct Step {
        BoxType type;
        std::string shown;
        char saved;
    };
    // The slot starts at Default, so the first press gives Destructible and the fifth closes the
    // circle. The visible letter and the saved one differ for Default: the box shows as "D" here
    // but is saved as 'N'.
    const std::vector<Step> steps = {{BoxType::Destructible, "X", 'X'},
                                     {BoxType::Indestructible, "I", 'I'},
                                     {BoxType::Openable, "O", 'O'},
                                     {BoxType::Empty, "", 'E'},
                                     {BoxType::Default, "D", 'N'}};
    Slot* slot = SlotAt(4);
    EXPECT_EQ(slot->currentBoxType, BoxType::Default);
    for (const Step& step : steps) {
        creator->CycleBoxType(4);
        EXPECT_EQ(slot->currentBoxType, step.type);
        EXPECT_EQ(Shown(slot), step.shown);
        EXPECT_EQ(LevelData::GetCurrentSlotType(*slot), step.saved);
        // The platform is a separate setting and stays.
        EXPECT_EQ(slot->slotType, SlotType::DEFAULT);
    }
}

TEST_F(LevelCreatorTest, PlatformCyclesThroughCracksToAHoleAndBack)
{
    Open();
    Slot* slot = SlotAt(2);
    // Starting from -1, the seven presses go through crack levels 0 to 4, then the hole at -2, and
    // end on the plain platform at -1 again.
    const std::vector<int32_t> levels = {0, 1, 2, 3, 4, -2, -1};
    for (int32_t expected : levels) {
        creator->CycleSlotLevel(2);
        EXPECT_EQ(LevelData::GetCurrentSlotLevel(*slot), expected);
        EXPECT_EQ(slot->slotType, LevelData::SlotTypeOfLevel(expected));
        // A hole in play takes no ray; while authoring it must, or it could never be changed back.
        EXPECT_TRUE(slot->GetComponent<engine::Collider>()->IsEnabled()) << "level " << expected;
        // The hole and crack marks are read only after a frame has run, while the slot's own
        // values above are checked right after the press.
        Frames(1);
        EXPECT_EQ(slot->GetComponent<LevelCreatorSlot>()->HoleMarked(), expected == -2);
        // The cracks show on a frame that a box standing on the platform does not hide.
        EXPECT_EQ(slot->GetComponent<LevelCreatorSlot>()->CrackMarked(), expected >= 0 ? expected : -1);
        // A hole carries no box, so the box goes with the platform and does not come back.
        EXPECT_EQ(slot->currentBoxType, expected >= 0 ? BoxType::Default : BoxType::Empty) << "level " << expected;
    }
}

TEST_F(LevelCreatorTest, ABoxAskedForOnAHoleBringsThePlatformBack)
{
    Open();
    // Six steps from -1 pass 0, 1, 2, 3 and 4 and stop at -2, the hole.
    for (int k = 0; k < 6; ++k) {
        creator->CycleSlotLevel(3);
    }
    Slot* slot = SlotAt(3);
    ASSERT_EQ(slot->slotType, SlotType::EMPTY);
    // One call does two things on a hole: it restores the plain platform and sets a Default box.
    // It does not go on to Destructible, as it would from a Default box.
    creator->CycleBoxType(3);
    EXPECT_EQ(slot->currentBoxType, BoxType::Default);
    EXPECT_EQ(LevelData::GetCurrentSlotLevel(*slot), -1);
}

// Follows a level through the whole round: board and settings into a file, the file back into a
// record, and that record into a new creator whose board is read once more. All the records have
// to agree.
TEST_F(LevelCreatorTest, SavedLevelLoadsBackEqualAndRebuildsTheSameBoard)
{
    Open();
    ShowBoard(Enums::GridSize::Grid_4x5);
    creator->level = 71;
    CycleBoxTypeTo(1, BoxType::Destructible);
    CycleBoxTypeTo(6, BoxType::Indestructible);
    CycleBoxTypeTo(9, BoxType::Openable);
    CycleBoxTypeTo(19, BoxType::Empty);
    for (int k = 0; k < 4; ++k) {
        // Four steps from -1 go through 0, 1 and 2 to 3.
        creator->CycleSlotLevel(7); // crack level 3
    }
    for (int k = 0; k < 6; ++k) {
        creator->CycleSlotLevel(12); // hole
    }
    creator->subLevels = {SubLevel({Goal("Cola", 2), Goal(Goal::kRandomID, 1)}, 75), SubLevel({Goal("Apple", 3)}, 120),
                          SubLevel({Goal(Goal::kRandomID, 4)}, 45)};
    creator->itemsTypes = {Item::ItemCategory::Drink, Item::ItemCategory::RawFood};
    creator->maxItemsInLevel = 5;

    ASSERT_TRUE(creator->SaveLevel()) << creator->lastMessage;
    ASSERT_TRUE(FileExists(71));
    EXPECT_TRUE(log->ErrorLines().empty()) << log->ErrorLines().front();

    auto loaded = LoadedLevel(71);
    ASSERT_TRUE(loaded) << "the saved file does not pass the game's record checks";
    ASSERT_TRUE(creator->levelData);
    // After a successful save, levelData holds the record that was saved, so it can be compared
    // field by field with what the file gives back.
    ExpectSameLevel(*loaded, *creator->levelData);
    // One line for each row of four. Slots 1, 6, 9 and 19 carry the boxes set above. Slot 12, the
    // first of the fourth row, is 'E' although its box was never cycled, because making it a hole
    // removed the box.
    EXPECT_EQ(loaded->gridSlots, "NXNN"
                                 "NNIN"
                                 "NONN"
                                 "ENNN"
                                 "NNNE");
    EXPECT_EQ(loaded->gridSlotLevel[7], 3);
    EXPECT_EQ(loaded->gridSlotLevel[12], -2);
    EXPECT_EQ(loaded->gridSlotLevel[0], -1);

    // A fresh creator opening the file shows the same board and settings.
    Open();
    ASSERT_TRUE(creator->LoadLevelFile(71)) << creator->lastMessage;
    Frames(6);
    auto rebuilt = BuiltRecord();
    ASSERT_TRUE(rebuilt);
    ExpectSameLevel(*rebuilt, *loaded);
}

TEST_F(LevelCreatorTest, SmallestBoardSavesTwelveLettersAndLevels)
{
    Open();
    PlayableSettings();
    creator->level = 80;
    for (int k = 0; k < 6; ++k) {
        creator->CycleSlotLevel(0);
    }
    ASSERT_TRUE(creator->SaveLevel()) << creator->lastMessage;
    auto loaded = LoadedLevel(80);
    ASSERT_TRUE(loaded);
    // Slot 0 was stepped six times into a hole, which also empties it; the other 11 slots of the 3
    // by 4 board keep their boxes.
    EXPECT_EQ(loaded->gridSlots, "E" + std::string(11, 'N'));
    ASSERT_EQ(loaded->gridSlotLevel.size(), 12u);
    EXPECT_EQ(loaded->gridSlotLevel[0], -2);
}

// The link sits at the level file's name plus ".tmp" and points to a file outside the folder. A
// save that opened that name for writing would follow the link and replace the text there, so the
// save has to write by another route.
TEST_F(LevelCreatorTest, SaveWritesThroughNoLinkPlantedInTheLevelsFolder)
{
    Open();
    PlayableSettings();
    creator->level = 31;
    gametest::TempDir outside;
    std::string victim = outside.Write("victim.txt", "keep me");
    // The link has to be in place before the save. Its target is read back afterwards to show that
    // the text is still the same.
    std::filesystem::create_symlink(victim, FileOf(31) + ".tmp");
    ASSERT_TRUE(creator->SaveLevel()) << creator->lastMessage;
    std::stringstream kept;
    kept << std::ifstream(victim).rdbuf();
    EXPECT_EQ(kept.str(), "keep me");
    ASSERT_TRUE(LoadedLevel(31));
    // Only the level file and the planted link are there: no temporary file is left over.
    auto files = LevelsFolder();
    EXPECT_TRUE(files.count("LevelData_31.json"));
    for (const auto& [name, text] : files) {
        // "XXXXXX" is the placeholder that mkstemp-style functions fill in, so a file name still
        // holding it was never completed. The next check covers temporary files whose names start
        // with a dot and the level's name.
        EXPECT_EQ(name.find("XXXXXX"), std::string::npos);
        EXPECT_NE(name.rfind(".LevelData_31", 0), 0u) << name;
    }
}

// One way to make valid settings invalid. The name also becomes part of the test's name, so it has
// to be unique and use only letters, digits and underscores.
struct RefusalCase {
    std::string name;
    // Runs after the valid settings are in place and should break a single thing, since the test
    // expects exactly one error line.
    std::function<void(LevelCreator&)> spoil;
    std::string names; // what the one line must name
};

void PrintTo(const RefusalCase& c, std::ostream* os)
{
    *os << c.name;
}

class LevelCreatorRefusalTest : public LevelCreatorTest, public ::testing::WithParamInterface<RefusalCase> {};

// A refused save has to be complete in its refusal: one error line that is also the panel's
// message, and the folder, the level number and the absent record all as they were.
TEST_P(LevelCreatorRefusalTest, InvalidSettingsWriteNothingAndChangeNothing)
{
    Open();
    // The cases rely on what this sets up. UnknownGood changes goals[1], so the first stage needs
    // two goals; EmptyKind appends a kind and expects it at index 2, so there must be two kinds
    // before it.
    PlayableSettings();
    // A taken number: a save that went ahead would move it to the first free one.
    creator->level = 2;
    // Comes after the level is set, because the LevelZero case overwrites that number. Changing
    // gridSize alone leaves the shown board at its old size, and that mismatch is what
    // BoardOfAnotherSize has refused.
    GetParam().spoil(*creator);
    // Read after the spoiling, so that in the LevelZero case the comparison is with 0 and not with
    // 2.
    const int32_t level = creator->level;
    const auto before = LevelsFolder();
    log->Clear();

    EXPECT_FALSE(creator->SaveLevel());
    ASSERT_EQ(log->ErrorLines().size(), 1u);
    const std::string& line = log->ErrorLines()[0];
    EXPECT_EQ(line.rfind("Level not saved: ", 0), 0u) << line;
    EXPECT_NE(line.find(GetParam().names), std::string::npos) << line;
    EXPECT_EQ(creator->lastMessage, line);
    EXPECT_TRUE(creator->lastFailed);
    EXPECT_EQ(LevelsFolder(), before);
    // Level 2 is taken, so a changed number here would mean that the search for a free one ran
    // before the settings were checked.
    EXPECT_EQ(creator->level, level);
    EXPECT_FALSE(creator->levelData);
}

INSTANTIATE_TEST_SUITE_P(
    Settings, LevelCreatorRefusalTest,
    ::testing::Values(
        RefusalCase{"StageTimeZero", [](LevelCreator& c) { c.subLevels[0].time = 0; }, "subLevels[0].time"},
        RefusalCase{"GoalCountZero", [](LevelCreator& c) { c.subLevels[0].goals[0].count = 0; },
                    "subLevels[0].goals[0].count"},
        RefusalCase{"UnknownGood", [](LevelCreator& c) { c.subLevels[0].goals[1].itemID = "Pebble"; },
                    "subLevels[0].goals[1].itemID"},
        RefusalCase{"NoStage", [](LevelCreator& c) { c.subLevels.clear(); }, "subLevels: no stage"},
        RefusalCase{"FourStages",
                    [](LevelCreator& c) {
                        // The stage is copied first because assign() must not be given a reference
                        // to an element of the vector it is about to replace.
                        SubLevel stage = c.subLevels[0];
                        c.subLevels.assign(4, stage);
                    },
                    "4 stages"},
        RefusalCase{"StageWithoutGoals", [](LevelCreator& c) { c.subLevels.push_back(SubLevel({}, 30)); },
                    "subLevels[1].goals"},
        RefusalCase{"EmptyKind", [](LevelCreator& c) { c.itemsTypes.push_back(Item::ItemCategory::Empty); },
                    "itemsTypesInLevel[2]"},
        RefusalCase{"TooManyGoods", [](LevelCreator& c) { c.maxItemsInLevel = 60; }, "maxItemsInLevel"},
        RefusalCase{"LevelZero", [](LevelCreator& c) { c.level = 0; }, "level: 0"},
        RefusalCase{"BoardOfAnotherSize", [](LevelCreator& c) { c.gridSize = Enums::GridSize::Grid_4x6; },
                    "generate the grid"}),
    [](const auto& info) { return info.param.name; });

TEST_F(LevelCreatorTest, SavingBeforeTheBoardIsShownWritesNothing)
{
    Open();
    PlayableSettings();
    creator->level = 90;
    // Asks for a new board and then tries to save in the gap before it exists. The settings are
    // valid and number 90 is free, so only the missing board can cause the refusal.
    creator->GenerateGrid();
    Frames(1); // the old board is gone, the new one not yet built
    EXPECT_FALSE(creator->SaveLevel());
    EXPECT_TRUE(log->HasError("Level not saved: board: not shown yet; generate the grid first"));
    EXPECT_FALSE(FileExists(90));
}

TEST_F(LevelCreatorTest, ALevelSavedUnderItsOwnNumberReplacesItsFileEachTime)
{
    Open();
    // Loading from the file is what makes the file this record's own, and saving under number 3
    // then needs no overwrite choice.
    ASSERT_TRUE(creator->LoadLevelFile(3));
    Frames(6);
    const auto before = LevelsFolder();
    // Slot 0 is 'E' in the file, and the step after Empty is Default, which is saved as 'N'.
    creator->CycleBoxType(0);
    log->Clear();

    // The record of level 3 is being edited: its own file is replaced without the choice.
    ASSERT_TRUE(creator->SaveLevel()) << creator->lastMessage;
    EXPECT_TRUE(log->ErrorLines().empty()) << log->ErrorLines().front();
    EXPECT_EQ(creator->lastMessage.rfind("Replaced level 3", 0), 0u) << creator->lastMessage;
    auto replaced = LoadedLevel(3);
    ASSERT_TRUE(replaced);
    // The file held "EED EXE EEE EXE DEE": the first slot now holds a box of goods, and the
    // boxes read from 'D' are written as 'N'.
    EXPECT_EQ(replaced->gridSlots, "NEN"
                                   "EXE"
                                   "EEE"
                                   "EXE"
                                   "NEE");
    EXPECT_NE(LevelsFolder().at("LevelData_3.json"), before.at("LevelData_3.json"));

    // And again after the next change: a level is saved many times while it is made.
    creator->CycleBoxType(1);
    ASSERT_TRUE(creator->SaveLevel()) << creator->lastMessage;
    EXPECT_EQ(LoadedLevel(3)->gridSlots[1], 'N');
    EXPECT_FALSE(creator->allowOverwrite);
}

// Ownership of a file belongs to the record and not to its number. A record put together in memory
// must ask before it replaces file 4, may then save there freely, and the next record with the
// same number has to ask again.
TEST_F(LevelCreatorTest, ReplacingAnotherLevelsFileTakesTheOverwriteChoiceEachTime)
{
    Open();
    PlayableSettings();
    // A record made here under number 4, whose file holds another level.
    auto preset = std::make_shared<LevelData>(4);
    preset->gridSize = Enums::GridSize::Grid_3x4;
    // Assigned directly and never loaded, so the creator has no reason to treat file 4 as this
    // record's own, even though the numbers match.
    creator->levelData = preset;
    creator->level = 4;
    const auto before = LevelsFolder();
    log->Clear();

    EXPECT_FALSE(creator->SaveLevel());
    ASSERT_EQ(log->ErrorLines().size(), 1u);
    EXPECT_NE(log->ErrorLines()[0].find("Overwrite"), std::string::npos) << log->ErrorLines()[0];
    EXPECT_EQ(LevelsFolder(), before);

    // The choice is used up by the save that needs it, so a later replacement of another level's
    // file cannot go through on an old tick.
    creator->allowOverwrite = true;
    ASSERT_TRUE(creator->SaveLevel()) << creator->lastMessage;
    EXPECT_FALSE(creator->allowOverwrite) << "one choice replaces one file";
    EXPECT_NE(LevelsFolder().at("LevelData_4.json"), before.at("LevelData_4.json"));

    // Saved there, the file is now this record's own.
    creator->CycleBoxType(2);
    // Passes with the choice already reset, because the save before it made file 4 this record's
    // own.
    EXPECT_TRUE(creator->SaveLevel()) << creator->lastMessage;

    // A record handed over from outside again does not own the file.
    auto other = std::make_shared<LevelData>(4);
    other->gridSize = Enums::GridSize::Grid_3x4;
    // Same number and same size as the record just saved, but a different object. The save is
    // refused, which shows that equal numbers are not enough.
    creator->levelData = other;
    const auto afterReplace = LevelsFolder();
    EXPECT_FALSE(creator->SaveLevel());
    EXPECT_EQ(LevelsFolder(), afterReplace);
}

TEST_F(LevelCreatorTest, NewLevelUnderATakenNumberMovesToTheLowestFreeOne)
{
    // With 1, 2, 4 and 5 taken, the lowest free number is 3. A level asked for as 5 therefore
    // moves down into the gap and not up to 6.
    KeepOnlyLevels({1, 2, 4, 5});
    Open();
    PlayableSettings();
    creator->level = 5;
    const std::string five = LevelsFolder().at("LevelData_5.json");
    log->Clear();

    ASSERT_TRUE(creator->SaveLevel()) << creator->lastMessage;
    // The notice goes to the error log even though the save succeeds, so an error line does not by
    // itself mean that nothing was written.
    EXPECT_TRUE(log->HasError("Level already exists. Changing level num to next in line."));
    EXPECT_EQ(creator->level, 3);
    ASSERT_TRUE(FileExists(3));
    // The new number has to be inside the record too, since a file whose level differs from the
    // number in its name is refused on loading.
    EXPECT_EQ(LoadedLevel(3)->level, 3);
    EXPECT_EQ(LevelsFolder().at("LevelData_5.json"), five);
}

// A creator holding a record may save only under that record's number. Neither 7 nor 8 has a file
// here, so the first refusal comes from the mismatch alone and not from a taken number.
TEST_F(LevelCreatorTest, RecordOfTheSameNumberIsReplacedWhileAnotherNumberIsRefused)
{
    KeepOnlyLevels({1, 2});
    Open();
    PlayableSettings();
    auto preset = std::make_shared<LevelData>(7);
    preset->gridSize = Enums::GridSize::Grid_3x4;
    creator->levelData = preset;

    creator->level = 8;
    EXPECT_FALSE(creator->SaveLevel());
    EXPECT_TRUE(log->HasError("Level is different from the level data. Please change the level."));
    EXPECT_FALSE(FileExists(7));
    EXPECT_FALSE(FileExists(8));
    EXPECT_EQ(creator->levelData, preset);

    // No file of level 7 exists, so nothing is overwritten and no choice is asked for.
    creator->level = 7;
    ASSERT_TRUE(creator->SaveLevel()) << creator->lastMessage;
    EXPECT_TRUE(FileExists(7));
    // Saving puts a newly built record in place of the one handed in, so a caller still holding
    // the old pointer does not see the saved state.
    EXPECT_NE(creator->levelData, preset);
    EXPECT_EQ(creator->levelData->level, 7);
}

// One file that cannot be loaded, with a part of the error line it should cause. An empty text
// means that the test writes no file, as for a missing level or a number below 1.
struct BadFileCase {
    std::string name;
    int number;
    std::string text; // empty: no file at all
    std::string names;
};

void PrintTo(const BadFileCase& c, std::ostream* os)
{
    *os << c.name;
}

class LevelCreatorBadFileTest : public LevelCreatorTest, public ::testing::WithParamInterface<BadFileCase> {};

// A failed load must not leave a half-applied level. The creator is first given a board, settings,
// a number and a changed box of its own, so that anything taken from the file would show up in the
// comparison.
TEST_P(LevelCreatorBadFileTest, LeavesTheCreatorAsItWas)
{
    const BadFileCase& c = GetParam();
    if (!c.text.empty()) {
        // The file has to be there before the creator tries to load it; cases with an empty text
        // skip this and leave the folder alone.
        WriteLevelFile(c.number, c.text);
    }
    Open();
    ShowBoard(Enums::GridSize::Grid_4x4);
    PlayableSettings();
    creator->level = 21;
    creator->CycleBoxType(3);
    Grid* board = creator->gridBase.Get();
    auto before = BuiltRecord();
    ASSERT_TRUE(before);
    log->Clear();

    EXPECT_FALSE(creator->LoadLevelFile(c.number));
    // Other tests wait six frames for a new board to stand. Waiting as long here means that a
    // rebuild started by the failed load would be finished and noticed.
    Frames(6);
    ASSERT_EQ(log->ErrorLines().size(), 1u);
    EXPECT_NE(log->ErrorLines()[0].find(c.names), std::string::npos) << log->ErrorLines()[0];
    EXPECT_EQ(creator->lastMessage, log->ErrorLines()[0]);
    // Comparing addresses catches a board that was rebuilt with the same contents, which comparing
    // the records would miss.
    EXPECT_EQ(creator->gridBase.Get(), board) << "the board was rebuilt";
    EXPECT_FALSE(creator->levelData);
    auto after = BuiltRecord();
    ASSERT_TRUE(after);
    ExpectSameLevel(*after, *before);
}

INSTANTIATE_TEST_SUITE_P(
    Files, LevelCreatorBadFileTest,
    ::testing::Values(BadFileCase{"Missing", 77, "", "LevelData_77"},
                      BadFileCase{"NotJson", 12, "{ \"level\": 12, ", "LevelData_12"},
                      BadFileCase{"UnknownLetter", 12,
                                  R"({"level": 12, "gridSize": "Grid_3x4", "gridSlots": "NNNNNNNNNNNQ",
                        "gridSlotLevel": [-1,-1,-1,-1,-1,-1,-1,-1,-1,-1,-1,-1],
                        "subLevels": [{"time": 60, "goals": [{"itemID": "Cola", "count": 1}]}],
                        "itemsTypesInLevel": ["Drink"], "maxItemsInLevel": 4})",
                                  "gridSlots: unknown letter 'Q'"},
                      BadFileCase{"OtherNumberInside", 12,
                                  R"({"level": 13, "gridSize": "Grid_3x4", "gridSlots": "NNNNNNNNNNNN",
                        "gridSlotLevel": [-1,-1,-1,-1,-1,-1,-1,-1,-1,-1,-1,-1],
                        "subLevels": [{"time": 60, "goals": [{"itemID": "Cola", "count": 1}]}],
                        "itemsTypesInLevel": ["Drink"], "maxItemsInLevel": 4})",
                                  "level: 13, but the file is level 12's"},
                      BadFileCase{"NumberZero", 0, "", "level numbers start at 1"}),
    [](const auto& info) { return info.param.name; });

TEST_F(LevelCreatorTest, LoadingAFileTakesItsSettingsAndBoard)
{
    Open();
    // The record is read on its own before the creator loads the same file, so the expected values
    // do not pass through the creator.
    auto file = LoadedLevel(9);
    ASSERT_TRUE(file);
    ASSERT_TRUE(creator->LoadLevelFile(9)) << creator->lastMessage;
    Frames(6);
    EXPECT_EQ(creator->level, 9);
    EXPECT_EQ(creator->gridSize, file->gridSize);
    auto shown = BuiltRecord();
    ASSERT_TRUE(shown);
    // 'D' in a file reads as a box of goods and is written back as 'N'; everything else agrees.
    std::string letters = file->gridSlots;
    std::replace(letters.begin(), letters.end(), 'D', 'N');
    EXPECT_EQ(shown->gridSlots, letters);
    EXPECT_EQ(shown->gridSlotLevel, file->gridSlotLevel);
    // Only the number of stages is compared here, not their times or goals.
    EXPECT_EQ(shown->subLevels.size(), file->subLevels.size());
    EXPECT_EQ(shown->itemsTypesInLevel, file->itemsTypesInLevel);
    EXPECT_EQ(shown->maxItemsInLevel, file->maxItemsInLevel);
}

// A board whose rows are its direct children, on a deformable mesh `depth` deep.
Grid* RowBoard(float depth, int rows, float rowDepth)
{
    // The mesh depth sets the space to share out, and rowDepth sets how much of it each row takes.
    // A depth of 0 or less gives a mesh without vertices.
    engine::GameObject* root = engine::GameObject::Create("RowBoard");
    auto* grid = root->AddComponent<Grid>();
    auto* skin = root->AddComponent<engine::SkinnedMeshRenderer>();
    if (depth > 0) {
        // The cube is copied before its vertices are stretched, so the one handed to the row
        // pieces below keeps its own shape.
        auto mesh = std::make_shared<engine::Mesh>(*engine::Primitives::Cube());
        std::vector<engine::Vector3> v = mesh->Vertices();
        for (engine::Vector3& p : v) {
            p = engine::Vector3(p.x * 4, p.y * 0.2f, p.z * depth);
        }
        mesh->SetVertices(v);
        skin->sharedMesh = mesh;
    } else {
        skin->sharedMesh = std::make_shared<engine::Mesh>("Empty");
    }
    for (int r = 0; r < rows; ++r) {
        engine::GameObject* row = engine::GameObject::Create("Row" + std::to_string(r), root->transform);
        // The rows all start at z 0, so the spacing comes entirely from the alignment. The x and y
        // offsets are there to show that aligning leaves them alone.
        row->transform->SetLocalPosition(engine::Vector3(0.5f, 0.1f, 0));
        engine::GameObject* piece = engine::GameObject::Create("Piece", row->transform);
        // The row object itself has no renderer. Its depth can be measured only from this child,
        // whose z scale is the row depth.
        piece->transform->SetLocalScale(engine::Vector3(3, 0.3f, rowDepth));
        piece->AddComponent<engine::MeshFilter>(engine::Primitives::Cube());
        piece->AddComponent<engine::MeshRenderer>();
    }
    return grid;
}

// A creator on its own: the row spacing needs no scene, and the board is the one Grid.
LevelCreator* LoneCreator()
{
    return engine::GameObject::Create("LevelCreator")->AddComponent<LevelCreator>();
}

// Checks the spacing formula on plain numbers. The rows share the depth that is left after a
// margin, with the first row at the high end of z and each following one a row depth and a gap
// lower.
TEST_F(LevelCreatorTest, RowsAreSpacedEvenlyAlongTheBoardsDepth)
{
    creator = LoneCreator();
    Grid* board = RowBoard(5.04f, 3, 1);
    creator->gridBase = board;
    log->Clear();
    creator->AlignGridRows();

    // The depth of 5.04 less 0.04 is 5. The gap is (5 - 3 * 1) / (3 + 2) = 0.4, and the first row
    // lies at 2.5 - 0.5 - 0.02 - 0.4 = 1.58. Each next row is 1 + 0.4 lower: 0.18, then -1.22.
    const float expected[] = {1.58f, 0.18f, -1.22f};
    for (int r = 0; r < 3; ++r) {
        engine::Vector3 p = board->transform->GetChild(r)->LocalPosition();
        EXPECT_NEAR(p.z, expected[r], 1e-4f) << "row " << r;
        EXPECT_FLOAT_EQ(p.x, 0.5f);
        EXPECT_FLOAT_EQ(p.y, 0.1f);
    }
    // The lines come in a fixed order: the size of the mesh, the gap, then the row depth. The gap
    // is parsed and compared with a tolerance because its printed form may carry float rounding.
    ASSERT_EQ(log->DebugLines().size(), 3u);
    EXPECT_EQ(log->DebugLines()[0], "Custom Bounding Box Size: (4, 0.2, 5.04)");
    EXPECT_NEAR(std::stof(log->DebugLines()[1]), 0.4f, 1e-5f);
    EXPECT_EQ(log->DebugLines()[2], "1");
}

TEST_F(LevelCreatorTest, AMeshWithoutVerticesSpacesRowsOnANegativeDepth)
{
    creator = LoneCreator();
    Grid* board = RowBoard(0, 2, 1);
    creator->gridBase = board;
    log->Clear();
    creator->AlignGridRows();

    // The error is logged but does not stop the alignment: with no vertices the mesh counts as 0
    // deep, and the margin of 0.04 makes the usable depth negative.
    EXPECT_TRUE(log->HasError("Baked mesh has no vertices. Ensure the mesh is properly assigned."));
    // depth -0.04: gap = (-0.04 - 2) / 4 = -0.51
    const float gap = -0.51f;
    // In numbers: -0.02 - 0.5 - 0.02 + 0.51 = -0.03 for the first row. The second lies 1 - 0.51 =
    // 0.49 lower, at -0.52, so the two rows of depth 1 overlap.
    EXPECT_NEAR(board->transform->GetChild(0)->LocalPosition().z, -0.02f - 0.5f - 0.02f - gap, 1e-4f);
    EXPECT_NEAR(board->transform->GetChild(1)->LocalPosition().z, -0.02f - 0.5f - 0.02f - gap - (1 + gap), 1e-4f);
}

TEST_F(LevelCreatorTest, AlignRowsSpacesTheGamesOwnBoards)
{
    Open();
    ShowBoard(Enums::GridSize::Grid_4x5);
    Grid* board = creator->gridBase.Get();
    ASSERT_NE(board, nullptr);
    // The z of every row is noted before anything is moved. The alignment has to find these
    // positions again, so they serve as the expected values.
    std::vector<float> rowZ;
    for (int r = 0; r < 5; ++r) {
        // With 4 columns, slot r * 4 is the first one of row r.
        rowZ.push_back(SlotAt(r * 4)->transform->Position().z);
    }
    // The author nudged the middle row and one slot of row 3.
    for (int c = 0; c < 4; ++c) {
        // Slots 8 to 11 make up row 2, which is moved as a whole; slot 13 below is moved alone,
        // out of line with the rest of row 3.
        Slot* slot = SlotAt(2 * 4 + c);
        slot->transform->SetPosition(slot->transform->Position() + engine::Vector3(0, 0, 0.4f));
    }
    SlotAt(13)->transform->SetPosition(SlotAt(13)->transform->Position() + engine::Vector3(0, 0, -0.3f));
    log->Clear();
    creator->AlignGridRows();

    EXPECT_TRUE(log->ErrorLines().empty()) << log->ErrorLines().front();
    for (int i = 0; i < 20; ++i) {
        // Every slot is compared with its row's noted z, so both a shifted row and a single slot
        // out of line have to be put back.
        EXPECT_NEAR(SlotAt(i)->transform->Position().z, rowZ[static_cast<size_t>(i / 4)], 1e-4f) << "slot " << i;
    }
    // Only two lines are logged for these boards, without the mesh size that comes first for the
    // hand-made one. Their sum is compared with its sign, so row 1 has to lie at a higher z than
    // row 0, while on the hand-made board the rows go down in z.
    ASSERT_EQ(log->DebugLines().size(), 2u);
    // Gap, then row depth; together one slot spacing.
    EXPECT_NEAR(std::stof(log->DebugLines()[0]) + std::stof(log->DebugLines()[1]), rowZ[1] - rowZ[0], 1e-4f);

    // Aligned once, a second press changes nothing.
    creator->AlignGridRows();
    for (int i = 0; i < 20; ++i) {
        EXPECT_NEAR(SlotAt(i)->transform->Position().z, rowZ[static_cast<size_t>(i / 4)], 1e-4f) << "slot " << i;
    }
}

} // namespace
