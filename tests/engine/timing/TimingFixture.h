#pragma once
#include <gtest/gtest.h>
#include <string>
#include <vector>

#include "engine/app/EngineReset.h"
#include "engine/core/Engine.h"
#include "engine/timing/Coroutine.h"
#include "engine/timing/DelayedCall.h"
#include "engine/timing/Tween.h"

// Every timing test starts from an empty world at frame 0 and ends by clearing it. Clearing
// destroys the frames of coroutines still running, and with them their locals: a test stops the
// coroutines that refer to its own locals before it returns.
class TimingTest : public ::testing::Test {
protected:
    void SetUp() override { engine::ResetEngine(); }
    void TearDown() override { engine::ResetEngine(); }
    static void Frames(int n)
    {
        for (int i = 0; i < n; ++i) {
            engine::World::Get().Frame(1.0f / 60);
        }
    }
    static int Frame() { return static_cast<int>(engine::Time::frameCount); }
};

// A component to hang coroutines, delayed calls and tweened values on. It writes its Update and
// LateUpdate into `trace`, so tests can see where in the frame timed work ran.
class Host : public engine::Component {
public:
    std::vector<std::string>* trace = nullptr;
    float value = 0;
    engine::Vector2 size;
    engine::Color color = engine::Color::White();

    void Update() override { Note("update"); }
    void LateUpdate() override { Note("late"); }
    void Note(const std::string& what)
    {
        if (trace) {
            trace->push_back(what + "@" + std::to_string(engine::Time::frameCount));
        }
    }
};

// Sets a flag when destroyed; as a local of a coroutine it tells that the frame was destroyed.
struct FrameGuard {
    bool* destroyed;
    explicit FrameGuard(bool* d) : destroyed(d) {}
    ~FrameGuard() { *destroyed = true; }
};
