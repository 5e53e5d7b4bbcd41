// Frame cost of the real game: the "Game" scene of a 4 × 6 level with its interface, shadows and
// particles, rendered while a scripted player drags boxes, against the floor: the least work that
// draws the same picture (every instance baked into static world-space buffers, the renderer's
// own programs, one draw per material, drawn whole; bench/FloorPicture.h), in the same window in
// the same run. Blocks of frames take turns so all see the same load of the machine: bare frames
// (clear and present, the old baseline, kept as information) and floor frames, then the game's
// frames with the kept picture, then the game's frames each drawn whole (after the bare and floor
// frames, which draw over the window, the scene is drawn once untimed, so a renderer that keeps
// its picture in the window goes on from it as in play). A frame that presents nothing is not
// swapped, as in the program's loop. Each frame waits for the GPU before it is timed. Per window
// size: median, 95th and 99th percentile of each kind, the ratios of the 99th percentiles, where
// the slowest frames' time goes (the game's update, the render frame, handing it to GL,
// presenting), draw calls and triangles, the GL calls of each frame (bench/GlCallCounter.h), the
// GPU memory the renderer holds, heap allocations per frame (played and idle), the frames an idle
// board draws a second, the scene's build time and its first frame (kept out of the frame
// figures), the worst frames around restarts, and peak memory.
// First the real start of the program (`crate-sort` beside the bench, timed frame by frame by
// itself) and the same start inside the bench, each against its 50 ms limit; a process of its
// own plays at 1080 × 1920 for the peak memory against 150 MiB (`--memory` runs just that); a
// process pinned to two cores repeats the start-up and both sizes (`--two-cores`); one with the
// driver's rasterizer off (GALLIUM_NOOP=1, `--cpu`) measures our own work per frame.
// Runs offscreen without a display, or on the display given (noisy on a shared machine: run it
// more than once). It ends with the lines `p99 ratio to floor 540x960: R`, `p99 ratio to floor
// 1080x1920: R`, `whole-frame ratio to floor 540x960: R`, `playing p99 ms 2 cores 540x960: T`
// (and 1080x1920), `our CPU per frame median ms: T`, `GL calls per frame median: N` and `idle
// frames drawn per second: N`.
#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <map>
#include <sched.h>
#include <spawn.h>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

#include "bench/AllocationCounter.h"
#include "bench/BenchGame.h"
#include "bench/FloorPicture.h"
#include "bench/GlCallCounter.h"

#include "engine/app/Window.h"
#include "engine/core/Screen.h"
#include "engine/render/GLRenderBackend.h"
#include "engine/render/RenderSystem.h"
#include "engine/ui/UISystem.h"

#include "game/Game/GameSetup.h"
#include "game/Map/LevelMapScene.h"
#include "game/Startup/InitScene.h"

extern char** environ;

using namespace engine;

namespace {

constexpr int kBlock = 10;
// What a player must never see: a start-up frame over 50 ms, a frame over 20 ms around a restart
// or the move to the next level at 1080 × 1920, and more than 150 MiB while playing there.
constexpr double kStartUpLimitMs = 50;
constexpr double kLevelChangeLimitMs = 20;
constexpr double kPeakMemoryLimitMiB = 150;
constexpr int kWarmUpFrames = 30;
constexpr float kDt = 1.0f / 60;

int framesPerSize = 600;

double Now()
{
    using namespace std::chrono;
    return duration<double>(steady_clock::now().time_since_epoch()).count();
}

double Percentile(std::vector<double> v, double q)
{
    if (v.empty()) {
        return 0;
    }
    std::sort(v.begin(), v.end());
    size_t i = std::min(v.size() - 1, static_cast<size_t>(q * static_cast<double>(v.size() - 1) + 0.5));
    return v[i];
}

long PeakOf(pid_t pid);

// The peak resident memory of this process (VmHWM; getrusage's figure would carry a parent's
// peak into a spawned row).
double PeakMemoryMiB()
{
    // The kernel's high-water mark can lag behind a peak that was given back; the most seen counts.
    static double most = 0;
    most = std::max(most, static_cast<double>(PeakOf(getpid())) / 1024.0);
    return most;
}

// Asks for the game scene again in its first update, as the restart and next-level buttons
// do, and times the load that then ends the frame.
struct RestartAsked : Component {
    double* loadMs = nullptr;
    void Update() override
    {
        if (asked) {
            return;
        }
        asked = true;
        double* out = loadMs;
        World::Get().SetPendingSceneLoad([out] {
            const auto s = std::chrono::steady_clock::now();
            SceneManager::LoadScene(kGameScene);
            *out = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - s).count();
        });
    }
    bool asked = false;
};

// Where a game frame's time went: the game's own update, working out the render frame, handing
// it to GL (the driver's work on this thread included: a software rasterizer transforms and sets
// up every triangle here), and presenting (the rasterizer finishing the picture, and the swap).
struct FrameParts {
    double update, build, submit, present;
};

