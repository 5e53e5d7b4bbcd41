// The level creator's scene: presses on the board through the engine's pointer events, the
// authoring panel played by a script, and Play into the game scene and back.
#include <chrono>
#include <thread>

#include "LevelCreatorFixture.h"

#include "engine/app/DebugUiHost.h"
#include "engine/app/DebugUiScript.h"
#include "engine/input/InputSimulator.h"
#include "engine/render/Camera.h"

#include "game/Creator/LevelCreatorPanel.h"
#include "game/Level/LevelManager.h"

namespace {

// Runs the creator inside its scene. Board presses go in through the simulated pointer, while
// panel actions are queued on the script by control path. A queued action takes effect only in a
// following frame, so tests call Frames() before they check its result.
class LevelCreatorSceneTest : public LevelCreatorTest {
protected:
    void SetUp() override
    {
        LevelCreatorTest::SetUp();
        engine::DebugUiHost::SetScript(&script);
    }
    void TearDown() override
    {
        // The host was given the address of the fixture's own script member, so it is cleared
        // here, before the fixture is destroyed; otherwise the host would be left with a dangling
        // pointer.
        engine::DebugUiHost::SetScript(nullptr);
        LevelCreatorTest::TearDown();
    }

    // A press and its release on whatever of the slot the camera sees first (box or platform).
    void TapSlot(int index, bool shift = false)
    {
        Slot* slot = SlotAt(index);
        // A fatal assertion in a helper leaves only the helper: after a missing slot the calling
        // test still runs on to its own checks.
        ASSERT_NE(slot, nullptr);
        // The aim is a world point turned into screen coordinates. With a box standing there it
        // lies 0.3 above the slot's origin, on the box; on an empty slot it is the platform
        // itself.
        float lift = slot->currentBoxType == BoxType::Empty ? 0 : 0.3f;
        engine::Vector3 screen =
            engine::Camera::Main()->WorldToScreenPoint(slot->transform->Position() + engine::Vector3(0, lift, 0));
        if (shift) {
            // Shift goes down before the pointer and comes up after it, so the modifier is held
            // for the whole press. The frame between press and release lets the engine see them as
            // two events.
            engine::InputSimulator::KeyDown(engine::Key::LeftShift);
        }
        engine::InputSimulator::PointerDown(screen.x, screen.y);
        Frames(1);
        engine::InputSimulator::PointerUp();
        if (shift) {
            engine::InputSimulator::KeyUp(engine::Key::LeftShift);
        }
        Frames(1);
    }

    // Control paths start with the window title and may nest: "Stage 2/Goal 1/Count" is the count
    // field of the first goal in the second stage.
    static std::string Path(const std::string& control)
    {
        return std::string(LevelCreatorPanel::kWindowTitle) + "/" + control;
    }

