/*
 * Gives each animator test a temporary assets folder and the helpers to fill it, build an animated
 * object and step time. The world and the clip library are global, so they are emptied both before
 * and after a test.
 */
#pragma once
// Animator tests start from an empty world and library, with their own assets root holding the
// clip and controller files each test writes.
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <optional>

#include "support/TempDir.h"

#include "engine/anim/AnimationClip.h"
#include "engine/anim/AnimationLibrary.h"
#include "engine/anim/Animator.h"
#include "engine/anim/AnimatorController.h"
#include "engine/app/EngineReset.h"
#include "engine/core/Engine.h"
#include "engine/data/Assets.h"

class AnimTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        engine::ResetEngine();
        engine::AnimationLibrary::Clear();
        _root = _folder.emplace("crate-sort-anim").Path();
        engine::Assets::SetRoot(_root);
    }
    void TearDown() override
    {
        engine::ResetEngine();
        engine::AnimationLibrary::Clear();
        engine::Assets::SetRoot("");
        // The folder object goes last, once the world and library are emptied and the assets root
        // has been changed.
        _folder.reset();
    }

    // Writes <root>/anim/<name>.json.
    void WriteAsset(const std::string& name, const std::string& text) const
    {
        auto path = std::filesystem::path(_root) / "anim" / (name + ".json");
        // A name may hold a slash, as "controllers/Crate" does, so the parent folders are made
        // first.
        std::filesystem::create_directories(path.parent_path());
        // The stream is a temporary, so it closes with this statement and the file is complete
        // before a test loads it.
        std::ofstream(path) << text;
    }
    std::string AssetPath(const std::string& name) const
    {
        return (std::filesystem::path(_root) / "anim" / (name + ".json")).string();
    }

    static void Frames(int n)
    {
        for (int i = 0; i < n; ++i) {
            // Fixed steps let tests count in frames: 15 of them are 0.25 of a 1 s clip.
            engine::World::Get().Frame(1.0f / 60);
        }
    }

    // An object with an animator playing a controller of one state per given clip name.
    static engine::Animator* MakeAnimated(const std::string& objectName,
                                          std::initializer_list<std::pair<const char*, const char*>> states)
    {
        engine::AnimatorController c;
        c.name = objectName;
        for (auto& [state, clip] : states) {
            c.AddState(state, clip);
        }
        engine::GameObject* go = engine::GameObject::Create(objectName);
        auto* animator = go->AddComponent<engine::Animator>();
        animator->SetController(std::make_shared<const engine::AnimatorController>(std::move(c)));
        return animator;
    }

private:
    std::optional<testsupport::TempDir> _folder;
    std::string _root;
};

inline void ExpectNear(engine::Vector3 a, engine::Vector3 b, float eps = 1e-4f, const std::string& what = "")
{
    // Each axis is checked by itself, so a failure shows which one is off and the others are still
    // compared.
    EXPECT_NEAR(a.x, b.x, eps) << what;
    EXPECT_NEAR(a.y, b.y, eps) << what;
    EXPECT_NEAR(a.z, b.z, eps) << what;
}
