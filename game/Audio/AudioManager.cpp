/*
 * Fetches a clip for each row of the sound table while the manager is constructed, then plays
 * those clips through the two sources. Awake creates whichever source is missing and applies the
 * stored volumes; Start reads the volumes again and starts the music if it is not yet running. The
 * provider is shared by the whole program and must be set before a manager is constructed, because
 * the clips are not fetched again.
 */
#include "game/Audio/AudioManager.h"

#include <algorithm>

#include "engine/audio/AudioSource.h"
#include "engine/core/GameObject.h"
#include "engine/data/KeyValueStore.h"

#include "game/Audio/GameSounds.h"
#include "game/Audio/SoundTable.h"
#include "game/Game/GameManager.h"
#include "game/Tables/StoreKeys.h"

using namespace engine;

namespace {
AudioManager::ClipProvider& Provider()
{
    // Built on first use, so it can be set before a manager exists; until then it is empty and
    // tests false.
    static AudioManager::ClipProvider provider;
    return provider;
}

AudioManager::Clip MakeClip(const std::string& name)
{
    if (Provider()) {
        // A null from the provider falls through to the silent clip, so no field is left null and
        // each clip still has a name to record.
        if (AudioManager::Clip c = Provider()(name)) {
            return c;
        }
    }
    auto silent = std::make_shared<AudioClipData>();
    silent->name = name;
    return silent;
}
} // namespace

void AudioManager::SetClipProvider(ClipProvider provider)
{
    Provider() = std::move(provider);
}

const std::vector<std::string>& AudioManager::ClipNames()
{
    return GameSounds::Names();
}

AudioManager::AudioManager()
{
    // Each row holds a pointer to a member, so a new sound needs a field and a row but no change
    // here.
    for (const SoundRow& row : SoundRows()) {
        this->*(row.clip) = MakeClip(row.name);
    }
}

void AudioManager::Awake()
{
    Singleton<AudioManager>::Awake();
    // A scene without its own sources gets the usual pair: looping music that starts by itself,
    // and an effects source for one-shots.
    if (!musicSource) {
        GameObject* go = GameObject::Create("Music", transform);
        auto* source = go->AddComponent<AudioSource>();
        source->clip = musicClip;
        source->loop = true;
        source->playOnAwake = true;
        musicSource = source;
    }
    if (!effectsSource) {
        effectsSource = GameObject::Create("Effects", transform)->AddComponent<AudioSource>();
    }
    // Effects may play before this component's first frame (the shelf's first slide does), so
    // the player's volumes apply from the start.
    ReadVolumes();
}

void AudioManager::ReadVolumes()
{
    KeyValueStore& store = GameManager::Store();
    musicVolume = store.GetFloat(StoreKeys::kMusicVolume, StoreKeys::kVolumeDefault);
    effectsVolume = store.GetFloat(StoreKeys::kEffectsVolume, StoreKeys::kVolumeDefault);
    UpdateVolumes();
}

void AudioManager::Start()
{
    ReadVolumes();
    // The IsPlaying check keeps music that is already running from being started a second time.
    if (musicSource && musicSource->clip && !musicSource->IsPlaying() && musicSource->playOnAwake) {
        musicSource->Play();
    }
}

void AudioManager::UpdateVolumes()
{
    if (musicSource) {
        musicSource->SetVolume(musicVolume);
    }
    if (effectsSource) {
        effectsSource->SetVolume(effectsVolume);
    }
}

void AudioManager::PlayEffect(const Clip& clip)
{
    if (!clip) {
        return;
    }
    // Recorded before the source is checked, so an effect counts as played even when there is no
    // source to sound it.
    _played.push_back(clip->name);
    if (effectsSource) {
        effectsSource->PlayOneShot(clip, effectsVolume);
    }
}

void AudioManager::SetMusicVolume(float volume)
{
    musicVolume = volume;
    GameManager::Store().SetFloat(StoreKeys::kMusicVolume, musicVolume);
    GameManager::Store().Save();
    if (musicSource) {
        musicSource->SetVolume(musicVolume);
    }
}

void AudioManager::SetEffectsVolume(float volume)
{
    effectsVolume = volume;
    GameManager::Store().SetFloat(StoreKeys::kEffectsVolume, effectsVolume);
    GameManager::Store().Save();
    if (effectsSource) {
        effectsSource->SetVolume(effectsVolume);
    }
}

void AudioManager::PlayMusic(const Clip& clip, bool loop)
{
    if (!musicSource) {
        return;
    }
    musicSource->clip = clip;
    musicSource->loop = loop;
    musicSource->Play();
}

void AudioManager::StopMusic()
{
    if (musicSource) {
        musicSource->Stop();
    }
}

void AudioManager::StopAll()
{
    // Muting leaves the volume fields and the stored settings alone, so ResumeAll has only to
    // unmute; it does not restart music ended by StopMusic.
    if (musicSource) {
        musicSource->SetMute(true);
    }
    if (effectsSource) {
        effectsSource->SetMute(true);
    }
}

void AudioManager::ResumeAll()
{
    if (musicSource) {
        musicSource->SetMute(false);
    }
    if (effectsSource) {
        effectsSource->SetMute(false);
    }
}

int AudioManager::CountPlayed(const Clip& clip) const
{
    // Matches by name, not by clip object: after boxDrop, boxMatch, boxDrop, the count for boxDrop
    // is 2. A null clip counts 0.
    return clip ? static_cast<int>(std::count(_played.begin(), _played.end(), clip->name)) : 0;
}