// The parts of the slowest 2 % of `game`, each part's median over them (one stall of a shared
// machine does not make it), and the triangles GL was handed in them.
FrameParts SlowestParts(const std::vector<double>& game, const std::vector<FrameParts>& parts,
                        const std::vector<double>& glTriangles, double& triangles)
{
    std::vector<size_t> order(game.size());
    for (size_t i = 0; i < order.size(); ++i) {
        order[i] = i;
    }
    std::sort(order.begin(), order.end(), [&](size_t a, size_t b) { return game[a] > game[b]; });
    order.resize(std::min(order.size(), std::max<size_t>(1, order.size() / 50)));
    std::vector<double> update, build, submit, present, drawn;
    for (size_t i : order) {
        update.push_back(parts[i].update);
        build.push_back(parts[i].build);
        submit.push_back(parts[i].submit);
        present.push_back(parts[i].present);
        drawn.push_back(glTriangles[i]);
    }
    triangles = Percentile(drawn, 0.5);
    return {Percentile(update, 0.5), Percentile(build, 0.5), Percentile(submit, 0.5), Percentile(present, 0.5)};
}

// As the program's loop does: a frame that presented nothing is not swapped.
void SwapIfPresented(Window& window, GLRenderBackend& backend)
{
    if (backend.Presented()) {
        window.SwapBuffers();
    }
}

struct SizeResult {
    double p99Ratio = 0;
    double floorRatio = 0, wholeFloorRatio = 0;
    double playingP99Ms = 0, medianMs = 0;
    double callsMedian = 0, callsP95 = 0, wholeCallsMedian = 0, wholeCallsP95 = 0;
    double gpuMiB = 0, windowMiB = 0;
    int samples = 0;
    double idleDrawnPerSecond = 0;
    bool ok = false;
};

// What the window system holds for the window: a back buffer of colour and depth at the
// samples in use, and a front buffer of colour it is resolved into (when `samples` counts the
// renderer's own target rather than the window's, the window's are plain: the same sum at 1).
double WindowBuffersMiB(const Window& window, int samples)
{
    const double pixels = static_cast<double>(window.DrawableWidth()) * window.DrawableHeight();
    return pixels * (std::max(samples, 1) * 8.0 + 4.0) / (1024.0 * 1024.0);
}

// A hidden window of the size, without vsync, and its renderer; false (said on stdout) when
// there is no OpenGL 3.3 context.
bool OpenWindow(Window& window, std::unique_ptr<GLRenderBackend>& backend, int width, int height, const char* label)
{
    WindowOptions o;
    o.width = width;
    o.height = height;
    o.resizable = false;
    o.vsync = false;
    o.hidden = true;
    o.offscreen = !Window::HasDisplay();
    backend = std::make_unique<GLRenderBackend>();
    if (!window.Open(o) || !backend->Init()) {
        std::printf("%s: no OpenGL 3.3 context\n", label);
        return false;
    }
    bench::CountGlCalls();
    return true;
}

