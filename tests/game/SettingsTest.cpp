/*
 * Drives the settings panel through its language arrows and volume sliders and checks what reaches
 * the localization, the store and the audio manager. Each test gets its own in-memory store and
 * audio manager; the languages have to be loaded before the panel is built, because the panel
 * shows the current flag from its first frame.
 */
#include "game/Hud/Settings.h"

#include <gtest/gtest.h>

#include "engine/core/Engine.h"
#include "engine/data/KeyValueStore.h"
#include "engine/data/Localization.h"
#include "engine/ui/UI.h"

#include "game/Audio/AudioManager.h"
#include "game/Game/GameManager.h"
#include "game/Game/GameReset.h"

using namespace engine;

namespace {
class SettingsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ResetGame();
        store = std::make_unique<KeyValueStore>();
        store->OpenInMemory();
        // The game gets a plain pointer while the fixture keeps ownership. The store is a member,
        // so it is still alive when TearDown resets the game.
        GameManager::SetStore(store.get());
        audio = GameObject::Create("AudioManager")->AddComponent<AudioManager>();
    }
    void TearDown() override
    {
        ResetGame();
        // The tests replace the shared language table, so the regular one is loaded again for
        // whatever runs next.
        Localization::Main().Load();
    }
    // The flag names must be in the same order as the language columns, since the flag is picked
    // by position. Fields are filled inside the construction bracket so that the panel finds its
    // sliders when it first runs, and one frame is run before it is returned.
    Settings* Panel(std::vector<std::string> flags)
    {
        GameObject* panel = GameObject::Create("Settings");
        music = GameObject::Create("music", panel->transform)->AddComponent<Slider>();
        effects = GameObject::Create("effects", panel->transform)->AddComponent<Slider>();
        flag = GameObject::Create("flag", panel->transform)->AddComponent<Image>();
        World::Get().BeginConstruction();
        auto* s = panel->AddComponent<Settings>();
        s->musicSlider = music;
        s->effectsSlider = effects;
        s->sprFlags = std::move(flags);
        s->imgFlag = flag;
        World::Get().EndConstruction();
        World::Get().Frame(1.0f / 60);
        return s;
    }
    void Languages(const char* csvHeader, const char* current)
    {
        // The row has three texts, so the header has to name three languages. A failed ASSERT
        // leaves only this helper, not the calling test.
        ASSERT_TRUE(Localization::Main().LoadText(std::string(csvHeader) + "\nhello,a,b,c\n", "test"));
        Localization::Main().SetLanguage(current);
    }
    std::unique_ptr<KeyValueStore> store;
    AudioManager* audio = nullptr;
    Slider *music = nullptr, *effects = nullptr;
    Image* flag = nullptr;
};
} // namespace

TEST_F(SettingsTest, ArrowsWrapAndStoreWithoutSaving)
{
    // "ru" is the last of three, so one step right wraps from index 2 to 0, "en", and one step
    // left from there wraps back to 2.
    Languages("key,en,de,ru", "ru");
    Settings* s = Panel({"flag_en", "flag_de", "flag_ru"});
    EXPECT_EQ(flag->sprite, "flag_ru");
    s->OnLangRightClicked();
    EXPECT_EQ(Localization::Main().CurrentLanguage(), "en");
    EXPECT_EQ(flag->sprite, "flag_en");
    EXPECT_EQ(store->GetString("lang", ""), "en");
    EXPECT_TRUE(store->CommittedValues().count("lang") == 0) << "the choice waits for the next save";
    s->OnLangLeftClicked();
    EXPECT_EQ(Localization::Main().CurrentLanguage(), "ru");
    EXPECT_EQ(flag->sprite, "flag_ru");
}

TEST_F(SettingsTest, SingleLanguageStaysSelected)
{
    ASSERT_TRUE(Localization::Main().LoadText("key,en\nhello,Hello\n", "test"));
    Settings* s = Panel({"flag_en"});
    s->OnLangLeftClicked();
    EXPECT_EQ(Localization::Main().CurrentLanguage(), "en");
    s->OnLangRightClicked();
    EXPECT_EQ(Localization::Main().CurrentLanguage(), "en");
}

TEST_F(SettingsTest, SlidersDriveVolumesOnlyWhileShown)
{
    Settings* s = Panel({});
    EXPECT_FLOAT_EQ(music->Value(), 0.5f);
    EXPECT_FLOAT_EQ(effects->Value(), 0.5f);
    music->SetValue(0.2f);
    EXPECT_FLOAT_EQ(audio->musicVolume, 0.2f);
    // The music volume is committed without a Save from the test, unlike the language choice,
    // which waits. The value must be stored as a float, or std::get throws.
    EXPECT_EQ(std::get<float>(store->CommittedValues().at("musicVolume")), 0.2f);
    s->gameObject->SetActive(false);
    // The slider itself moves to 0.9, but the hidden panel must not pass it on, so the volume
    // stays at 0.5. Showing the panel again connects the sliders anew.
    effects->SetValue(0.9f);
    EXPECT_FLOAT_EQ(audio->effectsVolume, 0.5f);
    s->gameObject->SetActive(true);
    effects->SetValue(0.7f);
    EXPECT_FLOAT_EQ(audio->effectsVolume, 0.7f);
}
