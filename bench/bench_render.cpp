// Frame time of the renderer on a stand-in board of primitives (24 slots, 30 crates, 90 goods, a
// shadow-casting light) at 1080 × 1920, every frame drawn whole, with 4x MSAA and without, next
// to the cheapest possible frame (clear and present) on the same window: median, 95th and 99th
// percentile over 600 frames, and the ratio of the medians. The game's own frames, with what
// changes redrawn only, are bench_frame's. Runs offscreen without a display, or on the display
// given (e.g. under xvfb-run -a -s "-screen 0 1280x2000x24"). Each frame waits for the GPU
// before it is timed.
#include <algorithm>
#include <benchmark/benchmark.h>
#include <chrono>
#include <cstdio>
#include <vector>

#include "engine/app/EngineReset.h"
#include "engine/app/Window.h"
#include "engine/core/Engine.h"
#include "engine/render/Camera.h"
#include "engine/render/GLRenderBackend.h"
#include "engine/render/Light.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/Primitives.h"
#include "engine/render/RenderSettings.h"
#include "engine/render/RenderSystem.h"

using namespace engine;

namespace {

// Also the number of samples behind each percentile, since every timed iteration adds one entry to
// times.
constexpr int kFrames = 600;
constexpr int kWidth = 1080;
constexpr int kHeight = 1920;

// The window and back end that both benchmarks draw with. ready is true only when both came up, so
// it has to be checked before either is used.
struct Context {
    Window window;
    GLRenderBackend backend;
    bool ready = false;
};

// Builds the context on the first call and hands out the same one afterwards, so all runs draw to
// one window. It is never deleted, so no GL teardown runs during static destruction at exit.
Context& Gl()
{
    static Context* c = [] {
        auto* ctx = new Context;
        WindowOptions o;
        o.width = kWidth;
        o.height = kHeight;
        o.resizable = false;
        // With vsync on, SwapBuffers could wait for the display's refresh, and the times would
        // show that wait instead of the drawing.
        o.vsync = false;
        o.offscreen = !Window::HasDisplay();
        // The back end needs the window's GL context, so Init comes second; a failed Open skips it
        // and leaves ready false.
        ctx->ready = ctx->window.Open(o) && ctx->backend.Init();
        if (ctx->ready) {
            Screen::SetSize(ctx->window.DrawableWidth(), ctx->window.DrawableHeight());
        }
        return ctx;
    }();
    return *c;
}

void Add(const char* name, Vector3 position, Vector3 scale, std::shared_ptr<Mesh> mesh,
         std::shared_ptr<Material> material)
{
    GameObject* go = GameObject::Create(name);
    go->transform->SetPosition(position);
    go->transform->SetLocalScale(scale);
    go->AddComponent<MeshFilter>(std::move(mesh));
    go->AddComponent<MeshRenderer>(std::move(material));
}

void BuildBoard()
{
    GameObject* cam = GameObject::Create("Main Camera");
    cam->tag = "MainCamera";
    cam->transform->SetPosition({0, 11, 7});
    cam->transform->SetEulerAngles({-58, 0, 0});
    cam->AddComponent<Camera>()->fieldOfView = 55;
    GameObject* sun = GameObject::Create("Sun");
    sun->transform->SetEulerAngles({-55, 35, 0});
    sun->AddComponent<Light>();

    auto table = std::make_shared<Material>("Table", Color{0.55f, 0.42f, 0.3f});
    auto slot = std::make_shared<Material>("Slot", Color{0.75f, 0.78f, 0.8f});
    auto crate = std::make_shared<Material>("Crate", Color{0.8f, 0.6f, 0.35f});
    std::shared_ptr<Material> goods[5];
    Color tints[5] = {
        {0.9f, 0.2f, 0.2f}, {0.2f, 0.7f, 0.3f}, {0.95f, 0.8f, 0.2f}, {0.3f, 0.4f, 0.9f}, {0.8f, 0.4f, 0.8f}};
    for (int i = 0; i < 5; ++i) {
        goods[i] = std::make_shared<Material>("Good", tints[i]);
    }
    // Stand-ins for the art: a plain and a cracked platform, a crate, and goods of a few hundred
    // triangles each.
    auto platform = std::make_shared<Mesh>(*Primitives::Cube());
    auto cracked = std::make_shared<Mesh>(*Primitives::Cube());
    std::shared_ptr<Mesh> goodMeshes[3] = {Primitives::MakeSphere(16, 10), Primitives::MakeCylinder(20),
                                           Primitives::Cube()};

    Add("Table", {0, -0.3f, 0}, {9, 0.2f, 14}, Primitives::Cube(), table);
    int placed = 0;
    for (int r = 0; r < 6; ++r) {
        for (int c = 0; c < 4; ++c) {
            Vector3 p{(c - 1.5f) * 1.6f, 0, (r - 2.5f) * 1.6f - 1};
            Add("Slot", p, {1.4f, 0.15f, 1.4f}, (r + c) % 5 ? platform : cracked, slot);
            if (placed < 30 && (r * 4 + c) % 4 != 3) {
                ++placed;
                Add("Crate", p + Vector3{0, 0.45f, 0}, {1.2f, 0.7f, 1.2f}, Primitives::Cube(), crate);
                for (int g = 0; g < 3; ++g) {
                    int kind = (r + c + g) % 5;
                    Add("Good", p + Vector3{(g - 1) * 0.36f, 0.95f, 0}, {0.32f, 0.32f, 0.32f}, goodMeshes[(r + g) % 3],
                        goods[kind]);
                }
            }
        }
    }
    // The shelf with the rest of the crates and their goods.
    for (int i = 0; placed < 30; ++i, ++placed) {
        Vector3 p{(i - 1.0f) * 1.6f, 0.45f, 4.6f};
        Add("Shelf crate", p, {1.2f, 0.7f, 1.2f}, Primitives::Cube(), crate);
        for (int g = 0; g < 3; ++g) {
            Add("Good", p + Vector3{(g - 1) * 0.36f, 0.5f, 0}, {0.32f, 0.32f, 0.32f}, goodMeshes[g % 3],
                goods[(i + g) % 5]);
        }
    }
}

double Seconds()
{
    using namespace std::chrono;
    return duration<double>(steady_clock::now().time_since_epoch()).count();
}

double Percentile(std::vector<double> v, double q)
{
    std::sort(v.begin(), v.end());
    size_t i = std::min(v.size() - 1, static_cast<size_t>(q * static_cast<double>(v.size() - 1) + 0.5));
    return v[i];
}

// In seconds, written by BM_BareClearAndPresent and read by BM_BoardFrame. It stays 0 when the
// bare run was filtered out or skipped, and then no ratio is reported.
double bareMedian = 0;

void Report(benchmark::State& state, const std::vector<double>& times)
{
    state.counters["median_ms"] = Percentile(times, 0.5) * 1e3;
    state.counters["p95_ms"] = Percentile(times, 0.95) * 1e3;
    state.counters["p99_ms"] = Percentile(times, 0.99) * 1e3;
}

void BM_BareClearAndPresent(benchmark::State& state)
{
    Context& gl = Gl();
    if (!gl.ready) {
        state.SkipWithError("no OpenGL 3.3 context");
        return;
    }
    std::vector<double> times;
    for (auto _ : state) {
        double t0 = Seconds();
        gl.backend.ClearScreen(Color{0.2f, 0.3f, 0.4f}, kWidth, kHeight);
        gl.window.SwapBuffers();
        // Without this wait dt could cover little more than queuing the commands.
        gl.backend.Finish();
        double dt = Seconds() - t0;
        // UseManualTime takes the time of the iteration from here, so the bookkeeping around it is
        // not counted.
        state.SetIterationTime(dt);
        times.push_back(dt);
    }
    Report(state, times);
    bareMedian = Percentile(times, 0.5);
}

// The argument is the anti-aliasing sample count.
void BM_BoardFrame(benchmark::State& state)
{
    Context& gl = Gl();
    if (!gl.ready) {
        state.SkipWithError("no OpenGL 3.3 context");
        return;
    }
    ResetEngine();
    RenderSettings::antiAliasing = static_cast<int>(state.range(0));
    // Asked for, multisampling is used on a software rasterizer too: otherwise both rows would
    // measure the same frames there.
    RenderSettings::antiAliasingOnSoftware = state.range(0) > 1;
    // Nothing on this board moves, so a kept picture would leave nothing to draw: every frame is
    // drawn whole, the cost of a frame in which everything changed.
    RenderSettings::partialRedraw = false;
    BuildBoard();
    RenderSystem render(gl.backend);
    World::Get().AddSystem(&render);
    // Warm up: uploads of meshes and the first Start of everything.
    for (int i = 0; i < 5; ++i) {
        World::Get().Frame(1.0f / 60);
    }
    std::vector<double> times;
    for (auto _ : state) {
        double t0 = Seconds();
        World::Get().Frame(1.0f / 60);
        gl.window.SwapBuffers();
        gl.backend.Finish();
        double dt = Seconds() - t0;
        state.SetIterationTime(dt);
        times.push_back(dt);
    }
    const RenderFrame& f = render.LastFrame();
    Report(state, times);
    state.counters["draw_calls"] = f.DrawCallCount();
    state.counters["triangles"] = f.stats.triangles;
    state.counters["msaa"] = gl.backend.Samples();
    if (bareMedian > 0) {
        state.counters["ratio_to_bare"] = Percentile(times, 0.5) / bareMedian;
    }
    World::Get().RemoveSystem(&render);
    ResetEngine();
}

} // namespace

// Registered first because benchmarks run in registration order by default and BM_BoardFrame needs
// bareMedian. The fixed iteration count keeps the library from choosing its own number of frames.
BENCHMARK(BM_BareClearAndPresent)->Iterations(kFrames)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BoardFrame)->Arg(4)->Arg(0)->Iterations(kFrames)->UseManualTime()->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
