#pragma once
// The options screen opened from the pause screen: the play mode and the accessibility settings
// (reduced motion, text size, vibration), each a button that shows its value and steps to the
// next one, stored and put into effect at once (PlayerSettings). Widgets are set by its layout.
#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace engine {
class Button;
class GameObject;
} // namespace engine
class LocalizedFontSetter;

class OptionsPanel : public engine::Component {
public:
    engine::Ref<engine::GameObject> screen;
    engine::Ref<LocalizedFontSetter> modeValue;
    // A line saying what the chosen mode does.
    engine::Ref<LocalizedFontSetter> modeNote;
    engine::Ref<LocalizedFontSetter> motionValue;
    engine::Ref<LocalizedFontSetter> textSizeValue;
    engine::Ref<LocalizedFontSetter> vibrationValue;
    engine::Ref<engine::Button> vibrationButton;

    void Open();
    void Close();
    bool IsOpen() const;

    // Normal, Relaxed, Untimed, then Normal again.
    void NextMode();
    void ToggleReducedMotion();
    // 100 %, 125 %, 150 %, then 100 % again.
    void NextTextSize();
    // Does nothing where the device cannot vibrate.
    void ToggleVibration();

    // Shows every setting's current value in the current language.
    void Refresh();
};