// `withFloor`: the floor's frames are drawn between the game's (not in the row that measures the
// game's peak memory, which the floor's copy of the picture would add to).
SizeResult RunSize(int width, int height, const char* label, bool withFloor = true)
{
    SizeResult result;
    Window window;
    std::unique_ptr<GLRenderBackend> backend;
    if (!OpenWindow(window, backend, width, height, label)) {
        return result;
    }
    const int w = window.DrawableWidth(), h = window.DrawableHeight();
    Screen::SetSize(w, h);
    UISystem::Install();
    auto render = std::make_unique<RenderSystem>(*backend);
    World::Get().AddSystem(render.get());

    KeyValueStore store;
    uint64_t seed = 1;
    double t0 = Now();
    bench::StartGame(store, bench::Level4x6(), 0, seed);
    double buildMs = (Now() - t0) * 1e3;
    t0 = Now();
    World::Get().Frame(kDt);
    window.SwapBuffers();
    backend->Finish();
    double firstFrameMs = (Now() - t0) * 1e3;
    for (int i = 1; i < kWarmUpFrames; ++i) {
        World::Get().Frame(kDt);
        SwapIfPresented(window, *backend);
    }
    backend->Finish();

    std::vector<double> game, whole, bare, floor, allocs, drawCalls, triangles, glDraws, glTriangles, calls, wholeCalls;
    std::vector<FrameParts> parts;
    bench::FloorPicture floorPicture;
    auto bareFrame = [&] {
        double s = Now();
        backend->ClearScreen(Color{0.2f, 0.3f, 0.4f}, w, h);
        window.SwapBuffers();
        backend->Finish();
        bare.push_back(Now() - s);
    };
    auto floorFrame = [&] {
        double s = Now();
        floorPicture.Draw(w, h);
        window.SwapBuffers();
        backend->Finish();
        floor.push_back(Now() - s);
    };
    // Blocks of frames in turn: bare and floor frames, then the game's frames with the kept
    // picture, then the game's frames each drawn whole.
    auto gameFrame = [&] {
        const size_t n = game.size() + whole.size();
        const bool wholeBlock = (n / kBlock) % 2 == 1;
        if (n % (2 * kBlock) == 0) {
            if (withFloor) {
                floorPicture.Bake(render->LastFrame());
            }
            for (int i = 0; i < kBlock; ++i) {
                bareFrame();
                if (withFloor) {
                    floorFrame();
                }
            }
            // The bare and floor frames drew over the window, which a renderer drawing straight
            // into it keeps as its picture; the scene as it stands is drawn again, untimed, so
            // the game's frames go on from their own picture as in play.
            backend->ClearScreen(Color{0.2f, 0.3f, 0.4f}, w, h);
            render->Render();
            SwapIfPresented(window, *backend);
            backend->Finish();
        }
        if (wholeBlock) {
            backend->RedrawWhole();
        }
        std::map<std::string, uint64_t> byName;
        const bool look = std::getenv("BENCH_GL_CALLS_BY_NAME") && n % kBlock == kBlock - 1;
        bench::glCallsByName = look ? &byName : nullptr;
        uint64_t a0 = bench::allocations.load();
        uint64_t c0 = bench::glCalls.load();
        double s = Now();
        World::Get().Frame(kDt);
        double framed = Now();
        SwapIfPresented(window, *backend);
        backend->Finish();
        const double took = Now() - s;
        const auto frameCalls = static_cast<double>(bench::glCalls.load() - c0 - 1); // not glFinish
        bench::glCallsByName = nullptr;
        for (const auto& [fn, count] : byName) {
            std::printf("    %s %llu\n", fn.c_str(), static_cast<unsigned long long>(count));
        }
        if (look) {
            std::printf("  frame %zu (%s): %.0f GL calls, %zu rects\n", n, wholeBlock ? "whole" : "kept", frameCalls,
                        static_cast<size_t>(backend->LastDrawStats().draws));
        }
        if (wholeBlock) {
            whole.push_back(took);
            wholeCalls.push_back(frameCalls);
            return;
        }
        game.push_back(took);
        calls.push_back(frameCalls);
        const RenderSystem::Timing& t = render->LastTiming();
        parts.push_back({framed - s - t.buildSeconds - t.drawSeconds, t.buildSeconds, t.drawSeconds, Now() - framed});
        allocs.push_back(static_cast<double>(bench::allocations.load() - a0));
        drawCalls.push_back(render->LastFrame().DrawCallCount());
        triangles.push_back(render->LastFrame().stats.triangles);
        glDraws.push_back(backend->LastDrawStats().draws);
        glTriangles.push_back(static_cast<double>(backend->LastDrawStats().triangles));
    };
    int rebuilds = 0;
    double rebuildMs = 0;
    auto played = [&] { return static_cast<int>(game.size() + whole.size()); };
    while (played() < 2 * framesPerSize) {
        bool won = false;
        bench::Play(gameFrame, 2 * framesPerSize - played(), won);
        InputSimulator::PointerUp();
        if (played() < 2 * framesPerSize) {
            // The level ended: a new one, its build kept out of the frame figures.
            double s = Now();
            bench::StartGame(store, bench::Level4x6(), 0, ++seed);
            rebuildMs = std::max(rebuildMs, (Now() - s) * 1e3);
            ++rebuilds;
        }
    }

    // A steady frame: nobody touching the board for a while. Seven seconds of it, so the stage
    // timer's label changes a few times. Frames drawn are counted once the last move's effects
    // have played out (three seconds).
    constexpr int kIdleFrames = 420, kIdleSettleFrames = 180;
    std::vector<double> idleAllocs;
    int idlePresented = 0;
    for (int i = 0; i < kIdleFrames; ++i) {
        bench::traceAllocations = i == 100 && std::getenv("BENCH_TRACE_ALLOCATIONS");
        uint64_t a0 = bench::allocations.load();
        World::Get().Frame(kDt);
        idlePresented += i >= kIdleSettleFrames && backend->Presented();
        SwapIfPresented(window, *backend);
        bench::traceAllocations = false;
        if (i >= 60) {
            idleAllocs.push_back(static_cast<double>(bench::allocations.load() - a0));
        }
    }
    result.idleDrawnPerSecond = idlePresented / ((kIdleFrames - kIdleSettleFrames) * kDt);
    bench::traceAllocations = false;
    backend->Finish();

    // Restarts as the player asks for them (the next level loads the same way): asked for in a
    // frame's update, as the button's press is, the load lands at the end of that frame; the
    // worst of that frame and the 29 after it counts. Several, so one slow moment of a shared
    // machine shows as what it is.
    constexpr int kRestarts = 5;
    std::vector<double> restartWorsts;
    double restartLoad = 0;
    std::string restartFrames;
    // Where the slowest restart frame's time went: the load, the game's update, the render
    // frame, handing it to GL, presenting and waiting for the GPU.
    double slowest = 0;
    FrameParts slowestParts{};
    double slowestLoad = 0;
    for (int r = 0; r < kRestarts; ++r) {
        double worst = 0;
        for (int i = 0; i < 30; ++i) {
            double s = Now();
            double load = 0;
            if (i == 0) {
                GameObject::Create("Restart")->AddComponent<RestartAsked>()->loadMs = &load;
            }
            const double framing = Now();
            World::Get().Frame(kDt);
            const double framed = Now() - load * 1e-3;
            restartLoad = std::max(restartLoad, load);
            SwapIfPresented(window, *backend);
            backend->Finish();
            double ms = (Now() - s) * 1e3;
            worst = std::max(worst, ms);
            if (ms > slowest) {
                const RenderSystem::Timing& t = render->LastTiming();
                slowest = ms;
                slowestLoad = load;
                slowestParts = {framed - framing - t.buildSeconds - t.drawSeconds, t.buildSeconds, t.drawSeconds,
                                Now() - framed};
            }
            if (r == 0 && i < 6) {
                char text[32];
                std::snprintf(text, sizeof text, " %.1f", ms);
                restartFrames += text;
            }
        }
        restartWorsts.push_back(worst);
    }

    double gameP99 = Percentile(game, 0.99), bareP99 = Percentile(bare, 0.99);
    const double floorP99 = Percentile(floor, 0.99), wholeP99 = Percentile(whole, 0.99);
    result.p99Ratio = bareP99 > 0 ? gameP99 / bareP99 : 0;
    result.floorRatio = floorP99 > 0 ? gameP99 / floorP99 : 0;
    result.wholeFloorRatio = floorP99 > 0 ? wholeP99 / floorP99 : 0;
    result.playingP99Ms = gameP99 * 1e3;
    result.medianMs = Percentile(game, 0.5) * 1e3;
    result.callsMedian = Percentile(calls, 0.5);
    result.callsP95 = Percentile(calls, 0.95);
    result.wholeCallsMedian = Percentile(wholeCalls, 0.5);
    result.wholeCallsP95 = Percentile(wholeCalls, 0.95);
    result.gpuMiB = static_cast<double>(backend->GpuBytes()) / (1024.0 * 1024.0);
    result.samples = backend->Samples();
    result.windowMiB = WindowBuffersMiB(window, backend->Samples());
    result.ok = true;
    std::printf("%s  floor  median %7.3f ms  p95 %7.3f ms  p99 %7.3f ms  (%zu frames: the same picture baked into "
                "static world-space buffers, one draw per material, drawn whole)\n",
                label, Percentile(floor, 0.5) * 1e3, Percentile(floor, 0.95) * 1e3, floorP99 * 1e3, floor.size());
    std::printf("%s  whole  median %7.3f ms  p95 %7.3f ms  p99 %7.3f ms  (%zu frames of the game drawn whole)\n", label,
                Percentile(whole, 0.5) * 1e3, Percentile(whole, 0.95) * 1e3, wholeP99 * 1e3, whole.size());
    std::printf("%s  p99 game/floor %.2f  whole/floor %.2f\n", label, result.floorRatio, result.wholeFloorRatio);
    std::printf("%s  GL calls per frame: kept picture median %.0f p95 %.0f; drawn whole median %.0f p95 %.0f\n", label,
                result.callsMedian, result.callsP95, result.wholeCallsMedian, result.wholeCallsP95);
    std::printf("%s  GPU memory the renderer holds: %.1f MiB (its targets, shadow map, textures, meshes and "
                "buffers; the window's own buffers not counted: about %.1f MiB at %d samples)\n",
                label, result.gpuMiB, result.windowMiB, result.samples);
    std::printf("%s  game   median %7.3f ms  p95 %7.3f ms  p99 %7.3f ms  (%zu frames)\n", label,
                Percentile(game, 0.5) * 1e3, Percentile(game, 0.95) * 1e3, gameP99 * 1e3, game.size());
    std::printf("%s  bare   median %7.3f ms  p95 %7.3f ms  p99 %7.3f ms  (%zu frames)\n", label,
                Percentile(bare, 0.5) * 1e3, Percentile(bare, 0.95) * 1e3, bareP99 * 1e3, bare.size());
    std::printf("%s  p99 game/bare %.2f  median game/bare %.2f\n", label, result.p99Ratio,
                Percentile(game, 0.5) / std::max(1e-9, Percentile(bare, 0.5)));
    double slowTriangles = 0;
    const FrameParts slow = SlowestParts(game, parts, glTriangles, slowTriangles);
    std::printf(
        "%s  slowest 2%% of game frames, median: update %.3f ms, render frame %.3f ms, handing it to GL %.3f ms "
        "(%.0f triangles), present %.3f ms\n",
        label, slow.update * 1e3, slow.build * 1e3, slow.submit * 1e3, slowTriangles, slow.present * 1e3);
    std::printf("%s  draw calls median %.0f max %.0f  triangles median %.0f (the scene's batches)\n", label,
                Percentile(drawCalls, 0.5), Percentile(drawCalls, 1), Percentile(triangles, 0.5));
    std::printf("%s  drawn by GL: draws median %.0f max %.0f  triangles median %.0f max %.0f (only what changed)\n",
                label, Percentile(glDraws, 0.5), Percentile(glDraws, 1), Percentile(glTriangles, 0.5),
                Percentile(glTriangles, 1));
    const auto allocating = std::count_if(idleAllocs.begin(), idleAllocs.end(), [](double a) { return a > 0; });
    std::printf("%s  allocations per frame: played median %.0f p99 %.0f max %.0f; idle median %.0f max %.0f, %d of "
                "%zu idle frames allocate (a steady frame's limit 0)\n",
                label, Percentile(allocs, 0.5), Percentile(allocs, 0.99), Percentile(allocs, 1),
                Percentile(idleAllocs, 0.5), Percentile(idleAllocs, 1), static_cast<int>(allocating),
                idleAllocs.size());
    std::printf("%s  scene build %.1f ms, its first frame %.1f ms; %d rebuilds, slowest %.1f ms\n", label, buildMs,
                firstFrameMs, rebuilds, rebuildMs);
    std::printf("%s  restart or next level: slowest frame %.1f ms, median of %d restarts %.1f ms (limit %.0f ms at "
                "1080x1920); the load %.1f ms; first frames%s ms\n",
                label, Percentile(restartWorsts, 1), kRestarts, Percentile(restartWorsts, 0.5), kLevelChangeLimitMs,
                restartLoad, restartFrames.c_str());
    std::printf("%s  the slowest restart frame %.1f ms: load %.1f, update %.1f, render frame %.1f, GL %.1f, present "
                "and GPU %.1f ms\n",
                label, slowest, slowestLoad, slowestParts.update * 1e3, slowestParts.build * 1e3,
                slowestParts.submit * 1e3, slowestParts.present * 1e3);
    std::printf("%s  idle board (no input, the clock running): %.1f frames drawn a second (limit 2)\n", label,
                result.idleDrawnPerSecond);
    std::printf("%s  peak memory so far %.1f MiB\n", label, PeakMemoryMiB());
    std::fflush(stdout);

    World::Get().RemoveSystem(render.get());
    bench::EndGame();
    floorPicture.Release();
    render.reset();
    backend.reset();
    window.Close();
    return result;
}

