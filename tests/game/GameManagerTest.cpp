/*
 * Checks what the game manager takes from the key-value store when it is created, and what it
 * writes back. A test fills the store, creates a manager and compares its level, tutorial flag,
 * boost charges and language with what was stored. The store outlives NextRun, which lets one test
 * play several starts in a row, but a case must then clear the keys an earlier one left behind.
 * Pending values and committed values are told apart throughout: creation may leave a write
 * pending, while Save and SaveTutorial flush.
 */
#include "GameTestSupport.h"

#include "game/Boosts/Boost.h"
#include "game/Level/LevelManager.h"
#include "game/Tables/StoreKeys.h"

using gametest::GameTest;
using gametest::ScopedEnv;

class GameManagerTest : public GameTest {
protected:
    // The store as a restart would find it.
    void Commit(const std::function<void(engine::KeyValueStore&)>& fill)
    {
        // The values are pending until the Save that follows; afterwards a test can tell the
        // manager's own writes from these by HasPendingChanges.
        fill(*store);
        store->Save();
    }
};

// The keys are spelled out here on purpose. A stored value is found only under its exact key, so
// renaming one would make existing progress read as missing and fall back to the defaults.
TEST_F(GameManagerTest, KeyTableNamesAndDefaults)
{
    EXPECT_STREQ(StoreKeys::kTutorial, "tutorial");
    EXPECT_EQ(StoreKeys::kTutorialDefault, 1);
    EXPECT_STREQ(StoreKeys::kCurrentLevel, "currentLevel");
    EXPECT_EQ(StoreKeys::kCurrentLevelDefault, -1);
    EXPECT_STREQ(Boost::StoreKey(Enums::Boosts::Freeze), "freezeBoost");
    EXPECT_STREQ(Boost::StoreKey(Enums::Boosts::Bomb), "bombBoost");
    EXPECT_STREQ(Boost::StoreKey(Enums::Boosts::ReRoll), "rerollBoost");
    EXPECT_EQ(StoreKeys::kBoostDefault, 1);
    EXPECT_STREQ(StoreKeys::kLanguage, "lang");
    EXPECT_STREQ(StoreKeys::kLanguageDefault, "none");
    EXPECT_STREQ(StoreKeys::kMusicVolume, "musicVolume");
    EXPECT_STREQ(StoreKeys::kEffectsVolume, "effectsVolume");
    EXPECT_EQ(StoreKeys::kVolumeDefault, 0.5f);
}

TEST_F(GameManagerTest, ConstructorDefaultsAndSceneValues)
{
    // Built without a game object or a scene, so only the class's own initial values show. Several
    // differ from the scene's: the forced tutorial is on here and off in the template, and
    // isSDKActive is the other way round.
    GameManager bare;
    EXPECT_EQ(bare.maxItem, 4);
    EXPECT_EQ(bare.maxLevel, 60);
    EXPECT_FALSE(bare.isDebug);
    EXPECT_TRUE(bare.Debug_ForcePlayTutorial);
    EXPECT_FALSE(bare.isSDKActive);
    EXPECT_FALSE(bare.isAnalyticsActive);
    EXPECT_EQ(bare.CurrentLevel, 0);
    EXPECT_TRUE(bare.playTutorial);
    for (int32_t charges : bare.boostCounts) {
        EXPECT_EQ(charges, 0);
    }
    EXPECT_TRUE(bare.language.empty());

    engine::GameObject* go = GameManager::Template().Instantiate();
    GameManager* scene = go->GetComponent<GameManager>();
    ASSERT_NE(scene, nullptr);
    EXPECT_EQ(go->name, "GameManager");
    EXPECT_EQ(scene->maxLevel, 60);
    EXPECT_FALSE(scene->isDebug);
    EXPECT_FALSE(scene->Debug_ForcePlayTutorial);
    EXPECT_TRUE(scene->isSDKActive);
    ASSERT_EQ(scene->itemCategories.size(), 5u);
    EXPECT_NE(scene->GetItemByID("Cola"), nullptr);
    // Instantiating the template is enough to become the instance; no frame has to pass.
    EXPECT_EQ(GameManager::Instance(), scene);
}

