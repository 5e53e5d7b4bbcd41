#pragma once
// A sound: mono float samples at the mixer's rate, made by our synthesizer or loaded.
#include <memory>
#include <string>
#include <vector>

namespace engine {

struct AudioClipData {
    std::string name;
    std::vector<float> samples; // -1..1, mono
    int sampleRate = 44100;
    float Length() const { return sampleRate > 0 ? static_cast<float>(samples.size()) / sampleRate : 0.0f; }
};

// Clips are shared by every source that plays them; a null clip plays nothing.
using AudioClip = std::shared_ptr<const AudioClipData>;

} // namespace engine