// The program's own start: the loading screen, then the game, every frame timed (the first
// includes the build of the loading screen). Run first, while nothing is built or uploaded yet.
void RunStartUp(int width, int height, const char* label)
{
    Window window;
    std::unique_ptr<GLRenderBackend> backend;
    if (!OpenWindow(window, backend, width, height, label)) {
        return;
    }
    ResetGame();
    Screen::SetSize(window.DrawableWidth(), window.DrawableHeight());
    UISystem::Install();
    auto render = std::make_unique<RenderSystem>(*backend);
    World::Get().AddSystem(render.get());
    KeyValueStore store;
    store.OpenInMemory();
    store.SetInt(StoreKeys::kTutorial, 0);
    store.SetInt(StoreKeys::kCurrentLevel, 1);
    GameManager::SetStore(&store);
    SetGameScenePresetLevel(bench::Level4x6());
    RegisterInitScene();
    RegisterGameScene();
    RegisterMapScene(); // a player past the tutorial goes on to the map

    double t0 = Now();
    SceneManager::LoadScene(kInitScene);
    // As the program does before its window shows: the scene as loaded is drawn once.
    render->Render();
    window.SwapBuffers();
    double initBuildMs = (Now() - t0) * 1e3;
    // The frames are timed from the moment the window would show.
    t0 = Now();
    double worst = 0;
    int worstFrame = 0, over50 = 0, switchFrame = -1, frames = 0;
    double switchMs = 0;
    std::string slow;
    for (int i = 0; i < 600 && (switchFrame < 0 || i < switchFrame + 120); ++i) {
        World::Get().Frame(kDt);
        SwapIfPresented(window, *backend);
        backend->Finish();
        double ms = (Now() - t0) * 1e3;
        t0 = Now();
        ++frames;
        if (ms > worst) {
            worst = ms;
            worstFrame = i;
        }
        over50 += ms > 50;
        if (ms > 50 && slow.size() < 400) {
            char text[40];
            std::snprintf(text, sizeof text, " %d:%.0f", i, ms);
            slow += text;
        }
        if (switchFrame < 0 && SceneManager::ActiveSceneName() != kInitScene) {
            switchFrame = i;
            switchMs = ms;
        }
    }
    std::printf("%s  start-up in the bench: slowest frame %.1f ms (frame %d of %d; limit %.0f ms), %d frames over "
                "the limit; the next scene (%s) came in frame %d, which took %.1f ms; the loading screen's build "
                "and first drawing before the window shows %.1f ms\n",
                label, worst, worstFrame, frames, kStartUpLimitMs, over50, SceneManager::ActiveSceneName().c_str(),
                switchFrame, switchMs, initBuildMs);
    if (!slow.empty()) {
        std::printf("%s  start-up frames over 50 ms (frame:ms):%s\n", label, slow.c_str());
    }
    std::fflush(stdout);
    World::Get().RemoveSystem(render.get());
    bench::EndGame();
    render.reset();
    backend.reset();
    window.Close();
}

