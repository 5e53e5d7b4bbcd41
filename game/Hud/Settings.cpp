/*
 * While enabled, the panel passes slider changes on to the audio manager; Start goes the other way
 * and sets the sliders from its volumes. An arrow click steps through the localization's language
 * list, switches the language and then redraws the flag from the language now current. One index
 * serves both the language list and the flags, so the two must keep the same order.
 */
#include "game/Hud/Settings.h"

#include <algorithm>

#include "engine/data/KeyValueStore.h"
#include "engine/data/Localization.h"
#include "engine/ui/Image.h"
#include "engine/ui/Slider.h"

#include "game/Audio/AudioManager.h"
#include "game/Game/GameManager.h"
#include "game/Tables/StoreKeys.h"

using namespace engine;

namespace {
int IndexOf(const std::vector<std::string>& codes, const std::string& code)
{
    auto it = std::find(codes.begin(), codes.end(), code);
    // -1 for a code not in the list; the arrows and the flag both rely on it.
    return it == codes.end() ? -1 : static_cast<int>(it - codes.begin());
}
} // namespace

void Settings::OnEnable()
{
    if (musicSlider) {
        _musicListener = musicSlider->onValueChanged.AddListener([this](float v) { SetMusicVolume(v); });
    }
    if (effectsSlider) {
        _effectsListener = effectsSlider->onValueChanged.AddListener([this](float v) { SetEffectsVolume(v); });
    }
    SetLangUI();
}

void Settings::OnDisable()
{
    // The listeners capture this panel, so they are taken off by the ids kept in OnEnable;
    // otherwise the slider would go on calling a panel that is disabled or gone.
    if (musicSlider) {
        musicSlider->onValueChanged.RemoveListener(_musicListener);
    }
    if (effectsSlider) {
        effectsSlider->onValueChanged.RemoveListener(_effectsListener);
    }
    _musicListener = _effectsListener = 0;
}

void Settings::Start()
{
    AudioManager* audio = AudioManager::Instance();
    // Without an audio manager the sliders stay where they are.
    if (!audio) {
        return;
    }
    if (musicSlider) {
        musicSlider->SetValue(audio->musicVolume);
    }
    if (effectsSlider) {
        effectsSlider->SetValue(audio->effectsVolume);
    }
}

void Settings::SetMusicVolume(float volume)
{
    if (AudioManager* audio = AudioManager::Instance()) {
        audio->SetMusicVolume(volume);
    }
}

void Settings::SetEffectsVolume(float volume)
{
    if (AudioManager* audio = AudioManager::Instance()) {
        audio->SetEffectsVolume(volume);
    }
}

void Settings::OnLangLeftClicked()
{
    ChangeLanguageCodeToPrevious();
    SetLangUI();
}

void Settings::OnLangRightClicked()
{
    ChangeLanguageCodeToNext();
    SetLangUI();
}

std::vector<std::string> Settings::GetAllSupportedLanguagsCodes() const
{
    return Localization::Main().Languages();
}

void Settings::SetLangUI()
{
    auto codes = GetAllSupportedLanguagsCodes();
    int i = IndexOf(codes, Localization::Main().CurrentLanguage());
    // A language without a flag keeps the flag shown before.
    if (imgFlag && i >= 0 && i < static_cast<int>(sprFlags.size())) {
        imgFlag->sprite = sprFlags[i];
    }
}

void Settings::ChangeLanguageCodeToPrevious()
{
    auto codes = GetAllSupportedLanguagsCodes();
    int i = IndexOf(codes, Localization::Main().CurrentLanguage()) - 1;
    // With three languages, index 0 steps to -1 and wraps to 2. A current language missing from
    // the list gives -2 and also lands on the last.
    if (i < 0) {
        i = static_cast<int>(codes.size()) - 1;
    }
    UseLanguage(i);
}

void Settings::ChangeLanguageCodeToNext()
{
    auto codes = GetAllSupportedLanguagsCodes();
    int i = IndexOf(codes, Localization::Main().CurrentLanguage()) + 1;
    // A missing current language gives -1 + 1 = 0, the first in the list.
    if (i >= static_cast<int>(codes.size())) {
        i = 0;
    }
    UseLanguage(i);
}

void Settings::UseLanguage(int index)
{
    auto codes = GetAllSupportedLanguagsCodes();
    // Catches the empty list, for which the left arrow arrives with -1 and the right one with 0.
    if (index < 0 || index >= static_cast<int>(codes.size())) {
        return;
    }
    Localization& loc = Localization::Main();
    loc.SetLanguage(codes[index]);
    if (GameManager* gm = GameManager::Instance()) {
        // Read back from the localization, not taken from codes, so the game and the store hold
        // the language really in use.
        gm->language = loc.CurrentLanguage();
    }
    // Written now, flushed with the next save or at exit.
    GameManager::Store().SetString(StoreKeys::kLanguage, loc.CurrentLanguage());
}
