// Cost of one headless frame with a thousand of each kind of per-frame work: components that
// update, tweens that run and coroutines that wait. One benchmark iteration is one frame.
#include <benchmark/benchmark.h>
#include <string>

#include "engine/core/Engine.h"
#include "engine/timing/Coroutine.h"
#include "engine/timing/Tween.h"

using namespace engine;

namespace {
constexpr int kCount = 1000;
constexpr float kFrame = 1.0f / 60;

// Does what a typical game component does each frame: read its transform and write it back.
class Spinner : public Component {
public:
    void Update() override
    {
        Vector3 p = transform->LocalPosition();
        p.y = std::sin(static_cast<float>(Time::time) + p.x);
        transform->SetLocalPosition(p);
    }
};

class Waiter : public Component {};

Coroutine WaitLong()
{
    for (;;) {
        co_await Seconds(1000.0f);
    }
}

// A fresh world with `kCount` objects, each set up by `setup`, and one frame already run so
// every Start and every tween's first step is behind us.
template <class Setup> void Populate(Setup setup)
{
    World::Get().Reset();
    for (int i = 0; i < kCount; ++i) {
        GameObject* go = GameObject::Create("item" + std::to_string(i));
        go->transform->SetLocalPosition({static_cast<float>(i), 0, 0});
        setup(go);
    }
    World::Get().Frame(kFrame);
}

void RunFrames(benchmark::State& state)
{
    for (auto _ : state) {
        World::Get().Frame(kFrame);
    }
    state.SetLabel("time per frame");
    World::Get().Reset();
}
} // namespace

static void BM_FrameUpdatingComponents(benchmark::State& state)
{
    Populate([](GameObject* go) { go->AddComponent<Spinner>(); });
    RunFrames(state);
}
BENCHMARK(BM_FrameUpdatingComponents)->Unit(benchmark::kMicrosecond);

static void BM_FrameRunningTweens(benchmark::State& state)
{
    // Endless so none of them ends while the benchmark runs.
    Populate([](GameObject* go) { Tween::LocalMoveY(go->transform, 1, 0.5f).SetLoops(-1, LoopType::Yoyo); });
    RunFrames(state);
}
BENCHMARK(BM_FrameRunningTweens)->Unit(benchmark::kMicrosecond);

static void BM_FrameWaitingCoroutines(benchmark::State& state)
{
    Populate([](GameObject* go) { go->AddComponent<Waiter>()->StartCoroutine(WaitLong()); });
    RunFrames(state);
}
BENCHMARK(BM_FrameWaitingCoroutines)->Unit(benchmark::kMicrosecond);

BENCHMARK_MAIN();
