#pragma once
// The one shared random generator. Seeded runs repeat exactly, so scripted runs are reproducible.
#include <array>
#include <cstdint>

namespace engine {

class Random {
public:
    static void InitState(uint64_t seed);
    // The generator's whole state: set back, the same draws follow again.
    using State = std::array<uint64_t, 4>;
    static State GetState();
    static void SetState(const State& state);
    // Uniform integer in [lo, hi); returns lo when the range is empty.
    static int Range(int lo, int hi);
    // Uniform float in [lo, hi], both ends included.
    static float Range(float lo, float hi);
    // Uniform float in [0, 1].
    static float Value() { return Range(0.0f, 1.0f); }

private:
    static uint64_t Next();
};

} // namespace engine
