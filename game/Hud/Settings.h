#pragma once
// The settings panel: two volume sliders bound to the audio manager and a language selector
// (left and right arrows around a flag) that cycles the interface languages and stores the choice.
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace engine {
class Image;
class Slider;
} // namespace engine

class Settings : public engine::Component {
public:
    engine::Ref<engine::Slider> musicSlider;
    engine::Ref<engine::Slider> effectsSlider;
    // Set by the scene: one flag sprite per language, in the localization table's order.
    std::vector<std::string> sprFlags;
    engine::Ref<engine::Image> imgFlag;

    void OnEnable() override;
    void OnDisable() override;
    void Start() override;

    void SetMusicVolume(float volume);
    void SetEffectsVolume(float volume);
    void OnLangLeftClicked();
    void OnLangRightClicked();

private:
    std::vector<std::string> GetAllSupportedLanguagsCodes() const;
    void SetLangUI();
    void ChangeLanguageCodeToPrevious();
    void ChangeLanguageCodeToNext();
    void UseLanguage(int index);

    int _musicListener = 0;
    int _effectsListener = 0;
};