// The program beside the benchmark (or in a folder above it), or empty.
std::string FindProgram()
{
    std::error_code ec;
    std::filesystem::path exe = std::filesystem::read_symlink("/proc/self/exe", ec);
    for (std::filesystem::path dir = exe.parent_path(); !dir.empty() && dir != dir.root_path();
         dir = dir.parent_path()) {
        if (std::filesystem::exists(dir / "crate-sort")) {
            return (dir / "crate-sort").string();
        }
    }
    return "";
}

// VmHWM of a running process in KiB, or 0.
long PeakOf(pid_t pid)
{
    std::string path = "/proc/" + std::to_string(pid) + "/status";
    FILE* f = std::fopen(path.c_str(), "r");
    long kib = 0;
    char line[256];
    while (f && std::fgets(line, sizeof line, f)) {
        if (std::sscanf(line, "VmHWM: %ld kB", &kib) == 1) {
            break;
        }
    }
    if (f) {
        std::fclose(f);
    }
    return kib;
}

// The real start of `crate-sort` in a window of the size, on a fresh progress folder, timed frame
// by frame by the program itself (CRATE_SORT_FRAME_TIMES), until the game scene has run for two
// seconds; then the program is asked to quit.
void RunRealStartUp(int width, int height, const char* label)
{
    std::string program = FindProgram();
    if (program.empty() || !Window::HasDisplay()) {
        std::printf("%s  start-up of crate-sort: not run (%s)\n", label,
                    program.empty() ? "no crate-sort program beside the bench" : "needs a display, e.g. xvfb-run -a");
        return;
    }
    char dataDir[] = "/tmp/bench-frame-XXXXXX";
    if (!mkdtemp(dataDir)) {
        std::printf("%s  start-up of crate-sort: not run (no temporary folder)\n", label);
        return;
    }
    int pipeFds[2];
    if (pipe(pipeFds) != 0) {
        return;
    }
    std::string size = std::to_string(width) + "x" + std::to_string(height);
    std::vector<std::string> argText{program, "--window", size, "--data-dir", dataDir};
    std::vector<char*> args;
    for (auto& a : argText) {
        args.push_back(a.data());
    }
    args.push_back(nullptr);
    std::vector<std::string> envText{"CRATE_SORT_FRAME_TIMES=1", "SDL_AUDIODRIVER=dummy"};
    for (char** e = environ; *e; ++e) {
        if (std::strncmp(*e, "CRATE_SORT_FRAME_TIMES=", 23) != 0 && std::strncmp(*e, "SDL_AUDIODRIVER=", 16) != 0) {
            envText.emplace_back(*e);
        }
    }
    std::vector<char*> env;
    for (auto& e : envText) {
        env.push_back(e.data());
    }
    env.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, pipeFds[1], STDERR_FILENO);
    posix_spawn_file_actions_addclose(&actions, pipeFds[0]);
    pid_t pid = 0;
    std::fflush(stdout);
    int spawned = posix_spawn(&pid, program.c_str(), &actions, nullptr, args.data(), env.data());
    posix_spawn_file_actions_destroy(&actions);
    close(pipeFds[1]);
    if (spawned != 0) {
        close(pipeFds[0]);
        std::printf("%s  start-up of crate-sort: could not start %s\n", label, program.c_str());
        return;
    }
    FILE* in = fdopen(pipeFds[0], "r");
    double worst = 0, loadingWorst = 0, gameWorst = 0;
    int worstFrame = -1, frames = 0, over = 0, gameFrames = 0;
    long peakKiB = 0;
    char line[512];
    while (in && std::fgets(line, sizeof line, in)) {
        int n = 0;
        double ms = 0;
        char scene[128] = {};
        if (std::sscanf(line, "frame %d: %lf ms %127s", &n, &ms, scene) < 2) {
            continue;
        }
        ++frames;
        over += ms > kStartUpLimitMs;
        if (ms > worst) {
            worst = ms;
            worstFrame = n;
        }
        if (std::strcmp(scene, kGameScene) == 0) {
            gameWorst = std::max(gameWorst, ms);
            if (++gameFrames == 120) {
                peakKiB = PeakOf(pid);
                kill(pid, SIGTERM);
            }
        } else {
            loadingWorst = std::max(loadingWorst, ms);
        }
    }
    if (in) {
        std::fclose(in);
    }
    int status = 0;
    waitpid(pid, &status, 0);
    std::error_code ec;
    std::filesystem::remove_all(dataDir, ec);
    std::printf("%s  start-up of crate-sort: slowest frame %.1f ms (frame %d of %d; limit %.0f ms), %d frames over "
                "the limit; loading screen %.1f ms at worst, the game's first 2 s %.1f ms at worst\n",
                label, worst, worstFrame, frames, kStartUpLimitMs, over, loadingWorst, gameWorst);
    if (peakKiB > 0) {
        std::printf("%s  peak RSS of crate-sort by its game's third second: %.1f MiB (limit %.0f MiB)\n", label,
                    peakKiB / 1024.0, kPeakMemoryLimitMiB);
    }
    std::fflush(stdout);
}