TEST_F(GameManagerTest, EmptyStoreGivesTheTutorialAndOneOfEachBoost)
{
    engine::LogCapture log;
    // The callback sets the fields before the manager reads the store. Without the scene settings
    // the forced tutorial would keep its class default of true and hide what the stored flag does.
    GameManager* manager = CreateManager([](GameManager& m) { GameManager::ApplySceneSettings(m); });
    EXPECT_TRUE(manager->playTutorial);
    EXPECT_EQ(manager->CurrentLevel, -1);
    for (const BoostTypeRow& row : kBoostTypeRows) {
        EXPECT_EQ(*manager->BoostCount(row.type), 1) << row.name;
    }
    // No device language under the C locale: English, written to the store without a flush.
    EXPECT_EQ(manager->language, "en");
    EXPECT_EQ(languages->CurrentLanguage(), "en");
    EXPECT_EQ(store->GetString("lang"), "en");
    EXPECT_TRUE(store->HasPendingChanges());
    // Nothing is committed yet: a game closed before the next flush would choose its language
    // afresh on the next start.
    EXPECT_TRUE(store->CommittedValues().empty());
    // The whole list is compared, so one more debug line at start-up breaks this test.
    EXPECT_EQ(log.DebugLines(), (std::vector<std::string>{"Tutorial load: True", "Tutorial: True"}));
}

TEST_F(GameManagerTest, DeviceLanguageIsTakenWhenTheTableHasIt)
{
    struct Case {
        const char* locale;
        const char* language;
    };
    // The locale's encoding is dropped and its region kept only where the table needs it:
    // "ru_RU.UTF-8" gives "ru", while "pt_BR.UTF-8" gives "pt-br". Japanese is not in the table
    // and POSIX names no language, so both end in English.
    for (Case c : {Case{"ru_RU.UTF-8", "ru"}, Case{"de", "de"}, Case{"pt_BR.UTF-8", "pt-br"}, Case{"ja_JP.UTF-8", "en"},
                   Case{"POSIX", "en"}}) {
        NextRun();
        // The case before this one wrote its language to the store, and a stored language wins
        // over the device's.
        store->DeleteKey("lang");
        ScopedEnv locale("LC_ALL", c.locale);
        GameManager* manager = CreateManager();
        EXPECT_EQ(manager->language, c.language) << c.locale;
        EXPECT_EQ(store->GetString("lang"), c.language) << c.locale;
        EXPECT_EQ(languages->CurrentLanguage(), c.language) << c.locale;
    }
}

TEST_F(GameManagerTest, StoredProgressIsRead)
{
    Commit([](engine::KeyValueStore& s) {
        s.SetInt("tutorial", 0);
        s.SetInt("currentLevel", 7);
        s.SetInt("freezeBoost", 3);
        // A stored zero is a real count and must not be taken for a missing key, which would give
        // one charge. The three counts all differ, so swapped keys would show as well.
        s.SetInt("bombBoost", 0);
        s.SetInt("rerollBoost", 5);
        s.SetString("lang", "de");
    });
    // The device asks for Russian while the store says German, which shows that the stored choice
    // wins.
    ScopedEnv locale("LC_ALL", "ru_RU.UTF-8");
    engine::LogCapture log;
    GameManager* manager = CreateManager([](GameManager& m) { GameManager::ApplySceneSettings(m); });
    EXPECT_FALSE(manager->playTutorial);
    EXPECT_EQ(manager->CurrentLevel, 7);
    EXPECT_EQ(*manager->BoostCount(Enums::Boosts::Freeze), 3);
    EXPECT_EQ(*manager->BoostCount(Enums::Boosts::Bomb), 0);
    EXPECT_EQ(*manager->BoostCount(Enums::Boosts::ReRoll), 5);
    EXPECT_EQ(manager->language, "de");
    EXPECT_EQ(languages->CurrentLanguage(), "de");
    // Reading writes nothing.
    EXPECT_FALSE(store->HasPendingChanges());
    EXPECT_TRUE(log.HasDebug("Tutorial load: False"));
    EXPECT_TRUE(log.HasDebug("Tutorial: False"));
}

