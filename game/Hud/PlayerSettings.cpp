/*
 * Settings are read from the game's store at the time of asking, and no copy is kept here, so a
 * setter needs to tell nobody but those who hold a value of their own: the running level for the
 * play mode and the text scale for the text size. The motion and particle factors both follow from
 * the reduced motion setting.
 */
#include "game/Hud/PlayerSettings.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/app/Device.h"
#include "engine/core/Log.h"
#include "engine/data/KeyValueStore.h"
#include "engine/ui/Text.h"

#include "game/Game/GameManager.h"
#include "game/Level/LevelManager.h"
#include "game/Tables/StoreKeys.h"

namespace {
void StoreInt(const char* key, int value)
{
    engine::KeyValueStore& store = GameManager::Store();
    store.SetInt(key, value);
    store.Save();
}
} // namespace

PlayMode PlayerSettings::Mode()
{
    return PlayModes::Stored();
}

void PlayerSettings::SetMode(PlayMode mode)
{
    engine::KeyValueStore& store = GameManager::Store();
    store.SetString(StoreKeys::kPlayMode, PlayModes::Name(mode));
    store.Save();
    if (LevelManager* level = LevelManager::Instance()) {
        level->UsePlayMode(mode);
    }
}

bool PlayerSettings::ReducedMotion()
{
    int stored = GameManager::Store().GetInt(StoreKeys::kReducedMotion, StoreKeys::kReducedMotionDefault);
    // Any stored number but 0 and 1 counts as no choice, and the device decides.
    if (stored == 0 || stored == 1) {
        return stored == 1;
    }
    return engine::Device::PrefersReducedMotion();
}

void PlayerSettings::SetReducedMotion(bool on)
{
    StoreInt(StoreKeys::kReducedMotion, on ? 1 : 0);
}

float PlayerSettings::MotionShare()
{
    return ReducedMotion() ? kReducedMotionShare : 1.0f;
}

int PlayerSettings::Particles(int count)
{
    // Counts of zero or below pass unchanged, so the floor below cannot turn 0 into 1.
    if (count <= 0 || !ReducedMotion()) {
        return count;
    }
    // Halves round up: 5 gives 2.5 and so 3, 1 gives 0.5 and so 1. The floor would matter with a
    // share below a half.
    return std::max(1, static_cast<int>(std::lround(static_cast<float>(count) * kReducedMotionShare)));
}

int PlayerSettings::TextSize()
{
    int stored = GameManager::Store().GetInt(StoreKeys::kTextSize, StoreKeys::kTextSizeDefault);
    bool known = std::find(kTextSizes.begin(), kTextSizes.end(), stored) != kTextSizes.end();
    return known ? stored : StoreKeys::kTextSizeDefault;
}

void PlayerSettings::SetTextSize(int percent)
{
    if (std::find(kTextSizes.begin(), kTextSizes.end(), percent) == kTextSizes.end()) {
        engine::Log::Debug("No text size of " + std::to_string(percent) + " %");
        return;
    }
    StoreInt(StoreKeys::kTextSize, percent);
    // After the store is written, since Apply() reads the size back from it.
    Apply();
}

int PlayerSettings::NextTextSize()
{
    auto it = std::find(kTextSizes.begin(), kTextSizes.end(), TextSize());
    // TextSize() gives a listed size or the default, so the default must stay in kTextSizes:
    // stepping on from end() is undefined. 150 wraps to 100.
    ++it;
    return it == kTextSizes.end() ? kTextSizes.front() : *it;
}

bool PlayerSettings::Vibration()
{
    return GameManager::Store().GetInt(StoreKeys::kVibration, StoreKeys::kVibrationDefault) != 0;
}

void PlayerSettings::SetVibration(bool on)
{
    StoreInt(StoreKeys::kVibration, on ? 1 : 0);
}

bool PlayerSettings::CanVibrate()
{
    return engine::Device::CanVibrate();
}

void PlayerSettings::Vibrate(int milliseconds)
{
    if (Vibration() && CanVibrate()) {
        engine::Device::Vibrate(milliseconds);
    }
}

void PlayerSettings::Apply()
{
    engine::Text::sizeScale = static_cast<float>(TextSize()) / 100.0f;
}
