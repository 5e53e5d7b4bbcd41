#pragma once
// Plays the game's sounds (its clip fields, GameClips) through two sources of the scene, music and
// effects, and keeps their two volumes (0 to 1) in the player's store. Every effect of the game goes through
// PlayEffect.
#include <functional>
#include <string>
#include <vector>

#include "engine/audio/AudioClip.h"
#include "engine/core/Ref.h"

#include "game/Audio/GameClips.h"
#include "game/Game/Singleton.h"

namespace engine {
class AudioSource;
}

class AudioManager : public Singleton<AudioManager>, public GameClips {
public:
    using Clip = engine::AudioClip;

    engine::Ref<engine::AudioSource> musicSource;
    engine::Ref<engine::AudioSource> effectsSource;
    float musicVolume = 1;
    float effectsVolume = 1;

    // Where the clips come from, by name (SoundTable.h names each field's clip); unset, every clip
    // is a silent one of that name.
    using ClipProvider = std::function<Clip(const std::string& name)>;
    static void SetClipProvider(ClipProvider provider);
    // The names the manager asks the provider for, in the table's order (a loading screen has
    // them made early).
    static const std::vector<std::string>& ClipNames();

    AudioManager();

    void Awake() override;
    void Start() override;

    void PlayEffect(const Clip& clip);
    void SetMusicVolume(float volume);
    void SetEffectsVolume(float volume);
    void PlayMusic(const Clip& clip, bool loop);
    void StopMusic();
    void StopAll();
    void ResumeAll();

    // Names of every effect played so far, oldest first (tests and scripted runs read them).
    const std::vector<std::string>& PlayedEffects() const { return _played; }
    int CountPlayed(const Clip& clip) const;
    void ClearPlayed() { _played.clear(); }

private:
    void ReadVolumes();
    void UpdateVolumes();
    std::vector<std::string> _played;
};
