/*
 * Turns a list of notes into one buffer of samples scaled to a chosen peak. A job sizes the buffer
 * up front, each step adds whole notes to it in list order, and the finishing call renders the
 * rest, scales the sum and gives the buffer away. Rendering in one go runs that same job to its
 * end, so both routes yield the same samples.
 */
#include "engine/audio/Synth.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <utility>

#include "engine/core/Math.h"

namespace engine {

AudioClip Synth::Render(const std::string& name, const std::vector<SynthNote>& notes, float peak)
{
    SynthJob job({name, notes, peak});
    return job.Finish();
}

SynthJob::SynthJob(SynthRecipe recipe) : _recipe(std::move(recipe)), _clip(std::make_shared<AudioClipData>())
{
    constexpr int kSampleRate = Synth::kSampleRate;
    _clip->name = _recipe.name;
    _clip->sampleRate = kSampleRate;
    float length = 0;
    for (auto& n : _recipe.notes) {
        // Notes may overlap or come in any order, so the latest end, not the last note, sets the
        // length.
        length = std::max(length, n.start + n.duration);
    }
    _clip->samples.assign(static_cast<size_t>(length * kSampleRate) + 1, 0.0f);
}

bool SynthJob::Step(size_t samples)
{
    constexpr int kSampleRate = Synth::kSampleRate;
    size_t done = 0;
    while (_next < _recipe.notes.size() && done < samples) {
        const SynthNote& n = _recipe.notes[_next++];
        size_t first = static_cast<size_t>(n.start * kSampleRate);
        size_t count = static_cast<size_t>(n.duration * kSampleRate);
        // A note counts with its full length, so a step can overshoot: asked for 1000 samples, it
        // still renders a whole 0.1 s note of about 4410.
        done += count;
        double phase = 0;
        float f1 = n.endFrequency > 0 ? n.endFrequency : n.frequency;
        // Most notes hold their pitch; pow(1, u) is exactly 1, so they skip it.
        const bool slides = f1 != n.frequency;
        for (size_t i = 0; i < count && first + i < _clip->samples.size(); ++i) {
            float t = static_cast<float>(i) / kSampleRate;
            float u = count > 1 ? static_cast<float>(i) / (count - 1) : 0.0f;
            // Exponential slide sounds even across octaves.
            float f = slides ? n.frequency * std::pow(f1 / n.frequency, u) : n.frequency;
            // Summing the advance per sample keeps the wave continuous while the pitch slides.
            phase += f / kSampleRate;
            float p = static_cast<float>(phase - std::floor(phase));
            float s = 0;
            switch (n.wave) {
            case Wave::Sine:
                s = std::sin(2 * kPi * p);
                break;
            case Wave::Square:
                s = p < 0.5f ? 0.6f : -0.6f;
                break;
            case Wave::Triangle:
                s = 4 * std::abs(p - 0.5f) - 1;
                break;
            case Wave::Saw:
                s = 2 * p - 1;
                break;
            case Wave::Noise:
                // The generator state carries over between notes, so noise depends on note order
                // but not on how the steps are split.
                _noise ^= _noise << 13;
                _noise ^= _noise >> 17;
                _noise ^= _noise << 5;
                s = static_cast<float>(_noise) / 2147483648.0f - 1.0f;
                break;
            }
            float env = 1;
            if (n.attack > 0 && t < n.attack) {
                env = t / n.attack;
            }
            float untilEnd = n.duration - t;
            if (n.release > 0 && untilEnd < n.release) {
                // Multiplies the attack factor, so both fades can overlap in a short note.
                env *= std::max(0.0f, untilEnd / n.release);
            }
            _clip->samples[first + i] += s * env * n.volume;
        }
    }
    return Done();
}

AudioClip SynthJob::Finish()
{
    // An earlier call already moved the clip out.
    if (!_clip) {
        return nullptr;
    }
    Step(SIZE_MAX);
    float maxAbs = 0;
    for (float s : _clip->samples) {
        maxAbs = std::max(maxAbs, std::abs(s));
    }
    // Scaling has to wait for the full mix; a silent clip stays at zero instead of dividing by
    // zero.
    if (maxAbs > 0) {
        for (float& s : _clip->samples) {
            s *= _recipe.peak / maxAbs;
        }
    }
    return std::move(_clip);
}

} // namespace engine
