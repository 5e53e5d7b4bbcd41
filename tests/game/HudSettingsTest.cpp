/*
 * Works the settings on the pause screen through their own buttons and slider, and checks that
 * each change reaches the running game, the widgets that show it and the store. The widgets are
 * looked up by object name once the menu is open.
 */
#include "LevelSceneFixture.h"

#include "engine/data/Localization.h"
#include "engine/ui/UI.h"

#include "game/Audio/AudioManager.h"
#include "game/Hud/HudLayout.h"
#include "game/Hud/PauseMenu.h"
#include "game/Hud/Settings.h"

using namespace engine;

namespace {
template <class T> T* Named(const char* name)
{
    GameObject* go = GameObject::Find(name);
    return go ? go->GetComponent<T>() : nullptr;
}
} // namespace

TEST_F(LevelSceneTest, PauseScreenCarriesTheSettings)
{
    ASSERT_TRUE(Localization::Main().LoadText("key,en,de,ru\nlanguage_name,English,Deutsch,Русский\n", "test"));
    Localization::Main().SetLanguage("en");
    Start(EmptyBoard("Grid_3x4", 12, R"([{"itemID": "Cola", "count": 1}])"));
    ASSERT_TRUE(UntilReady());
    auto* menu = FindObjectOfType<PauseMenu>(true);
    ASSERT_NE(menu, nullptr);
    menu->Open();
    Frames(2);
    ASSERT_NE(FindObjectOfType<Settings>(), nullptr);

    Named<Button>("LanguageRight")->Click();
    EXPECT_EQ(Localization::Main().CurrentLanguage(), "de");
    EXPECT_EQ(store->GetString("lang", ""), "de");
    EXPECT_EQ(Named<Image>("Flag")->sprite, "flag_de");
    EXPECT_EQ(Named<Text>("LanguageName")->text, "Deutsch");
    // From de the first click goes back to en and the second wraps round to ru, the last column.
    Named<Button>("LanguageLeft")->Click();
    Named<Button>("LanguageLeft")->Click();
    EXPECT_EQ(Localization::Main().CurrentLanguage(), "ru");

    Named<Slider>("MusicSlider")->SetValue(0.2f);
    EXPECT_FLOAT_EQ(AudioManager::Instance()->musicVolume, 0.2f);
    EXPECT_EQ(std::get<float>(store->CommittedValues().at("musicVolume")), 0.2f);
    // The table is shared, so the test's two-line one is replaced before other tests run.
    Localization::Main().Load();
}