    engine::DebugUiScript script;
};

TEST_F(LevelCreatorSceneTest, PressesOnTheBoardCycleBoxesAndShiftPressesPlatforms)
{
    Open();
    ShowBoard(Enums::GridSize::Grid_4x6);
    // Corners and a middle slot: the camera sees the whole board beside the panel.
    for (int index : {0, 3, 13, 20, 23}) {
        // On this board of 4 columns and 6 rows, 0 and 3 end the first row, 20 and 23 end the
        // last, and 13 is row 3, column 1. Each slot starts at Default, so one press takes it to
        // Destructible.
        TapSlot(index);
        EXPECT_EQ(SlotAt(index)->currentBoxType, BoxType::Destructible) << "slot " << index;
        EXPECT_EQ(SlotAt(index)->slotType, SlotType::DEFAULT) << "slot " << index;
    }
    TapSlot(13, true);
    EXPECT_EQ(LevelData::GetCurrentSlotLevel(*SlotAt(13)), 0);
    EXPECT_EQ(SlotAt(13)->currentBoxType, BoxType::Destructible);
    for (int crack = 1; crack <= 5; ++crack) {
        // The platform already stands at level 0, so these five presses go through 1, 2, 3 and 4
        // and end at -2, the hole.
        TapSlot(13, true);
    }
    EXPECT_EQ(SlotAt(13)->slotType, SlotType::EMPTY);
    // A hole carries no box; pressed on its own platform, it still answers: a box asked for
    // there brings the platform back.
    ASSERT_EQ(SlotAt(13)->currentBoxType, BoxType::Empty);
    // The press gives Default and not Destructible: on a hole the box starts over instead of
    // moving on from Empty.
    TapSlot(13);
    EXPECT_EQ(SlotAt(13)->slotType, SlotType::DEFAULT);
    EXPECT_EQ(SlotAt(13)->currentBoxType, BoxType::Default);
    // The mode choice swaps what a plain press sets.
    creator->clickCyclesPlatform = true;
    // Slot 5 is untouched so far, so its platform steps from -1 to 0 while its box keeps its type.
    TapSlot(5);
    EXPECT_EQ(LevelData::GetCurrentSlotLevel(*SlotAt(5)), 0);
    EXPECT_EQ(SlotAt(5)->currentBoxType, BoxType::Default);
}

TEST_F(LevelCreatorSceneTest, ThePanelSetsUpAndSavesALevel)
{
    Open();
    script.Choose(Path("Grid size"), "Grid_3x6");
    script.SetInt(Path("Level"), 74);
    script.SetInt(Path("Stages"), 2);
    script.SetBool(Path("Block"), true);
    script.SetBool(Path("ProcessedFood"), false);
    script.SetInt(Path("Different goods"), 5);
    // Choosing a grid size rebuilds the board, which takes several frames, and the controls under
    // "Stage 2" depend on the stage count having been applied. The later actions are therefore
    // queued only after this wait.
    Frames(7);
    script.SetInt(Path("Stage 2/Time (s)"), 45);
    script.Choose(Path("Stage 2/Goal 1/Good"), "Cola");
    script.SetInt(Path("Stage 2/Goal 1/Count"), 2);
    // The added goal goes in after the existing one. A frame later, removing "Goal 1" takes out
    // the older goal, and the added one moves up into its place.
    script.Press(Path("Stage 1/Add goal"));
    Frames(1);
    script.Press(Path("Stage 1/Goal 1/Remove goal"));
    Frames(1);
    script.Press(Path("Save"));
    Frames(1);
    // An action whose path matches no control stays pending, so a renamed control shows up here by
    // its path. The message is evaluated only on failure, when front() has an element to return.
    EXPECT_TRUE(script.Pending().empty()) << script.Pending().front();

    ASSERT_TRUE(FileExists(74)) << creator->lastMessage;
    auto saved = LoadedLevel(74);
    ASSERT_TRUE(saved);
    EXPECT_EQ(saved->gridSize, Enums::GridSize::Grid_3x6);
    EXPECT_EQ(saved->gridSlots.size(), 18u);
    ASSERT_EQ(saved->subLevels.size(), 2u);
    // The script never sets a time for stage 1, so 90 is the value the stage already had.
    EXPECT_EQ(saved->subLevels[0].time, 90);
    ASSERT_EQ(saved->subLevels[0].goals.size(), 1u);
    EXPECT_EQ(saved->subLevels[0].goals[0].count, 1) << "the scene's goal of three was removed, the added one kept";
    EXPECT_EQ(saved->subLevels[1].time, 45);
    ASSERT_EQ(saved->subLevels[1].goals.size(), 1u);
    EXPECT_EQ(saved->subLevels[1].goals[0].itemID, "Cola");
    EXPECT_EQ(saved->subLevels[1].goals[0].count, 2);
    // Only Block was switched on and ProcessedFood off, so Drink and RawFood were selected
    // already. The vector comparison also checks their order.
    EXPECT_EQ(saved->itemsTypesInLevel,
              (std::vector<Item::ItemCategory>{Item::ItemCategory::Drink, Item::ItemCategory::RawFood,
                                               Item::ItemCategory::Block}));
    EXPECT_EQ(saved->maxItemsInLevel, 5);

    // The panel shows the outcome and the board as the record writes it.
    Frames(1);
    auto texts = script.Texts();
    EXPECT_NE(std::find(texts.begin(), texts.end(), creator->lastMessage), texts.end());
    EXPECT_NE(std::find(texts.begin(), texts.end(), "N  N  N "), texts.end());
}

TEST_F(LevelCreatorSceneTest, PlayRunsTheBoardAsBuiltAndTheWayBackRestoresIt)
{
    Open();
    ShowBoard(Enums::GridSize::Grid_4x4);
    PlayableSettings();
    creator->level = 2; // a taken number: played as built, not the file's level
    CycleBoxTypeTo(0, BoxType::Destructible);
    CycleBoxTypeTo(5, BoxType::Empty);
    // Three steps from the plain platform at -1 go through 0 and 1 to crack level 2, which is
    // checked again in the game scene.
    for (int k = 0; k < 3; ++k) {
        creator->CycleSlotLevel(10);
    }
    // Taken before Play, this record is the reference for both directions: the level the game runs
    // and the board shown after coming back.
    auto built = BuiltRecord();
    ASSERT_TRUE(built);

    script.Press(Path("Play"));
    Frames(3);
    ASSERT_EQ(engine::SceneManager::ActiveSceneName(), kGameScene);
    LevelManager* level = LevelManager::Instance();
    ASSERT_NE(level, nullptr);
    ASSERT_TRUE(level->levelData);
    ExpectSameLevel(*level->levelData, *built);
    ASSERT_TRUE(level->gridBase);
    EXPECT_EQ(level->gridBase->numOfCols, 4);
    EXPECT_EQ(level->gridBase->slots[5]->currentBoxType, BoxType::Empty);
    EXPECT_EQ(level->gridBase->slots[10]->slotLevel, 2);
    EXPECT_FALSE(GameManager::Instance()->playTutorial);
    // This button exists only while the game scene runs a board from the creator; the end of the
    // test checks that it is gone after an ordinary load.
    ASSERT_TRUE(script.Find(Path("Back to the creator")));

    script.Press(Path("Back to the creator"));
    Frames(8);
    ASSERT_EQ(engine::SceneManager::ActiveSceneName(), kLevelCreatorScene);
    // The scene change replaced the creator, so the fixture's pointer has to be looked up again
    // before anything uses it.
    creator = engine::FindObjectOfType<LevelCreator>();
    ASSERT_NE(creator, nullptr);
    EXPECT_FALSE(creator->levelData) << "playing does not make the board a recorded level";
    auto back = BuiltRecord();
    ASSERT_TRUE(back);
    ExpectSameLevel(*back, *built);
    EXPECT_TRUE(log->ErrorLines().empty()) << log->ErrorLines().front();

    // Back in the creator, the game scene no longer plays the creator's board.
    engine::SceneManager::LoadScene(kGameScene);
    Frames(2);
    ASSERT_TRUE(LevelManager::Instance()->levelData);
    EXPECT_NE(LevelManager::Instance()->levelData->gridSlots, built->gridSlots);
    EXPECT_FALSE(script.Find(Path("Back to the creator")));
}

TEST_F(LevelCreatorSceneTest, PlayRefusesSettingsThatMakeNoLevel)
{
    Open();
    creator->subLevels[0].time = 0;
    // The log is emptied so that the count of one below covers the refusal alone.
    log->Clear();
    script.Press(Path("Play"));
    Frames(2);
    EXPECT_EQ(engine::SceneManager::ActiveSceneName(), kLevelCreatorScene);
    ASSERT_EQ(log->ErrorLines().size(), 1u);
    EXPECT_EQ(log->ErrorLines()[0], "Level not played: subLevels[0].time: 0 is below 1");
}

} // namespace

