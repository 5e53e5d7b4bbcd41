#pragma once
// A small synthesizer for the game's own sounds: tones with pitch slides, noise bursts and
// envelopes, mixed and normalised into a clip, at once or a few notes at a time.
#include <cstddef>
#include <cstdint>
#include <memory>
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

// What a clip is made of: its notes and the peak it is normalised to.
struct SynthRecipe {
    std::string name;
    std::vector<SynthNote> notes;
    float peak = 0.8f;
};

class Synth {
public:
    static constexpr int kSampleRate = 44100;
    // Renders the notes into one clip, peak-normalised to `peak`. Deterministic for equal input.
    static AudioClip Render(const std::string& name, const std::vector<SynthNote>& notes, float peak = 0.8f);
    static AudioClip Render(const SynthRecipe& recipe) { return Render(recipe.name, recipe.notes, recipe.peak); }
};

// One clip rendered in steps, for a loading screen that may spend only a few milliseconds a
// frame: the same clip, sample for sample, as Synth::Render of the recipe.
class SynthJob {
public:
    explicit SynthJob(SynthRecipe recipe);
    // Renders whole notes until about `samples` samples went in; true once every note is in.
    bool Step(size_t samples);
    bool Done() const { return _next >= _recipe.notes.size(); }
    // Renders what is left, normalises and hands the clip over (once).
    AudioClip Finish();

private:
    SynthRecipe _recipe;
    std::shared_ptr<AudioClipData> _clip;
    size_t _next = 0;
    uint32_t _noise = 0x12345678u;
};

} // namespace engine
