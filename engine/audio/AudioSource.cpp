/*
 * Plays clips through AudioDevice voices and keeps their ids: one for the source's own clip and a
 * list for overlapping one-shots. ApplyGains pushes a change of volume or mute to the running
 * voices, and OnDisable stops them all. Sounds are recorded before they start, muted ones
 * included.
 */
#include "engine/audio/AudioSource.h"

#include <algorithm>

#include "engine/audio/AudioDevice.h"

namespace engine {

void AudioSource::Awake()
{
    if (playOnAwake && clip) {
        Play();
    }
}

void AudioSource::SetVolume(float v)
{
    _volume = std::clamp(v, 0.0f, 1.0f);
    ApplyGains();
}

void AudioSource::SetMute(bool m)
{
    _mute = m;
    ApplyGains();
}

void AudioSource::ApplyGains()
{
    AudioDevice::SetVoiceGain(_voice, Gain());
    std::erase_if(_oneShots, [](const OneShot& o) { return !AudioDevice::IsVoicePlaying(o.voice); });
    for (auto& o : _oneShots) {
        // The one-shot's own scale is applied again: volume 0.5 and scale 0.5 give 0.25.
        AudioDevice::SetVoiceGain(o.voice, Gain() * o.scale);
    }
}

void AudioSource::Play()
{
    Stop();
    if (!clip) {
        return;
    }
    AudioDevice::Record({clip->name, _volume, 1, loop, _mute});
    _voice = AudioDevice::StartVoice(clip, Gain(), loop);
}

void AudioSource::Stop()
{
    AudioDevice::StopVoice(_voice);
    _voice = 0;
}

bool AudioSource::IsPlaying() const
{
    return _voice != 0 && AudioDevice::IsVoicePlaying(_voice);
}

void AudioSource::PlayOneShot(const AudioClip& oneShot, float volumeScale)
{
    if (!oneShot) {
        return;
    }
    AudioDevice::Record({oneShot->name, _volume, volumeScale, false, _mute});
    std::erase_if(_oneShots, [](const OneShot& o) { return !AudioDevice::IsVoicePlaying(o.voice); });
    int v = AudioDevice::StartVoice(oneShot, Gain() * volumeScale, false);
    // An id of 0 means the clip had no samples, so there is no voice to track.
    if (v) {
        _oneShots.push_back({v, volumeScale});
    }
}

void AudioSource::OnDisable()
{
    Stop();
    for (auto& o : _oneShots) {
        AudioDevice::StopVoice(o.voice);
    }
    _oneShots.clear();
}

void AudioSource::OnDestroy()
{
    OnDisable();
}

} // namespace engine
