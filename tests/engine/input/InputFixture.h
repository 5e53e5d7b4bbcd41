/*
 * Gives input tests a common start: a reset world, cleared input, no UI hit test and an installed
 * input system. Tests queue input and then call Frames, which advances the world in steps of 1/60
 * second. The screen size is global, so SetUp saves it and TearDown restores it for later tests.
 */
#pragma once
// Input tests run the input system in an empty world on a 1080 x 1920 screen.
#include <gtest/gtest.h>

#include "engine/core/Engine.h"
#include "engine/input/Input.h"
#include "engine/input/InputEvents.h"
#include "engine/input/InputSimulator.h"
#include "engine/input/InputSystem.h"

class InputTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        engine::World::Get().Reset();
        engine::Input::Reset();
        // Cleared separately because Input::Reset leaves the hook in place.
        engine::Input::SetUiHitTest(nullptr);
        engine::InputSystem::Install();
        _width = engine::Screen::width;
        _height = engine::Screen::height;
        engine::Screen::SetSize(1080, 1920);
    }
    void TearDown() override
    {
        engine::World::Get().Reset();
        engine::Input::Reset();
        engine::Input::SetUiHitTest(nullptr);
        engine::InputSystem::Uninstall();
        engine::Screen::SetSize(_width, _height);
    }
    static void Frames(int n = 1)
    {
        for (int i = 0; i < n; ++i) {
            engine::World::Get().Frame(1.0f / 60);
        }
    }

private:
    int _width = 0, _height = 0;
};
