// A whole level played headless by a scripted player: the real "Game" scene, frames of 1/60 s,
// the player dragging each shelf box with the pointer to the free slot that shares most goods
// with its neighbours. Reports simulated frames per second of wall time and the peak memory.
#include <benchmark/benchmark.h>
#include <filesystem>
#include <memory>
#include <sys/resource.h>

#include "engine/app/App.h"
#include "engine/core/Engine.h"
#include "engine/data/Assets.h"
#include "engine/data/KeyValueStore.h"
#include "engine/input/Input.h"
#include "engine/input/InputSimulator.h"
#include "engine/physics/Physics.h"
#include "engine/render/Camera.h"
#include "engine/timing/Timing.h"

#include "game/Gameplay/Box.h"
#include "game/Gameplay/DragAndDrop.h"
#include "game/Gameplay/Grid.h"
#include "game/Gameplay/Item.h"
#include "game/Gameplay/Shelf.h"
#include "game/Gameplay/Slot.h"
#include "game/Helpers/StoreKeys.h"
#include "game/Managers/GameManager.h"
#include "game/Managers/LevelManager.h"
#include "game/Managers/UIManager.h"
#include "game/Scenes/GameScene.h"

using namespace engine;

namespace {

constexpr int kFrameLimit = 60 * 400;

void FindAssets()
{
    if (Assets::Exists("catalogue.json")) {
        return;
    }
    std::error_code ec;
    std::filesystem::path exe = std::filesystem::read_symlink("/proc/self/exe", ec);
    for (std::filesystem::path dir = exe.parent_path(); !dir.empty() && dir != dir.root_path();
         dir = dir.parent_path()) {
        if (std::filesystem::exists(dir / "assets" / "catalogue.json")) {
            Assets::SetRoot((dir / "assets").string());
            return;
        }
    }
}

bool ShelfTakesInput()
{
    Shelf* shelf = Shelf::Instance();
    UIManager* ui = UIManager::Instance();
    if (!shelf || shelf->ShelfBoxes().empty() || shelf->IsSliding() || Time::timeScale != 1 ||
        (ui && (ui->IsIntroRunning() || ui->IsInvoking("UpdateSublevel")))) {
        return false;
    }
    for (const auto& box : shelf->ShelfBoxes()) {
        const DragAndDrop* drag = box ? box->GetComponent<DragAndDrop>() : nullptr;
        if (!drag || !drag->shelfAnimationOver || !drag->canDrag) {
            return false;
        }
    }
    return true;
}

int Shared(const Box* a, const Box* b)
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
Slot* Choose(const Grid* grid, const Box* box)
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

void Frames(int n, int64_t& counted)
{
    for (int i = 0; i < n; ++i) {
        HeadlessRunner::RunFrames(1);
        ++counted;
    }
}

void Drag(Box* box, Slot* slot, int64_t& counted)
{
    Camera* camera = Camera::Main();
    Vector3 from = camera->WorldToScreenPoint(box->transform->Position());
    Vector3 to = camera->WorldToScreenPoint(slot->transform->Position() + Vector3(0, DragAndDrop::constantDragY, 0));
    InputSimulator::PointerDown(from.x, from.y);
    Frames(7, counted);
    for (int k = 1; k <= 10; ++k) {
        float t = k / 10.0f;
        InputSimulator::PointerMove(from.x + (to.x - from.x) * t, from.y + (to.y - from.y) * t);
        Frames(1, counted);
    }
    InputSimulator::PointerUp();
    Frames(1, counted);
}

// Plays the level to its end (or the frame limit); returns the frames it took.
int64_t PlayOnce(int levelNumber, uint64_t seed, bool& won)
{
    World::Get().Reset();
    SceneManager::Reset();
    timing::Reset();
    Time::Reset();
    Input::Reset();
    Physics::ResetSettings();
    Random::InitState(seed);
    KeyValueStore store;
    store.OpenInMemory();
    store.SetInt(StoreKeys::kTutorial, 0);
    store.SetInt(StoreKeys::kCurrentLevel, levelNumber);
    store.Save();
    GameManager::SetStore(&store);
    GameManager::InstanceToNull();
    game::RegisterGameScene();
    SceneManager::LoadScene(game::kGameScene);

    int64_t frames = 0;
    won = false;
    while (frames < kFrameLimit) {
        LevelManager* level = LevelManager::Instance();
        if (level && level->Outcome()) {
            won = *level->Outcome();
            break;
        }
        if (!ShelfTakesInput()) {
            Frames(1, frames);
            continue;
        }
        Box* box = Shelf::Instance()->ShelfBoxes().front();
        Slot* slot = level && level->gridBase ? Choose(level->gridBase, box) : nullptr;
        if (!slot) {
            Frames(1, frames);
            continue;
        }
        Drag(box, slot, frames);
    }
    World::Get().Reset();
    GameManager::SetStore(nullptr);
    GameManager::InstanceToNull();
    return frames;
}

double PeakMemoryMiB()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return static_cast<double>(usage.ru_maxrss) / 1024.0;
}

void PlayLevel(benchmark::State& state)
{
    Log::SetQuiet(true);
    FindAssets();
    int64_t frames = 0;
    int wins = 0;
    uint64_t seed = 1;
    for (auto _ : state) {
        bool won = false;
        frames += PlayOnce(static_cast<int>(state.range(0)), seed++, won);
        wins += won;
    }
    Log::SetQuiet(false);
    state.counters["simulated_fps"] = benchmark::Counter(static_cast<double>(frames), benchmark::Counter::kIsRate);
    state.counters["frames_per_level"] =
        benchmark::Counter(static_cast<double>(frames), benchmark::Counter::kAvgIterations);
    state.counters["won"] = benchmark::Counter(wins, benchmark::Counter::kAvgIterations);
    state.counters["peak_memory_MiB"] = PeakMemoryMiB();
}

} // namespace

BENCHMARK(PlayLevel)->Arg(1)->Arg(10)->Unit(benchmark::kMillisecond)->UseRealTime();

BENCHMARK_MAIN();
