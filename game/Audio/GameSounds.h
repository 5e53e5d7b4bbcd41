#pragma once
// The game's sounds, made with the engine's synthesizer: one clip per row of the sound table
// (SoundTable.h: "musicClip", "buttonClickClip", "stageComplete", ...). ArtLibrary::Sound
// caches them; the audio sources play them.
#include <optional>
#include <string>
#include <vector>

#include "engine/audio/AudioClip.h"
#include "engine/audio/Synth.h"

class GameSounds {
public:
    // Length of the music loop in seconds; the clip ends exactly there so it loops seamlessly.
    static constexpr float kMusicLength = 8.0f;

    // The table's names, in its order.
    static const std::vector<std::string>& Names();
    // A new clip for the name; null (with one error line) for an unknown name.
    static engine::AudioClip Build(const std::string& name);
    // The notes of the clip, for rendering it in steps; none (with one error line) for an
    // unknown name.
    static std::optional<engine::SynthRecipe> Recipe(const std::string& name);
};
