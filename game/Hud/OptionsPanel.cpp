/*
 * Steps the player's settings and shows their current values. Each change is written to
 * PlayerSettings and followed by Refresh, which reads everything back from there, so the panel
 * keeps no copy that could disagree with what is stored. Open also refreshes, which picks up
 * changes made while the screen was hidden.
 */
#include "game/Hud/OptionsPanel.h"

#include <string>

#include "engine/core/GameObject.h"
#include "engine/data/Localization.h"
#include "engine/ui/Button.h"
#include "engine/ui/Graphic.h"

#include "game/Art/LocalizedFontSetter.h"
#include "game/Hud/PlayerSettings.h"

namespace {
// Sets the key along with the text, so a label that translates its key again later still shows the
// current value and not an older one.
void ShowTerm(LocalizedFontSetter* label, const std::string& key)
{
    if (label) {
        label->localizedKey = key;
        label->SetText(engine::Localization::Main().Translate(key));
    }
}

// Alpha of the vibration button's graphic where the device cannot vibrate.
constexpr float kUnavailable = 0.5f;

const char* OnOff(bool on)
{
    return on ? "on" : "off";
}
} // namespace

void OptionsPanel::Open()
{
    if (screen) {
        // Shown first: labels woken by it translate their keys, and the values go over them.
        screen->SetActive(true);
        Refresh();
    }
}

void OptionsPanel::Close()
{
    if (screen) {
        screen->SetActive(false);
    }
}

bool OptionsPanel::IsOpen() const
{
    return screen && screen->ActiveSelf();
}

void OptionsPanel::NextMode()
{
    // Steps through the values 0, 1 and 2, and from 2 back to (2 + 1) % 3 = 0. The 3 has to match
    // the number of play modes, numbered from 0 without gaps.
    int next = (static_cast<int>(PlayerSettings::Mode()) + 1) % 3;
    PlayerSettings::SetMode(static_cast<PlayMode>(next));
    Refresh();
}

void OptionsPanel::ToggleReducedMotion()
{
    PlayerSettings::SetReducedMotion(!PlayerSettings::ReducedMotion());
    Refresh();
}

void OptionsPanel::NextTextSize()
{
    PlayerSettings::SetTextSize(PlayerSettings::NextTextSize());
    Refresh();
}

void OptionsPanel::ToggleVibration()
{
    // Checked here as well as in Refresh, so a call that does not come from the button leaves the
    // stored setting alone too.
    if (!PlayerSettings::CanVibrate()) {
        return;
    }
    PlayerSettings::SetVibration(!PlayerSettings::Vibration());
    Refresh();
}

void OptionsPanel::Refresh()
{
    ShowTerm(modeValue.Get(), std::string("mode_") + PlayModes::Name(PlayerSettings::Mode()));
    // The note's key is the mode's own key with "_note" added, so each mode needs both terms in
    // the localization table.
    ShowTerm(modeNote.Get(), std::string("mode_") + PlayModes::Name(PlayerSettings::Mode()) + "_note");
    ShowTerm(motionValue.Get(), OnOff(PlayerSettings::ReducedMotion()));
    if (LocalizedFontSetter* size = textSizeValue.Get()) {
        // A number, the same in every language; no term to translate.
        size->localizedKey.clear();
        size->SetText(std::to_string(PlayerSettings::TextSize()) + " %");
    }
    bool can = PlayerSettings::CanVibrate();
    ShowTerm(vibrationValue.Get(), can ? OnOff(PlayerSettings::Vibration()) : "unavailable");
    if (vibrationButton) {
        // Set on every refresh in both directions, as is the alpha below, so the button recovers
        // if vibration becomes available.
        vibrationButton->interactable = can;
        // A toggle that does nothing here looks it.
        if (engine::Graphic* look = vibrationButton->targetGraphic.Get()) {
            look->color.a = can ? 1.0f : kUnavailable;
        }
    }
}
