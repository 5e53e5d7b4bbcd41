#pragma once
// What the game benchmarks share: the assets, a 4 × 6 level record of their own (so the figures
// do not move when the shipped levels change), the start of a fresh "Game" scene on an
// in-memory store, and a scripted player that drags each shelf box to the free slot sharing
// most goods with its neighbours.
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>

#include "bench/BenchAssets.h"

#include "engine/core/Engine.h"
#include "engine/data/Assets.h"
#include "engine/data/Json.h"
#include "engine/data/KeyValueStore.h"
#include "engine/input/Input.h"
#include "engine/input/InputSimulator.h"
#include "engine/physics/Physics.h"
#include "engine/render/Camera.h"
#include "engine/timing/Timing.h"

#include "game/Board/Box.h"
#include "game/Board/CatalogueLoader.h"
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

namespace bench {

// Four columns, six rows: crates of every kind, cracked and missing platforms, three stages.
constexpr const char* kLevel4x6 = R"({
  "level": 1,
  "gridSize": "Grid_4x6",
  "gridSlots": "EEEE EXEE EEOE EIEE EEXE DEEE",
  "gridSlotLevel": [-1, -1, -1, -1, -1, -1, 0, -1, -1, -1, -1, -1, -1, -1, -1, 1, -1, -1, -1, -1, -1, -1, -2, -1],
  "subLevels": [
    {"time": 240, "goals": [{"itemID": "Random", "count": 2}, {"itemID": "Random", "count": 2}]},
    {"time": 240, "goals": [{"itemID": "Random", "count": 3}, {"itemID": "Random", "count": 1}]},
    {"time": 240, "goals": [{"itemID": "Random", "count": 2}, {"itemID": "Random", "count": 2}, {"itemID": "Random", "count": 1}]}
  ],
  "itemsTypesInLevel": ["Drink", "RawFood", "ProcessedFood", "Block"],
  "maxItemsInLevel": 6
})";

// The inline record, read against the catalogue. A refused record ends the run: measuring some
// other board instead would print figures that look right and are not.
inline std::shared_ptr<LevelData> Level4x6()
{
    static std::shared_ptr<LevelData> record = [] {
        auto json = engine::Json::Parse(kLevel4x6);
        engine::Result<std::shared_ptr<LevelData>> r =
            json ? LevelData::FromJson(*json, CatalogueLoader::Load()) : json.GetError();
        if (!r) {
            std::fprintf(stderr, "bench: the 4x6 record is refused: %s\n", r.Message().c_str());
            std::exit(1);
        }
        return *r;
    }();
    return record;
}

// A fresh "Game" scene of the record (or of the shipped level `levelNumber` when the record is
// null) on the given store, tutorial done.
inline void StartGame(engine::KeyValueStore& store, std::shared_ptr<LevelData> record, int levelNumber, uint64_t seed)
{
    // A new game on the same window keeps the window's screen.
    const int width = engine::Screen::width, height = engine::Screen::height;
    ResetGame();
    // The scripted player has seen every first-time card: one waiting for a tap would hold the
    // board still through every measured frame.
    NewThingCards::CountUnsetAsSeen(true);
    engine::Screen::SetSize(width, height);
    engine::Random::InitState(seed);
    store.OpenInMemory();
    store.SetInt(StoreKeys::kTutorial, 0);
    store.SetInt(StoreKeys::kCurrentLevel, record ? record->level : levelNumber);
    store.Save();
    GameManager::SetStore(&store);
    SetGameScenePresetLevel(record);
    RegisterGameScene();
    engine::SceneManager::LoadScene(kGameScene);
}

inline void EndGame()
{
    ResetGame();
}

inline int Shared(const Box* a, const Box* b)
{
    int n = 0;
    for (const auto& x : a->items) {
        for (const auto& y : b->items) {
            n += x && y && x->category != Item::ItemCategory::Empty && x->ID == y->ID;
        }
    }
    return n;
}

// The free slot whose neighbouring boxes of goods share most goods with the box; null when full.
inline Slot* Choose(const Grid* grid, const Box* box)
{
    Slot* best = nullptr;
    int bestScore = -1;
    for (const auto& s : grid->slots) {
        if (!s || s->currentBoxType != BoxType::Empty || s->slotType == SlotType::EMPTY) {
            continue;
        }
        int score = 0;
        for (const Box* n : grid->GetMatchingBoxes(s->row, s->col)) {
            score += Shared(box, n);
        }
        if (score > bestScore) {
            best = s.Get();
            bestScore = score;
        }
    }
    return best;
}

// Plays frames through `frame` (one call per frame) until the level ends or `frameLimit`
// frames ran; returns the frames it took and sets `won`.
inline int64_t Play(const std::function<void()>& frame, int64_t frameLimit, bool& won)
{
    using namespace engine;
    int64_t frames = 0;
    auto run = [&](int n) {
        for (int i = 0; i < n && frames < frameLimit; ++i) {
            frame();
            ++frames;
        }
    };
    won = false;
    while (frames < frameLimit) {
        LevelManager* level = LevelManager::Instance();
        if (level && level->Outcome()) {
            won = *level->Outcome();
            break;
        }
        Slot* slot = nullptr;
        Box* box = nullptr;
        if (HeadlessGame::ShelfTakesInput()) {
            box = Shelf::Instance()->ShelfBoxes().front().Get();
            slot = level && level->gridBase ? Choose(level->gridBase.Get(), box) : nullptr;
        }
        if (!slot) {
            run(1);
            continue;
        }
        Camera* camera = Camera::Main();
        Vector3 from = camera->WorldToScreenPoint(box->transform->Position());
        // Let go at the slot's own centre on the screen, where a finger lands the box.
        Vector3 to = camera->WorldToScreenPoint(slot->transform->Position());
        InputSimulator::PointerDown(from.x, from.y);
        run(7);
        for (int k = 1; k <= 10; ++k) {
            float t = k / 10.0f;
            InputSimulator::PointerMove(from.x + (to.x - from.x) * t, from.y + (to.y - from.y) * t);
            run(1);
        }
        InputSimulator::PointerUp();
        run(1);
    }
    return frames;
}

} // namespace bench