// Keeps the first two processors this process may run on.
bool PinToTwoCores()
{
    cpu_set_t set;
    CPU_ZERO(&set);
    if (sched_getaffinity(0, sizeof set, &set) != 0) {
        return false;
    }
    cpu_set_t two;
    CPU_ZERO(&two);
    int kept = 0;
    for (int c = 0; c < CPU_SETSIZE && kept < 2; ++c) {
        if (CPU_ISSET(c, &set)) {
            CPU_SET(c, &two);
            ++kept;
        }
    }
    return kept == 2 && sched_setaffinity(0, sizeof two, &two) == 0;
}

// What the rows run in processes of their own report back: lines "result NAME VALUE" on their
// output, which the parent keeps instead of printing.
std::map<std::string, double> rowResults;

void Report(const char* name, double value)
{
    std::printf("result %s %.6f\n", name, value);
}

// A row in a process of its own, so the renderer's threads start with two cores (or nothing
// that ran before counts in the peak, or the driver is started without its rasterizer): its
// lines are passed on, its results kept. `env` is added to this process's environment.
void SpawnRow(const char* which, const char* env = nullptr)
{
    std::string frames = std::to_string(framesPerSize);
    char self[] = "/proc/self/exe";
    std::string flagText = which;
    char* flag = flagText.data();
    char framesFlag[] = "--frames";
    std::vector<char*> args{self, flag, framesFlag, frames.data(), nullptr};
    std::vector<std::string> envText;
    for (char** e = environ; *e; ++e) {
        envText.emplace_back(*e);
    }
    if (env) {
        envText.emplace_back(env);
    }
    std::vector<char*> envs;
    for (auto& e : envText) {
        envs.push_back(e.data());
    }
    envs.push_back(nullptr);
    int pipeFds[2];
    if (pipe(pipeFds) != 0) {
        return;
    }
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, pipeFds[1], STDOUT_FILENO);
    posix_spawn_file_actions_addclose(&actions, pipeFds[0]);
    pid_t pid = 0;
    std::fflush(stdout);
    int spawned = posix_spawn(&pid, self, &actions, nullptr, args.data(), envs.data());
    posix_spawn_file_actions_destroy(&actions);
    close(pipeFds[1]);
    if (spawned != 0) {
        close(pipeFds[0]);
        std::printf("%s: could not start; run `taskset -c 0,1 bench_frame %s`\n", which, which);
        return;
    }
    FILE* in = fdopen(pipeFds[0], "r");
    char line[1024];
    while (in && std::fgets(line, sizeof line, in)) {
        char name[128] = {};
        double value = 0;
        if (std::sscanf(line, "result %127s %lf", name, &value) == 2) {
            rowResults[name] = value;
        } else {
            std::fputs(line, stdout);
        }
    }
    if (in) {
        std::fclose(in);
    }
    int status = 0;
    waitpid(pid, &status, 0);
}

