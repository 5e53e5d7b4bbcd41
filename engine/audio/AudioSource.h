#pragma once
// A sound emitter of the scene: its own clip (music, looping or not) and overlapping one-shots,
// with a volume and a mute flag that apply to all of them.
#include <vector>

#include "engine/audio/AudioClip.h"
#include "engine/core/Component.h"

namespace engine {

class AudioSource : public Component {
public:
    AudioClip clip;
    bool loop = false;
    bool playOnAwake = false;

    float Volume() const { return _volume; }
    void SetVolume(float v);
    bool Mute() const { return _mute; }
    void SetMute(bool m);

    void Play();
    void Stop();
    bool IsPlaying() const;
    // Plays a clip once on top of whatever plays, at volume × volumeScale.
    void PlayOneShot(const AudioClip& oneShot, float volumeScale = 1);

    void Awake() override;
    void OnDisable() override;
    void OnDestroy() override;

private:
    float Gain() const { return _mute ? 0.0f : _volume; }
    void ApplyGains();
    float _volume = 1;
    bool _mute = false;
    int _voice = 0;
    struct OneShot {
        int voice;
        float scale;
    };
    std::vector<OneShot> _oneShots;
};

} // namespace engine