TEST_F(GameManagerTest, AnUnknownStoredLanguageIsReplacedOnceWithOneLine)
{
    // The line break inside the value checks that the message escapes it, so that the log entry
    // stays on one line.
    Commit([](engine::KeyValueStore& s) { s.SetString("lang", "xx\n"); });
    ScopedEnv locale("LC_ALL", "de_DE.UTF-8");
    engine::LogCapture log;
    GameManager* manager = CreateManager();
    EXPECT_EQ(manager->language, "de");
    EXPECT_EQ(languages->CurrentLanguage(), "de");
    // Stops the test here if there is no line, since the next check reads the first one.
    ASSERT_EQ(log.ErrorLines().size(), 1u);
    EXPECT_EQ(log.ErrorLines()[0], "Unknown stored language \"xx\\n\"; replaced by \"de\"");
    // Written as the first start writes the device's language: with the next flush.
    ASSERT_TRUE(store->Save());
    EXPECT_EQ(std::get<std::string>(store->CommittedValues().at("lang")), "de");
}

TEST_F(GameManagerTest, LevelToPlayFollowsTheTutorialFlag)
{
    struct Case {
        const char* what;
        // Empty means that the key is missing, which is not the same as a stored 0: a missing flag
        // takes the default of 1, and the tutorial is due.
        std::optional<int> tutorial;
        int storedLevel;
        bool force;
        int level;
        bool playTutorial;
    };
    // Level -1 stands for the tutorial. When it is due or forced, the stored level is ignored, so
    // 7 or 9 becomes -1. When it is done, the stored level is played, except that a leftover -1
    // becomes 1.
    for (Case c :
         {Case{"tutorial due", 1, 7, false, -1, true}, Case{"only 1 means due", 2, 7, false, 7, false},
          Case{"tutorial done", 0, 7, false, 7, false}, Case{"nothing stored", std::nullopt, 9, false, -1, true},
          Case{"forced tutorial", 0, 9, true, -1, true},
          Case{"tutorial done, its level still stored", 0, -1, false, 1, false}}) {
        NextRun();
        // Removes the flag of the case before, as otherwise "nothing stored" would read that
        // case's 0.
        store->DeleteKey("tutorial");
        if (c.tutorial) {
            store->SetInt("tutorial", *c.tutorial);
        }
        store->SetInt("currentLevel", c.storedLevel);
        GameManager* manager = CreateManager([&](GameManager& m) {
            GameManager::ApplySceneSettings(m);
            m.Debug_ForcePlayTutorial = c.force;
        });
        EXPECT_EQ(manager->CurrentLevel, c.level) << c.what;
        EXPECT_EQ(manager->playTutorial, c.playTutorial) << c.what;
    }
}

TEST_F(GameManagerTest, SaveStoresTheLevelAndFlushes)
{
    Commit([](engine::KeyValueStore& s) { s.SetInt("tutorial", 0); });
    GameManager* manager = CreateManager([](GameManager& m) { GameManager::ApplySceneSettings(m); });
    // Puts the tutorial's level back by hand, because loading with the tutorial done has already
    // turned it into 1. Save has to make the same change itself, both in the manager and in the
    // store.
    manager->CurrentLevel = -1;
    engine::LogCapture log;
    manager->Save();
    EXPECT_EQ(manager->CurrentLevel, 1);
    EXPECT_TRUE(log.HasDebug("Save"));
    auto committed = store->CommittedValues();
    EXPECT_EQ(committed.at("currentLevel"), engine::KeyValueStore::Value(1));
    // A flush commits every pending value, the language written at creation among them.
    EXPECT_EQ(committed.at("lang"), engine::KeyValueStore::Value(std::string("en")));
    EXPECT_FALSE(store->HasPendingChanges());

    // An ordinary level is stored as it is: 12 stays 12, so Save does not move on to the next
    // level.
    manager->CurrentLevel = 12;
    manager->Save();
    EXPECT_EQ(store->CommittedValues().at("currentLevel"), engine::KeyValueStore::Value(12));
    EXPECT_EQ(manager->CurrentLevel, 12);
}