// The figures the run ends with; a row that did not run shows as such.
void PrintEnd(const SizeResult& small, const SizeResult& large)
{
    auto row = [](const char* name, const char* text, const char* format) {
        auto it = rowResults.find(name);
        if (it == rowResults.end()) {
            std::printf("%s: not measured\n", text);
        } else {
            std::printf(format, text, it->second);
        }
    };
    if (small.ok && large.ok) {
        std::printf(
            "GPU memory the renderer holds at 1080x1920 (software rasterizer, picture kept in the window): %.1f "
            "MiB\n",
            large.gpuMiB);
        std::printf("GL calls per frame p95: %.0f (frames drawn whole: median %.0f, p95 %.0f)\n", small.callsP95,
                    small.wholeCallsMedian, small.wholeCallsP95);
        std::printf("whole-frame ratio to floor 1080x1920: %.2f\n", large.wholeFloorRatio);
        std::printf("p99 ratio 540x960: %.2f\n", small.p99Ratio);
        std::printf("p99 ratio 1080x1920: %.2f\n", large.p99Ratio);
        std::printf("p99 ratio to floor 540x960: %.2f\n", small.floorRatio);
        std::printf("p99 ratio to floor 1080x1920: %.2f\n", large.floorRatio);
        std::printf("whole-frame ratio to floor 540x960: %.2f\n", small.wholeFloorRatio);
    }
    row("playing-p99-2-cores-540x960", "playing p99 ms 2 cores 540x960", "%s: %.2f\n");
    row("playing-p99-2-cores-1080x1920", "playing p99 ms 2 cores 1080x1920", "%s: %.2f\n");
    row("gpu-path-mib-1080x1920",
        "GPU memory the renderer holds at 1080x1920 on a GPU's path (the scene in the window's multisampled buffer)",
        "%s: %.1f MiB\n");
    row("gpu-path-window-mib-1080x1920", "the window's own buffers there (back buffer multisampled, front plain)",
        "%s: %.1f MiB\n");
    row("gpu-path-samples", "samples a pixel there", "%s: %.0f\n");
    row("cpu-median", "our CPU per frame median ms", "%s: %.3f\n");
    if (small.ok) {
        std::printf("GL calls per frame median: %.0f\n", small.callsMedian);
        std::printf("idle frames drawn per second: %.1f\n",
                    std::max(small.idleDrawnPerSecond, large.idleDrawnPerSecond));
    }
}

} // namespace

