/*
 * Ties each play mode to its stored name and its clock rules. Name holds the only spelling:
 * FromName searches through it, and Stored reads the store through FromName.
 */
#include "game/Level/PlayMode.h"

#include "engine/data/KeyValueStore.h"

#include "game/Game/GameManager.h"
#include "game/Tables/StoreKeys.h"

const char* PlayModes::Name(PlayMode mode)
{
    switch (mode) {
    case PlayMode::Relaxed:
        return "relaxed";
    case PlayMode::Untimed:
        return "untimed";
    case PlayMode::Normal:
        break;
    }
    return "normal";
}

std::optional<PlayMode> PlayModes::FromName(const std::string& name)
{
    // A mode left out here could not be read back, so Stored would turn it into Normal.
    for (PlayMode mode : {PlayMode::Normal, PlayMode::Relaxed, PlayMode::Untimed}) {
        if (name == Name(mode)) {
            return mode;
        }
    }
    return std::nullopt;
}

PlayMode PlayModes::Stored()
{
    std::string name = GameManager::Store().GetString(StoreKeys::kPlayMode, StoreKeys::kPlayModeDefault);
    return FromName(name).value_or(PlayMode::Normal);
}

bool PlayModes::ClockRuns(PlayMode mode)
{
    return mode != PlayMode::Untimed;
}

float PlayModes::TimeFactor(PlayMode mode)
{
    return mode == PlayMode::Relaxed ? 2.0f : 1.0f;
}

PlayMode PlayModes::Easier(PlayMode a, PlayMode b)
{
    // Compares declaration order, so the enum must stay sorted from hardest to easiest.
    return static_cast<int>(a) >= static_cast<int>(b) ? a : b;
}
