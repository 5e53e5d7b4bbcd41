// Cost of one physics step on a full board (24 static slots, 30 crates) and of raycasts
// against it, the two things the game does with physics every frame.
#include <benchmark/benchmark.h>
#include <random>
#include <vector>

#include "engine/app/EngineReset.h"
#include "engine/core/Engine.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Physics.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"

using namespace engine;

namespace {
constexpr int kCols = 4;
constexpr int kRows = 6;
constexpr int kCrates = 30;
constexpr float kPitch = 1.2f;

Vector3 SlotPosition(int index)
{
    return {(index % kCols) * kPitch, 0, (index / kCols) * kPitch};
}

// Crates start above the slots; the six beyond one per slot start on a second layer.
Vector3 CrateStart(int index, float drop)
{
    return SlotPosition(index % (kCols * kRows)) + Vector3{0, 0.6f + drop + (index / (kCols * kRows)) * 1.2f, 0};
}

std::vector<Rigidbody*> BuildBoard(float drop)
{
    ResetEngine();
    for (int i = 0; i < kCols * kRows; ++i) {
        GameObject* slot = GameObject::Create("slot");
        slot->layer = LayerMask::NameToLayer("Platform");
        slot->transform->SetPosition(SlotPosition(i));
        slot->AddComponent<BoxCollider>()->SetSize({1.1f, 0.2f, 1.1f});
    }
    std::vector<Rigidbody*> crates;
    for (int i = 0; i < kCrates; ++i) {
        GameObject* crate = GameObject::Create("crate");
        crate->layer = LayerMask::NameToLayer("Box");
        crate->transform->SetPosition(CrateStart(i, drop));
        crate->transform->SetRotation(Quaternion::Euler(0, (i % 5) * 4.0f, 0));
        crate->AddComponent<BoxCollider>()->SetSize({0.9f, 0.9f, 0.9f});
        crates.push_back(crate->AddComponent<Rigidbody>());
    }
    return crates;
}

void Settle()
{
    for (int i = 0; i < 600; ++i) {
        PhysicsWorld::Get().FixedStep(0.02f);
    }
}

// Crates falling from 2 units onto the slots and coming to rest: lifted again every 1.5 s so
// the measured steps are mostly falls and first contacts.
void BM_PhysicsStepFalling(benchmark::State& state)
{
    std::vector<Rigidbody*> crates = BuildBoard(2);
    int steps = 0;
    for (auto _ : state) {
        PhysicsWorld::Get().FixedStep(0.02f);
        if (++steps % 75 == 0) {
            state.PauseTiming();
            for (int i = 0; i < kCrates; ++i) {
                crates[i]->transform->SetPosition(CrateStart(i, 2));
                crates[i]->SetVelocity(Vector3::Zero());
            }
            state.ResumeTiming();
        }
    }
    ResetEngine();
}
BENCHMARK(BM_PhysicsStepFalling);

// Crates resting on the slots, kept awake: the cost of standing contacts.
void BM_PhysicsStepRestingAwake(benchmark::State& state)
{
    std::vector<Rigidbody*> crates = BuildBoard(0.05f);
    Settle();
    for (auto _ : state) {
        for (Rigidbody* crate : crates) {
            crate->WakeUp();
        }
        PhysicsWorld::Get().FixedStep(0.02f);
    }
    ResetEngine();
}
BENCHMARK(BM_PhysicsStepRestingAwake);

// Crates at rest and asleep: what a quiet board costs per step.
void BM_PhysicsStepAsleep(benchmark::State& state)
{
    BuildBoard(0.05f);
    Settle();
    for (auto _ : state) {
        PhysicsWorld::Get().FixedStep(0.02f);
    }
    ResetEngine();
}
BENCHMARK(BM_PhysicsStepAsleep);

// 1,000 downward rays over the board against the "Platform" layer only, so the crates above
// the slots are met and skipped by the mask.
void BM_Raycast1000Masked(benchmark::State& state)
{
    BuildBoard(0.05f);
    Settle();
    std::mt19937 rng(12345);
    std::uniform_real_distribution<float> x(-0.6f, (kCols - 1) * kPitch + 0.6f);
    std::uniform_real_distribution<float> z(-0.6f, (kRows - 1) * kPitch + 0.6f);
    std::vector<Vector3> origins;
    for (int i = 0; i < 1000; ++i) {
        origins.push_back({x(rng), 10, z(rng)});
    }
    int mask = LayerMask::GetMask({"Platform"});
    int hits = 0;
    for (auto _ : state) {
        for (const Vector3& o : origins) {
            RaycastHit hit;
            hits += Physics::Raycast(Ray{o, Vector3::Down()}, hit, 1000, mask) ? 1 : 0;
        }
    }
    benchmark::DoNotOptimize(hits);
    state.SetItemsProcessed(state.iterations() * 1000);
    ResetEngine();
}
BENCHMARK(BM_Raycast1000Masked)->Unit(benchmark::kMicrosecond);
} // namespace

BENCHMARK_MAIN();
