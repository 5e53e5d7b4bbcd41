/*
 * Gives each input test a freshly reset engine with no UI hit test and the input system installed,
 * and undoes this afterwards.
 */
#pragma once
// Input tests run the input system in an empty world on a 1080 x 1920 screen.
#include <gtest/gtest.h>

#include "engine/app/EngineReset.h"
#include "engine/core/Engine.h"
#include "engine/input/Input.h"
#include "engine/input/InputEvents.h"
#include "engine/input/InputSimulator.h"
#include "engine/input/InputSystem.h"

class InputTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        engine::ResetEngine();
        engine::Input::SetUiHitTest(nullptr);
        engine::InputSystem::Install();
    }
    void TearDown() override
    {
        engine::ResetEngine();
        engine::Input::SetUiHitTest(nullptr);
        engine::InputSystem::Uninstall();
    }
    // Runs n frames of a sixtieth of a second. Simulated events stay queued until a frame latches
    // them, so tests call this before they check Input.
    static void Frames(int n = 1)
    {
        for (int i = 0; i < n; ++i) {
            engine::World::Get().Frame(1.0f / 60);
        }
    }
};
