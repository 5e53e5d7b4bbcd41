#pragma once
// Fixture of the game tests: an empty world, the repository's assets, an in-memory store and a
// small language table in place of the program's own, and a fixed locale and seed.
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "support/ScopedEnv.h"
#include "support/TempDir.h"

#include "engine/core/Engine.h"
#include "engine/data/Assets.h"
#include "engine/data/KeyValueStore.h"
#include "engine/data/Localization.h"

#include "game/Board/CatalogueLoader.h"
#include "game/Game/GameManager.h"
#include "game/Game/GameReset.h"

namespace gametest {

using ScopedEnv = testsupport::ScopedEnv;

// Temporary folders of these tests carry their own prefix, so a leftover one tells whose it was.
class TempDir : public testsupport::TempDir {
public:
    TempDir() : testsupport::TempDir("crate-sort-game") {}
};

inline const char* kTestLanguages = "key,en,ru,de,pt-br\n"
                                    "level,Level,Уровень,Level,Nível\n";

class GameTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ResetGame();
        engine::Assets::SetRoot(CRATE_SORT_SOURCE_DIR "/assets");
        engine::Random::InitState(12345);
        store = std::make_unique<engine::KeyValueStore>();
        store->OpenInMemory();
        GameManager::SetStore(store.get());
        languages = std::make_unique<engine::Localization>();
        languages->LoadText(kTestLanguages, "test table");
        GameManager::SetLocalization(languages.get());
    }

    void TearDown() override
    {
        ResetGame();
        engine::Assets::SetRoot("");
    }

    // The next run of the program within the test: the one reset, then the test's store and
    // language table again.
    void NextRun()
    {
        ResetGame();
        GameManager::SetStore(store.get());
        GameManager::SetLocalization(languages.get());
    }

    static void Frames(int n)
    {
        for (int i = 0; i < n; ++i) {
            engine::World::Get().Frame(1.0f / 60);
        }
    }

    // A manager as a scene makes one: its fields are set before its creation step runs.
    static GameManager* CreateManager(const std::function<void(GameManager&)>& sceneValues = {})
    {
        engine::ConstructionScope scope;
        engine::GameObject* go = engine::GameObject::Create("GameManager");
        GameManager* manager = go->AddComponent<GameManager>();
        if (sceneValues) {
            sceneValues(*manager);
        }
        return manager;
    }

    // The repository's catalogue, read once.
    static const std::vector<ItemCategory>& Catalogue()
    {
        static const std::vector<ItemCategory> catalogue = [] {
            engine::Assets::SetRoot(CRATE_SORT_SOURCE_DIR "/assets");
            return CatalogueLoader::Load();
        }();
        return catalogue;
    }

    std::unique_ptr<engine::KeyValueStore> store;
    std::unique_ptr<engine::Localization> languages;
    // Machines differ in their locale; every test starts from none.
    ScopedEnv noLocale{"LC_ALL", "C"};
};

} // namespace gametest
