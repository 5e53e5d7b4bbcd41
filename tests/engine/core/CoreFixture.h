#pragma once
#include <gtest/gtest.h>

#include "engine/app/EngineReset.h"
#include "engine/core/Engine.h"

// Every core test starts from an empty world and ends by clearing it.
class CoreTest : public ::testing::Test {
protected:
    void SetUp() override { engine::ResetEngine(); }
    void TearDown() override { engine::ResetEngine(); }
    static void Frames(int n)
    {
        for (int i = 0; i < n; ++i) {
            engine::World::Get().Frame(1.0f / 60);
        }
    }
};