TEST_F(LevelCreatorSceneTest, OpensTheLevelAskedForOnTheCommandLineOnce)
{
    // The number has to be set before Open(), because the creator takes it up while it is being
    // built.
    SetLevelCreatorStartLevel(28);
    Open();
    ASSERT_TRUE(creator->levelData);
    EXPECT_EQ(creator->level, 28);
    EXPECT_EQ(creator->gridSize, Enums::GridSize::Grid_4x6);
    auto shown = BuiltRecord();
    ASSERT_TRUE(shown);
    // Platform levels can be compared as they are. Box letters could differ, since a 'D' in a file
    // is written back as 'N'.
    EXPECT_EQ(shown->gridSlotLevel, creator->levelData->gridSlotLevel);

    // The next build starts a new level again.
    Open();
    EXPECT_FALSE(creator->levelData);
}

TEST_F(LevelCreatorSceneTest, TheBotButtonPlaysTheLevelAsItStandsAndShowsItsWinRate)
{
    Open();
    creator->botProgram = CRATE_SORT_EXE;
    creator->botRuns = 3;
    creator->botJobs = 2;
    creator->level = 5; // a taken number: the bot plays the board shown, not the file
    creator->subLevels = {SubLevel({Goal("Cola", 1)}, 120)};
    creator->itemsTypes = {Item::ItemCategory::Drink};
    creator->maxItemsInLevel = 3;
    // Names and contents of the level files are kept so that the last check can show the trial
    // wrote nothing into the folder.
    const auto before = LevelsFolder();
    script.Press(Path("Bot"));
    Frames(1);
    ASSERT_TRUE(creator->BotRunning()) << creator->lastMessage;
    EXPECT_FALSE(creator->lastFailed);
    // The wait is bounded: 6000 rounds of 5 ms sleep for at least 30 seconds in all, after which a
    // hanging bot fails the next assertion instead of blocking the test run.
    for (int i = 0; i < 6000 && creator->BotRunning(); ++i) {
        Frames(1);
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    ASSERT_FALSE(creator->BotRunning()) << "the bot never ended";
    ASSERT_TRUE(creator->botWinRate.has_value()) << creator->lastMessage;
    EXPECT_FALSE(creator->lastFailed) << creator->lastMessage;
    // rfind with position 0 can match only at the very start, so a result of 0 means that the
    // message begins with this text.
    EXPECT_EQ(creator->lastMessage.rfind("Bot: level 5 won ", 0), 0u) << creator->lastMessage;
    EXPECT_NE(creator->lastMessage.find(" of 3 runs ("), std::string::npos) << creator->lastMessage;
    // The rate is a fraction, not a percentage. How many of the three runs are won is left open,
    // so only the range is checked.
    EXPECT_GE(*creator->botWinRate, 0.0);
    EXPECT_LE(*creator->botWinRate, 1.0);
    EXPECT_EQ(LevelsFolder(), before) << "the level files stay as they were";
}

TEST_F(LevelCreatorSceneTest, ABotTrialThatCannotStartSaysWhy)
{
    Open();
    creator->botProgram = "/nonexistent/crate-sort";
    PlayableSettings();
    EXPECT_FALSE(creator->RunBot());
    EXPECT_TRUE(creator->lastFailed);
    // Only the part up to the path is compared; the reason that follows it is left open.
    EXPECT_EQ(creator->lastMessage.rfind("Bot not started: /nonexistent/crate-sort: ", 0), 0u) << creator->lastMessage;

    creator->botProgram = CRATE_SORT_EXE;
    // The program is a valid one again, so this refusal can come only from the goal count of 0,
    // which the message has to name.
    creator->subLevels = {SubLevel({Goal("Cola", 0)}, 60)};
    EXPECT_FALSE(creator->RunBot());
    EXPECT_NE(creator->lastMessage.find("count"), std::string::npos) << creator->lastMessage;
    EXPECT_FALSE(creator->BotRunning());
}

TEST_F(LevelCreatorSceneTest, ALevelPlayedFromHereStillSavesOverItsOwnFile)
{
    Open();
    ASSERT_TRUE(creator->LoadLevelFile(4)) << creator->lastMessage;
    Frames(6);
    // One step ends at 'N' only from an empty slot, so slot 1 of level 4 holds no box before this
    // call.
    creator->CycleBoxType(1);
    script.Press(Path("Play"));
    Frames(3);
    ASSERT_EQ(engine::SceneManager::ActiveSceneName(), kGameScene);
    script.Press(Path("Back to the creator"));
    Frames(8);
    creator = engine::FindObjectOfType<LevelCreator>();
    ASSERT_NE(creator, nullptr);
    ASSERT_TRUE(creator->levelData);
    auto shown = BuiltRecord();
    ASSERT_TRUE(shown);
    EXPECT_EQ(shown->gridSlots[1], 'N') << "the board comes back as it was played";
    // With the overwrite choice off, the save below succeeds only if the creator still knows,
    // after two scene changes, that its record came from file 4.
    EXPECT_FALSE(creator->allowOverwrite);
    ASSERT_TRUE(creator->SaveLevel()) << creator->lastMessage;
    EXPECT_EQ(creator->lastMessage.rfind("Replaced level 4", 0), 0u) << creator->lastMessage;
    EXPECT_EQ(LoadedLevel(4)->gridSlots[1], 'N');
}