int main(int argc, char** argv)
{
    bool twoCores = false, spawnTwoCores = true, memory = false, cpu = false;
    for (int i = 1; i < argc; ++i) {
        if (!std::strcmp(argv[i], "--two-cores")) {
            twoCores = true;
        } else if (!std::strcmp(argv[i], "--memory")) {
            memory = true;
        } else if (!std::strcmp(argv[i], "--cpu")) {
            cpu = true;
        } else if (!std::strcmp(argv[i], "--no-two-cores")) {
            spawnTwoCores = false;
        } else if (!std::strcmp(argv[i], "--frames") && i + 1 < argc) {
            framesPerSize = std::max(50, std::atoi(argv[++i]));
        } else {
            std::fprintf(
                stderr,
                "bench_frame: unknown argument '%s' (use --frames N, --two-cores, --no-two-cores, --memory, --cpu)\n",
                argv[i]);
            return 2;
        }
    }
    if (twoCores && !PinToTwoCores()) {
        std::printf("two cores: this platform does not allow pinning; run `taskset -c 0,1 bench_frame --two-cores`\n");
        return 0;
    }
    Log::SetQuiet(true);
    bench::FindAssets();
    SetUpGame();
    if (!bench::Level4x6()) {
        return 1; // figures of another board would not be this benchmark's
    }
    if (memory) {
        // Playing at 1080 × 1920 in a fresh process: the peak is the game's alone.
        SizeResult r = RunSize(1080, 1920, "1080x1920 alone", false);
        if (r.ok) {
            std::printf("peak RSS playing 1080x1920: %.1f MiB (limit %.0f MiB)\n", PeakMemoryMiB(),
                        kPeakMemoryLimitMiB);
        }
        return 0;
    }
    if (twoCores) {
        RunStartUp(1080, 1920, "1080x1920 2 cores");
        SizeResult r = RunSize(540, 960, "540x960 2 cores");
        SizeResult big = RunSize(1080, 1920, "1080x1920 2 cores");
        if (r.ok) {
            std::printf("p99 ratio 540x960 on 2 cores: %.2f\n", r.p99Ratio);
            Report("playing-p99-2-cores-540x960", r.playingP99Ms);
        }
        if (big.ok) {
            Report("playing-p99-2-cores-1080x1920", big.playingP99Ms);
        }
        return 0;
    }
    if (cpu) {
        // The driver without its rasterizer: what is left is our own work and the driver's on
        // this thread, the share of a frame that a phone's GPU does not take over.
        // The driver is not a software rasterizer to the renderer, so this is also the path of a
        // GPU: the scene drawn into the window's multisampled back buffer (asked for here, where
        // no GPU device would have the window expect one), whose memory the 1080 x 1920 row states.
        setenv("CRATE_SORT_MSAA", "1", 1);
        SizeResult r = RunSize(540, 960, "540x960 rasterizer off", false);
        SizeResult big = RunSize(1080, 1920, "1080x1920 rasterizer off", false);
        if (r.ok) {
            Report("cpu-median", r.medianMs);
        }
        if (big.ok) {
            Report("gpu-path-mib-1080x1920", big.gpuMiB);
            Report("gpu-path-window-mib-1080x1920", big.windowMiB);
            Report("gpu-path-samples", big.samples);
        }
        return 0;
    }
    RunRealStartUp(1080, 1920, "1080x1920");
    RunStartUp(1080, 1920, "1080x1920");
    SizeResult small = RunSize(540, 960, "540x960");
    SizeResult large = RunSize(1080, 1920, "1080x1920");
    SpawnRow("--memory");
    if (spawnTwoCores) {
        SpawnRow("--two-cores");
    }
    SpawnRow("--cpu", "GALLIUM_NOOP=1");
    PrintEnd(small, large);
    return 0;
}