TEST_F(GameManagerTest, SaveTutorialMarksItDoneAndFlushes)
{
    GameManager* manager = CreateManager([](GameManager& m) { GameManager::ApplySceneSettings(m); });
    ASSERT_TRUE(manager->playTutorial);
    engine::LogCapture log;
    manager->SaveTutorial();
    EXPECT_FALSE(manager->playTutorial);
    EXPECT_TRUE(log.HasDebug("Save Tutorial"));
    EXPECT_EQ(store->CommittedValues().at("tutorial"), engine::KeyValueStore::Value(0));
    EXPECT_FALSE(store->HasPendingChanges());
    // The level is not touched: the tutorial's -1 is stored only by Save.
    EXPECT_EQ(manager->CurrentLevel, -1);
    // Only the flag and the pending language were flushed; the level key does not exist yet.
    EXPECT_EQ(store->CommittedValues().count("currentLevel"), 0u);

    // The next run starts past the tutorial, at level 1, even though no level move was stored.
    NextRun();
    // The flag now reads 0 and the missing level gives its default of -1, which loading turns into
    // level 1.
    GameManager* next = CreateManager([](GameManager& m) { GameManager::ApplySceneSettings(m); });
    EXPECT_FALSE(next->playTutorial);
    EXPECT_EQ(next->CurrentLevel, 1);
}

TEST_F(GameManagerTest, ManagerSurvivesSceneLoadsAndADuplicateGoes)
{
    // Runs on each load of the scene, so every load brings a new manager, as the real scene does.
    engine::SceneManager::Register("Game", [] {
        GameManager::Template().Instantiate();
        engine::GameObject::Create("Board");
    });
    engine::SceneManager::LoadScene("Game");
    GameManager* first = GameManager::Instance();
    ASSERT_NE(first, nullptr);
    // Checked after the reload in place of the raw pointer, which could not tell whether its
    // object is still there.
    engine::Ref<GameManager> firstRef(first);
    // Neither this level nor the bomb count below is saved. Had the new manager taken over, they
    // would read -1 and 1 from the store's defaults.
    first->CurrentLevel = 5;
    *first->BoostCount(Enums::Boosts::Bomb) = 4;
    // A setting changed between loads: the duplicate reads it and sets the language from it.
    store->SetString("lang", "ru");

    engine::LogCapture log;
    engine::SceneManager::ReloadActiveScene();
    // The count of managers is taken a frame after the reload, when the duplicate must be gone.
    Frames(1);
    EXPECT_TRUE(log.HasDebug("Destroying duplicate singleton GameManager"));
    ASSERT_TRUE(firstRef);
    EXPECT_EQ(GameManager::Instance(), first);
    EXPECT_EQ(engine::FindObjectsOfType<GameManager>().size(), 1u);
    EXPECT_EQ(first->CurrentLevel, 5);
    EXPECT_EQ(*first->BoostCount(Enums::Boosts::Bomb), 4);
    // The surviving manager does not read the store again, so its own field keeps the old
    // language, while the shared language table already follows the duplicate's.
    EXPECT_EQ(first->language, "en");
    EXPECT_EQ(languages->CurrentLanguage(), "ru");
    // The board was built by the reload, so the scene itself did come back and only the manager
    // was kept.
    EXPECT_NE(engine::GameObject::Find("Board"), nullptr);
}

TEST_F(GameManagerTest, DebugModePlaysTheLevelControllersSceneLevel)
{
    struct Case {
        const char* what;
        bool isDebug;
        bool force;
        int level;
        bool playTutorial;
    };
    // The store says level 4 and the level controller 8, so the result shows which one was used.
    // Debug mode takes the controller's 8 even with a forced tutorial, and there the tutorial flag
    // nevertheless stays true.
    for (Case c :
         {Case{"debug mode", true, false, 8, false}, Case{"debug mode after a forced tutorial", true, true, 8, true},
          Case{"no debug mode", false, false, 4, false}}) {
        NextRun();
        store->SetInt("tutorial", 0);
        store->SetInt("currentLevel", 4);
        {
            // The controller needs its level before the manager is created below, because the
            // manager settles its own level during creation.
            engine::ConstructionScope scope;
            LevelManager* controller = engine::GameObject::Create("LevelManager")->AddComponent<LevelManager>();
            controller->currentLevel = 8;
        }
        GameManager* manager = CreateManager([&](GameManager& m) {
            GameManager::ApplySceneSettings(m);
            m.isDebug = c.isDebug;
            m.Debug_ForcePlayTutorial = c.force;
        });
        EXPECT_EQ(manager->CurrentLevel, c.level) << c.what;
        EXPECT_EQ(manager->playTutorial, c.playTutorial) << c.what;
    }
}
