#pragma once
// The "LevelCreator" scene headless, on a copy of the repository's assets in a temporary folder,
// so saving writes level files there and never into the repository.
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <map>
#include <memory>
#include <sstream>
#include <string>

#include "GameTestSupport.h"

#include "engine/core/Engine.h"
#include "engine/data/Assets.h"
#include "engine/data/KeyValueStore.h"
#include "engine/input/Input.h"
#include "engine/physics/Physics.h"
#include "engine/timing/Timing.h"

#include "game/Board/BoxTypes.h"
#include "game/Board/Grid.h"
#include "game/Board/Slot.h"
#include "game/Creator/LevelCreator.h"
#include "game/Creator/LevelCreatorScene.h"
#include "game/Game/GameManager.h"
#include "game/Game/GameReset.h"
#include "game/Game/GameScene.h"
#include "game/Hud/NewThingCards.h"
#include "game/Level/LevelData.h"
#include "game/Scenario/HeadlessGame.h"

class LevelCreatorTest : public ::testing::Test {
protected:
    static constexpr float kFrame = 1.0f / 60;

    void SetUp() override
    {
        ResetGame();
        std::filesystem::copy(CRATE_SORT_SOURCE_DIR "/assets", assets.Path(), std::filesystem::copy_options::recursive);
        engine::Assets::SetRoot(assets.Path());
        engine::Random::InitState(5);
        store = std::make_unique<engine::KeyValueStore>();
        store->OpenInMemory();
        GameManager::SetStore(store.get());
        // The boards played from here run without the new-thing cards over them.
        NewThingCards::CountUnsetAsSeen(true);
        RegisterGameScene();
        RegisterLevelCreatorScene();
        log = std::make_unique<engine::LogCapture>();
    }

    void TearDown() override
    {
        ResetGame();
        engine::Assets::SetRoot("");
        log.reset();
    }

    static void Frames(int n)
    {
        for (int i = 0; i < n; ++i) {
            engine::World::Get().Frame(kFrame);
        }
    }

    // Builds the scene and waits until its board is shown and started.
    void Open()
    {
        ASSERT_TRUE(engine::SceneManager::LoadScene(kLevelCreatorScene));
        creator = engine::FindObjectOfType<LevelCreator>();
        ASSERT_NE(creator, nullptr);
        Frames(6);
        ASSERT_TRUE(creator->gridBase) << "the board was never shown";
    }

    // Shows a board of that size, as the panel's size choice does.
    void ShowBoard(Enums::GridSize size)
    {
        // GenerateGrid takes no size of its own, so the field has to be set first.
        creator->gridSize = size;
        creator->GenerateGrid();
        Frames(6);
    }

    // The record the creator makes of the shown board; null, with a test failure naming the fault,
    // when it refuses.
    std::shared_ptr<LevelData> BuiltRecord() const
    {
        engine::Result<std::shared_ptr<LevelData>> built = creator->BuildRecord();
        EXPECT_TRUE(built) << built.Message();
        return built ? *built : nullptr;
    }

    // A stage setting every record check accepts.
    void PlayableSettings()
    {
        creator->subLevels = {SubLevel({Goal("Cola", 2), Goal(Goal::kRandomID, 1)}, 90)};
        creator->itemsTypes = {Item::ItemCategory::Drink, Item::ItemCategory::RawFood};
        creator->maxItemsInLevel = 4;
    }

    std::string LevelsDir() const { return (std::filesystem::path(assets.Path()) / "Levels").string(); }
    std::string FileOf(int n) const { return LevelsDir() + "/LevelData_" + std::to_string(n) + ".json"; }
    bool FileExists(int n) const { return std::filesystem::exists(FileOf(n)); }

    void WriteLevelFile(int n, const std::string& text) const
    {
        // The stream is a temporary and closes at the end of this statement, so the file is
        // complete on return. The text is written unchecked, which also allows a broken level
        // file.
        std::ofstream(FileOf(n), std::ios::binary | std::ios::trunc) << text;
    }
    // Removes every level file but those numbered in `keep`.
    void KeepOnlyLevels(std::initializer_list<int> keep) const
    {
        for (const auto& entry : std::filesystem::directory_iterator(LevelsDir())) {
            std::string name = entry.path().filename().string();
            bool kept = false;
            for (int n : keep) {
                // The whole name is compared, so keeping 1 does not keep 12.
                kept |= name == "LevelData_" + std::to_string(n) + ".json";
            }
            if (!kept && name.rfind("LevelData_", 0) == 0) {
                std::filesystem::remove(entry.path());
            }
        }
    }

    // Every file of the levels folder with its contents: what a refused save must leave alone.
    std::map<std::string, std::string> LevelsFolder() const
    {
        // Keyed by name, so two snapshots compare equal whatever order the folder is listed in,
        // and an added, removed or altered file makes them differ.
        std::map<std::string, std::string> out;
        for (const auto& entry : std::filesystem::directory_iterator(LevelsDir())) {
            std::ifstream in(entry.path(), std::ios::binary);
            std::stringstream text;
            text << in.rdbuf();
            out[entry.path().filename().string()] = text.str();
        }
        return out;
    }

    std::shared_ptr<LevelData> LoadedLevel(int n) const { return GameManager::Instance()->GetLevelData(n); }

    Slot* SlotAt(int i) const { return creator->SlotAt(i); }
    // Presses slot i's box-type button until the slot shows the type, however far along the cycle
    // it is; the cycle holds every type once, so more presses than types means it is missing.
    void CycleBoxTypeTo(int i, BoxType type)
    {
        for (size_t k = 0; k < kBoxTypeRows.size() && SlotAt(i)->currentBoxType != type; ++k) {
            creator->CycleBoxType(i);
        }
        ASSERT_EQ(SlotAt(i)->currentBoxType, type) << "slot " << i;
    }

    gametest::TempDir assets;
    std::unique_ptr<engine::KeyValueStore> store;
    std::unique_ptr<engine::LogCapture> log;
    LevelCreator* creator = nullptr;
};

// Two records say the same level: board, stages, kinds and goods.
inline void ExpectSameLevel(const LevelData& a, const LevelData& b)
{
    EXPECT_EQ(a.level, b.level);
    EXPECT_EQ(a.gridSize, b.gridSize);
    EXPECT_EQ(a.cols, b.cols);
    EXPECT_EQ(a.rows, b.rows);
    EXPECT_EQ(a.gridSlots, b.gridSlots);
    EXPECT_EQ(a.gridSlotLevel, b.gridSlotLevel);
    // Stops on a different stage count, since the loop indexes b by the length of a.
    ASSERT_EQ(a.subLevels.size(), b.subLevels.size());
    for (size_t s = 0; s < a.subLevels.size(); ++s) {
        EXPECT_EQ(a.subLevels[s].time, b.subLevels[s].time) << "stage " << s;
        ASSERT_EQ(a.subLevels[s].goals.size(), b.subLevels[s].goals.size()) << "stage " << s;
        for (size_t g = 0; g < a.subLevels[s].goals.size(); ++g) {
            EXPECT_EQ(a.subLevels[s].goals[g].itemID, b.subLevels[s].goals[g].itemID);
            EXPECT_EQ(a.subLevels[s].goals[g].count, b.subLevels[s].goals[g].count);
        }
    }
    EXPECT_EQ(a.itemsTypesInLevel, b.itemsTypesInLevel);
    EXPECT_EQ(a.maxItemsInLevel, b.maxItemsInLevel);
}
