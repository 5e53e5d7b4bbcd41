// Whole levels played headless by a scripted player: the real "Game" scene, frames of 1/60 s,
// the player dragging each shelf box with the pointer to the free slot that shares most goods
// with its neighbours. Reports simulated frames per second of wall time and the peak memory,
// then ends with two lines a script can read: the frames per second of a 4 × 6 level played to
// its end, and of the same board left idle (no pointer, clocks running).
#include <algorithm>
#include <benchmark/benchmark.h>
#include <chrono>
#include <cstdio>
#include <sys/resource.h>
#include <vector>

#include "bench/BenchGame.h"

#include "engine/app/App.h"

using namespace engine;

namespace {

constexpr int kFrameLimit = 60 * 400;
constexpr int kIdleFrames = 6000;

void Frame()
{
    HeadlessRunner::RunFrames(1);
}

double Now()
{
    using namespace std::chrono;
    return duration<double>(steady_clock::now().time_since_epoch()).count();
}

double Median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v.empty() ? 0 : v[v.size() / 2];
}

double PeakMemoryMiB()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return static_cast<double>(usage.ru_maxrss) / 1024.0;
}

// Plays the level (or the inline 4 × 6 record for 0) to its end; returns the frames it took.
int64_t PlayOnce(int levelNumber, uint64_t seed, bool& won)
{
    KeyValueStore store;
    bench::StartGame(store, levelNumber == 0 ? bench::Level4x6() : nullptr, levelNumber, seed);
    int64_t frames = bench::Play(Frame, kFrameLimit, won);
    bench::EndGame();
    return frames;
}

void PlayLevel(benchmark::State& state)
{
    Log::SetQuiet(true);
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

// Played 4 × 6 levels: frames per second of wall time over whole runs, median of several seeds.
double PlayedFramesPerSecond()
{
    std::vector<double> rates;
    for (uint64_t seed = 1; seed <= 7; ++seed) {
        KeyValueStore store;
        bench::StartGame(store, bench::Level4x6(), 0, seed);
        bool won = false;
        double t0 = Now();
        int64_t frames = bench::Play(Frame, kFrameLimit, won);
        double t = Now() - t0;
        bench::EndGame();
        rates.push_back(static_cast<double>(frames) / t);
    }
    return Median(rates);
}

// The board after its intro, nobody touching it.
double IdleFramesPerSecond()
{
    std::vector<double> rates;
    for (uint64_t seed = 1; seed <= 5; ++seed) {
        KeyValueStore store;
        bench::StartGame(store, bench::Level4x6(), 0, seed);
        HeadlessRunner::RunFrames(300);
        double t0 = Now();
        HeadlessRunner::RunFrames(kIdleFrames);
        double t = Now() - t0;
        bench::EndGame();
        rates.push_back(kIdleFrames / t);
    }
    return Median(rates);
}

} // namespace

BENCHMARK(PlayLevel)->Arg(0)->Arg(1)->Arg(10)->Unit(benchmark::kMillisecond)->UseRealTime();

int main(int argc, char** argv)
{
    bench::FindAssets();
    if (!bench::Level4x6()) {
        return 1; // figures of another board would not be this benchmark's
    }
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) {
        return 1;
    }
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    Log::SetQuiet(true);
    double played = PlayedFramesPerSecond();
    double idle = IdleFramesPerSecond();
    Log::SetQuiet(false);
    std::printf("peak memory MiB: %.1f\n", PeakMemoryMiB());
    std::printf("played 4x6 frames per second: %.0f\n", played);
    std::printf("idle 4x6 frames per second: %.0f\n", idle);
    return 0;
}
