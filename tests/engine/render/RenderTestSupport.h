/*
 * Gives a test a freshly reset engine and lets it advance the world by hand, one fixed step at a
 * time. A test places renderers, a camera and a light in the world, runs frames if it needs them,
 * and then collects what would be drawn into a render frame. The engine's state is global, so
 * objects made here last until the next reset.
 */
#pragma once
// Shared set-up of the headless render tests: an empty world, a 1080 × 1920 screen, default
// render settings, and helpers that build renderers and cameras.
#include <gtest/gtest.h>
#include <memory>

#include "engine/app/EngineReset.h"
#include "engine/core/Engine.h"
#include "engine/render/Camera.h"
#include "engine/render/Light.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/Primitives.h"
#include "engine/render/RenderFrame.h"
#include "engine/render/RenderSettings.h"

class RenderTest : public ::testing::Test {
protected:
    void SetUp() override { engine::ResetEngine(); }
    void TearDown() override { engine::ResetEngine(); }

    static void Frames(int n)
    {
        // The step is fixed, so a count of frames is an exact time: 30 frames are half a second.
        for (int i = 0; i < n; ++i) {
            engine::World::Get().Frame(1.0f / 60);
        }
    }

    static engine::MeshRenderer* MakeRenderer(const char* name, engine::Vector3 position,
                                              std::shared_ptr<engine::Material> material,
                                              std::shared_ptr<engine::Mesh> mesh = engine::Primitives::Cube(),
                                              engine::Transform* parent = nullptr)
    {
        // The parent is set at creation, before the position, so the position is a world one even
        // under a moved parent.
        engine::GameObject* go = engine::GameObject::Create(name, parent);
        go->transform->SetPosition(position);
        go->AddComponent<engine::MeshFilter>(std::move(mesh));
        return go->AddComponent<engine::MeshRenderer>(std::move(material));
    }

    // A camera at `position` looking at the origin.
    static engine::Camera* MakeCamera(engine::Vector3 position = {0, 10, 10})
    {
        engine::GameObject* go = engine::GameObject::Create("Main Camera");
        go->tag = "MainCamera";
        go->transform->SetPosition(position);
        // The view direction runs from the position to the origin, so the position must not be the
        // origin itself, which would leave no direction to normalise.
        go->transform->SetRotation(engine::Quaternion::LookRotation((engine::Vector3{} - position).Normalized()));
        return go->AddComponent<engine::Camera>();
    }

    // The direction is the way the light shines, mostly downwards by default, and may have any
    // length but zero.
    static engine::Light* MakeLight(engine::Vector3 direction = {0.3f, -1, -0.2f})
    {
        engine::GameObject* go = engine::GameObject::Create("Sun");
        go->transform->SetRotation(engine::Quaternion::LookRotation(direction.Normalized()));
        return go->AddComponent<engine::Light>();
    }

    static engine::RenderFrame Build()
    {
        engine::RenderFrame frame;
        engine::BuildRenderFrame(engine::Screen::width, engine::Screen::height, frame);
        return frame;
    }
};

inline int InstanceTotal(const std::vector<engine::DrawBatch>& batches)
{
    int n = 0;
    for (auto& b : batches) {
        n += static_cast<int>(b.instanceCount);
    }
    return n;
}
