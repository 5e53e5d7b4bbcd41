/*
 * Builds a clip from a list of notes by adding each note's wave into one buffer, then scaling the
 * whole to the requested peak. The buffer is first sized to the latest note end, so notes may
 * overlap and come in any order. The noise state starts from a fixed seed, so the same notes give
 * the same samples.
 */
#include "engine/audio/Synth.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "engine/core/Math.h"

namespace engine {

AudioClip Synth::Render(const std::string& name, const std::vector<SynthNote>& notes, float peak)
{
    auto clip = std::make_shared<AudioClipData>();
    clip->name = name;
    clip->sampleRate = kSampleRate;
    float length = 0;
    for (auto& n : notes) {
        length = std::max(length, n.start + n.duration);
    }
    clip->samples.assign(static_cast<size_t>(length * kSampleRate) + 1, 0.0f);
    uint32_t noise = 0x12345678u;
    for (auto& n : notes) {
        size_t first = static_cast<size_t>(n.start * kSampleRate);
        size_t count = static_cast<size_t>(n.duration * kSampleRate);
        double phase = 0;
        float f1 = n.endFrequency > 0 ? n.endFrequency : n.frequency;
        for (size_t i = 0; i < count && first + i < clip->samples.size(); ++i) {
            float t = static_cast<float>(i) / kSampleRate;
            // Runs from 0 to 1 over the note; a one-sample note stays at 0 instead of dividing by
            // zero. In a slide from 440 to 880 the halfway frequency is 440 * 2^0.5, about 622.
            float u = count > 1 ? static_cast<float>(i) / (count - 1) : 0.0f;
            // Exponential slide sounds even across octaves.
            float f = n.frequency * std::pow(f1 / n.frequency, u);
            // Phase counts cycles and is summed sample by sample, so the wave stays continuous
            // while the frequency slides.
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
                noise ^= noise << 13;
                noise ^= noise >> 17;
                noise ^= noise << 5;
                s = static_cast<float>(noise) / 2147483648.0f - 1.0f;
                break;
            }
            float env = 1;
            if (n.attack > 0 && t < n.attack) {
                env = t / n.attack;
            }
            float untilEnd = n.duration - t;
            if (n.release > 0 && untilEnd < n.release) {
                env *= std::max(0.0f, untilEnd / n.release);
            }
            clip->samples[first + i] += s * env * n.volume;
        }
    }
    float maxAbs = 0;
    for (float s : clip->samples) {
        maxAbs = std::max(maxAbs, std::abs(s));
    }
    // A silent clip is left alone, since scaling by a zero maximum would turn its samples into
    // NaN.
    if (maxAbs > 0) {
        for (float& s : clip->samples) {
            s *= peak / maxAbs;
        }
    }
    return clip;
}

} // namespace engine
