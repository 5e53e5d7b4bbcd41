#pragma once
// The real "Game" scene headless, as the program builds it: game manager with catalogue and
// boards, camera, level controller, shelf, HUD, tutorial and audio. Each test
// picks the store and, when it likes, a level record played as the scene's preset.
#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/data/Assets.h"
#include "engine/data/KeyValueStore.h"
#include "engine/input/Input.h"
#include "engine/input/InputSimulator.h"
#include "engine/physics/Physics.h"
#include "engine/render/Camera.h"
#include "engine/timing/Timing.h"

#include "game/Board/Box.h"
#include "game/Board/CatalogueLoader.h"
#include "game/Board/DragAndDrop.h"
#include "game/Board/Grid.h"
#include "game/Board/Item.h"
#include "game/Board/Slot.h"
#include "game/Game/GameManager.h"
#include "game/Game/GameReset.h"
#include "game/Game/GameScene.h"
#include "game/Hud/NewThingCards.h"
#include "game/Hud/UIManager.h"
#include "game/Level/LevelData.h"
#include "game/Level/LevelManager.h"
#include "game/Scenario/HeadlessGame.h"
#include "game/Shelf/Shelf.h"
#include "game/Tables/StoreKeys.h"
#include "game/Tutorial/Tutorial.h"

class LevelSceneTest : public ::testing::Test {
protected:
    static constexpr float kFrame = 1.0f / 60;

    void SetUp() override
    {
        ResetGame();
        engine::Assets::SetRoot(CRATE_SORT_SOURCE_DIR "/assets");
        engine::Random::InitState(11);
        store = std::make_unique<engine::KeyValueStore>();
        store->OpenInMemory();
        GameManager::SetStore(store.get());
        // The scenes under test play without the new-thing cards over them, unless a test asks.
        NewThingCards::CountUnsetAsSeen(true);
        log = std::make_unique<engine::LogCapture>();
        RegisterGameScene();
    }

    void TearDown() override
    {
        ResetGame();
        log.reset();
    }

    // A new game within the test: the one reset, then the test's store and the "Game" scene again.
    void NextGame()
    {
        ResetGame();
        GameManager::SetStore(store.get());
        RegisterGameScene();
    }

    // The catalogue as the game reads it.
    static const std::vector<ItemCategory>& Catalogue()
    {
        static const std::vector<ItemCategory> catalogue = [] {
            engine::Assets::SetRoot(CRATE_SORT_SOURCE_DIR "/assets");
            return CatalogueLoader::Load();
        }();
        return catalogue;
    }

    // A record in the level file format; fails the test when it breaks the format.
    static std::shared_ptr<LevelData> Record(const std::string& json)
    {
        auto parsed = engine::Json::Parse(json);
        EXPECT_TRUE(parsed) << json;
        if (!parsed) {
            return nullptr;
        }
        auto record = LevelData::FromJson(*parsed, Catalogue());
        EXPECT_TRUE(record) << record.Message();
        return record ? *record : nullptr;
    }

    // An all-empty board of the size with one stage of the goals (JSON list) and time.
    static std::shared_ptr<LevelData> EmptyBoard(const std::string& size, int slots, const std::string& goals,
                                                 int time = 120, const std::string& kinds = "[\"Drink\"]",
                                                 int maxItems = 4)
    {
        std::string levels;
        for (int i = 0; i < slots; ++i) {
            levels += (i ? ",-1" : "-1");
        }
        return Record(R"({"level": 7, "gridSize": ")" + size + R"(", "gridSlots": ")" + std::string(slots, 'E') +
                      R"(", "gridSlotLevel": [)" + levels + R"(], "subLevels": [{"time": )" + std::to_string(time) +
                      R"(, "goals": )" + goals + R"(}], "itemsTypesInLevel": )" + kinds + R"(, "maxItemsInLevel": )" +
                      std::to_string(maxItems) + "}");
    }

    // Builds the scene with the record as preset (played as the stored level) or, without one,
    // the stored level's asset. The tutorial is done unless asked for.
    void Start(std::shared_ptr<LevelData> record, int storedLevel = 0, bool tutorial = false)
    {
        store->SetInt(StoreKeys::kTutorial, tutorial ? 1 : 0);
        store->SetInt(StoreKeys::kCurrentLevel, record ? record->level : storedLevel);
        store->Save();
        SetGameScenePresetLevel(record);
        ASSERT_TRUE(engine::SceneManager::LoadScene(kGameScene));
        Bind();
    }

    // Finds the scene's components again (also after a level move).
    void Bind()
    {
        level = LevelManager::Instance();
        shelf = Shelf::Instance();
        ui = UIManager::Instance();
        gm = GameManager::Instance();
        ASSERT_NE(level, nullptr);
        ASSERT_NE(shelf, nullptr);
        ASSERT_NE(ui, nullptr);
        ASSERT_NE(gm, nullptr);
    }

    static void Frames(int n)
    {
        for (int i = 0; i < n; ++i) {
            engine::World::Get().Frame(kFrame);
        }
    }
    static void Seconds(float seconds) { Frames(static_cast<int>(seconds * 60 + 0.5f)); }

    // Runs frames until every shelf box takes input; false after 30 s.
    bool UntilReady()
    {
        for (int i = 0; i < 1800; ++i) {
            if (ShelfReady()) {
                return true;
            }
            Frames(1);
        }
        return false;
    }
    bool ShelfReady() const { return HeadlessGame::ShelfTakesInput(); }

    Grid* Board() const { return level->gridBase.Get(); }
    Slot* At(int row, int col) const
    {
        return Board()->slots[static_cast<size_t>(col + row * Board()->numOfCols)].Get();
    }

    static std::vector<std::string> Goods(const Box* box)
    {
        std::vector<std::string> out;
        for (const auto& item : box->items) {
            out.push_back(item ? item->ID : "-");
        }
        return out;
    }

    static engine::Vector3 ScreenOf(engine::Vector3 world) { return engine::Camera::Main()->WorldToScreenPoint(world); }

    // Presses on the box, waits for the lift, moves over ten frames to the slot's centre on the
    // screen (or any world point's) and releases, as a scenario's drag does.
    void DragTo(Box* box, engine::Vector3 world)
    {
        engine::Vector3 from = ScreenOf(box->transform->Position());
        engine::Vector3 to = ScreenOf(world);
        engine::InputSimulator::PointerDown(from.x, from.y);
        Frames(7);
        for (int k = 1; k <= 10; ++k) {
            float t = k / 10.0f;
            engine::InputSimulator::PointerMove(from.x + (to.x - from.x) * t, from.y + (to.y - from.y) * t);
            Frames(1);
        }
        engine::InputSimulator::PointerUp();
        Frames(1);
    }
    void DragToSlot(Box* box, Slot* slot) { DragTo(box, slot->transform->Position()); }
    // A press in one frame and the release in the next, at a screen point.
    static void Tap(engine::Vector3 screen)
    {
        engine::InputSimulator::PointerDown(screen.x, screen.y);
        Frames(1);
        engine::InputSimulator::PointerUp();
        Frames(1);
    }

    std::unique_ptr<engine::KeyValueStore> store;
    std::unique_ptr<engine::LogCapture> log;
    LevelManager* level = nullptr;
    Shelf* shelf = nullptr;
    UIManager* ui = nullptr;
    GameManager* gm = nullptr;
};
