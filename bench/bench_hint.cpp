// The hint: one request on the live "Game" scene, the time a player waits after pressing the hint
// button (the live board read into a BoardState, then the expert choice with its lookahead). The
// board is the bench's 4 × 6 level after a few drops, with all three shelf places full.
#include <benchmark/benchmark.h>

#include "bench/BenchGame.h"

#include "engine/app/App.h"
#include "engine/core/Log.h"

#include "game/Board/BoardMotion.h"
#include "game/Board/DragAndDrop.h"
#include "game/Hud/Hint.h"

namespace {

// Drops the front shelf box as the bench's player would until `drops` went down, then runs until
// the game takes a drop again; false when the level ended first.
bool PlayDrops(int drops)
{
    for (int done = 0, frames = 0; frames < 60 * 120; ++frames) {
        engine::HeadlessRunner::RunFrames(1);
        LevelManager* level = LevelManager::Instance();
        if (!level || level->Outcome()) {
            return false;
        }
        if (!HeadlessGame::ShelfTakesInput() || !BoardMotion::AtRest()) {
            continue;
        }
        if (done == drops) {
            return true;
        }
        Box* box = Shelf::Instance()->ShelfBoxes().front().Get();
        Slot* slot = box ? bench::Choose(level->gridBase.Get(), box) : nullptr;
        if (!slot) {
            return false;
        }
        slot->DragAndDropBox(box, slot->transform->Position() + engine::Vector3(0, DragAndDrop::constantDragY, 0));
        Shelf::Instance()->RemoveBox(box);
        ++done;
    }
    return false;
}

void HintRequest(benchmark::State& state)
{
    bench::FindAssets();
    engine::Log::SetQuiet(true);
    engine::KeyValueStore store;
    bench::StartGame(store, bench::Level4x6(), 1, 7);
    if (!PlayDrops(static_cast<int>(state.range(0)))) {
        state.SkipWithError("the level ended before the board was set up");
        bench::EndGame();
        return;
    }
    int found = 0;
    for (auto _ : state) {
        std::optional<Hint::Move> move = Hint::Choose();
        found += move ? 1 : 0;
        benchmark::DoNotOptimize(move);
    }
    state.counters["found"] = static_cast<double>(found) / static_cast<double>(state.iterations());
    bench::EndGame();
    engine::Log::SetQuiet(false);
}
BENCHMARK(HintRequest)->Arg(0)->Arg(6)->Arg(12)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
