#pragma once
// The game's sounds, one row each: the clip's name (what the clip provider, the loading screen's
// preloader and the list of played effects say), the audio manager's field that holds it, and the
// synthesizer's notes. The audio manager, the preloader and GameSounds all read this one table.
#include <vector>

#include "engine/audio/Synth.h"

#include "game/Audio/AudioManager.h"

struct SoundRow {
    const char* name;
    AudioManager::Clip GameClips::*clip;
    engine::SynthRecipe (*recipe)();
};

// In GameSounds.cpp, beside the recipes.
const std::vector<SoundRow>& SoundRows();
