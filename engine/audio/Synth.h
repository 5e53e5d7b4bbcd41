#pragma once
// A small synthesizer for the game's own sounds: tones with pitch slides, noise bursts and
// envelopes, mixed and normalised into a clip.
#include <string>
#include <vector>

#include "engine/audio/AudioClip.h"

namespace engine {

enum class Wave { Sine, Square, Triangle, Saw, Noise };

struct SynthNote {
    Wave wave = Wave::Sine;
    float start = 0;        // seconds into the clip
    float duration = 0.1f;  // seconds
    float frequency = 440;  // Hz at the start
    float endFrequency = 0; // Hz at the end (0: same as the start)
    float volume = 1;
    float attack = 0.005f; // seconds
    float release = 0.05f; // seconds of fade at the end
};

class Synth {
public:
    static constexpr int kSampleRate = 44100;
    // Renders the notes into one clip, peak-normalised to `peak`. Deterministic for equal input.
    static AudioClip Render(const std::string& name, const std::vector<SynthNote>& notes, float peak = 0.8f);
};

} // namespace engine
