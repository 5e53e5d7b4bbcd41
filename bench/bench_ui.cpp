// Cost of drawing the game's interface: the real "Game" scene's HUD (panels, goal icons, timer,
// boost buttons, their labels) turned into the overlay's triangles at 1080 × 1920, with warm
// glyph atlases. Reports the draws (GL calls) and vertices the back end would get.
#include <benchmark/benchmark.h>

#include "bench/BenchAssets.h"

#include "engine/app/App.h"
#include "engine/core/Engine.h"
#include "engine/data/Assets.h"
#include "engine/data/KeyValueStore.h"
#include "engine/render/RenderOverlay.h"
#include "engine/ui/UIRenderer.h"

#include "game/Game/GameManager.h"
#include "game/Game/GameReset.h"
#include "game/Game/GameScene.h"
#include "game/Game/GameSetup.h"
#include "game/Tables/StoreKeys.h"

using namespace engine;

static void BM_DrawGameHud(benchmark::State& state)
{
    Log::SetQuiet(true);
    bench::FindAssets();
    ResetGame();
    KeyValueStore store;
    store.OpenInMemory();
    store.SetInt(StoreKeys::kTutorial, 1);
    store.SetInt(StoreKeys::kCurrentLevel, 3);
    store.Save();
    GameManager::SetStore(&store);
    SetUpGame();
    SceneManager::LoadScene(kGameScene);
    HeadlessRunner::RunFrames(120);

    UIRenderer& ui = UIRenderer::Install();
    OverlayDrawList list;
    for (auto _ : state) {
        list.Clear();
        ui.DrawOverlay(list, Screen::width, Screen::height);
        benchmark::DoNotOptimize(list.Vertices().data());
    }
    state.counters["draws"] = static_cast<double>(list.Commands().size());
    state.counters["vertices"] = static_cast<double>(list.Vertices().size());
    state.counters["glyphs"] = ui.LastStats().glyphs;
    state.counters["images"] = ui.LastStats().images;
    ResetGame();
    Log::SetQuiet(false);
}
BENCHMARK(BM_DrawGameHud)->Unit(benchmark::kMicrosecond);

BENCHMARK_MAIN();
