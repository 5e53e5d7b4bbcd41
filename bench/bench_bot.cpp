// The balance bot: whole bot runs of shipped levels (the real "Game" scene, headless, the bot
// choosing every drop) in this one process, reported as bot runs per second; and one move
// choice on a full board, the part of a run the bot itself adds to the game's frames.
#include <benchmark/benchmark.h>

#include "bench/BenchAssets.h"

#include "engine/core/Log.h"
#include "engine/data/Assets.h"

#include "game/Board/BoardState.h"
#include "game/Board/Item.h"
#include "game/Bot/BotOptions.h"
#include "game/Bot/BotRun.h"
#include "game/Bot/BotRunner.h"
#include "game/Bot/MoveChooser.h"

namespace {

void BotRuns(benchmark::State& state)
{
    bench::FindAssets();
    engine::Log::SetQuiet(true);
    const int level = static_cast<int>(state.range(0));
    BotOptions options;
    auto found = BotRunner::FindRecord(options, level);
    if (!found) {
        state.SkipWithError(found.Message().c_str());
        return;
    }
    std::shared_ptr<const LevelData> record = *found;
    int run = 0, wins = 0;
    for (auto _ : state) {
        BotRun bot(record, BotRunner::RunSeed(1, level, run++), BotRun::Settings{});
        wins += bot.Play().won ? 1 : 0;
    }
    engine::Log::SetQuiet(false);
    state.counters["runs/s"] = benchmark::Counter(static_cast<double>(run), benchmark::Counter::kIsRate);
    state.counters["won"] = run ? static_cast<double>(wins) / run : 0;
}
BENCHMARK(BotRuns)->Arg(1)->Arg(5)->Arg(10)->Unit(benchmark::kMillisecond)->MinTime(2);

// A 4x6 board half full of mixed boxes, three shelf boxes: the choice with its lookahead.
void ChooseMove(benchmark::State& state)
{
    const char* goods[] = {"Cola", "Water", "Milk", "Juice", "Soda", "Apple"};
    BoardState board = BoardState::Empty(6, 4);
    for (int i = 1; i < 24; i += 2) {
        board.PutBox(i, BoardState::BoxOf({goods[i % 6], goods[(i * 5 + 1) % 6]}));
    }
    std::vector<MoveChooser::ShelfBox> shelf = {{0, BoardState::BoxOf({"Cola", "Milk"})},
                                                {1, BoardState::BoxOf({"Water"})},
                                                {2, BoardState::BoxOf({"Apple", "Apple", "Soda"})}};
    std::vector<Goal> goals = {Goal("Cola", 3), Goal("Apple", 2)};
    for (auto _ : state) {
        benchmark::DoNotOptimize(MoveChooser::Choose(board, shelf, goals, state.range(0) != 0));
    }
}
BENCHMARK(ChooseMove)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
