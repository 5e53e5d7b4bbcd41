#pragma once
// Frame timing as the game reads it. The engine writes these at the start of every frame.
#include <cstdint>

namespace engine {

struct Time {
    static inline float deltaTime = 0;          // seconds of this frame, scaled
    static inline float unscaledDeltaTime = 0;  // seconds of this frame, real
    static inline float timeScale = 1;          // 0 stops physics, scaled waits, tweens and deferred calls
    static inline float fixedDeltaTime = 0.02f; // physics step (50 Hz)
    static inline double time = 0;              // scaled seconds since start
    static inline double unscaledTime = 0;      // real seconds since start
    static inline double fixedTime = 0;         // scaled seconds of the last physics step
    static inline int64_t frameCount = 0;
    // True while the engine runs the fixed steps of a frame.
    static inline bool inFixedStep = false;

    static void Reset()
    {
        deltaTime = unscaledDeltaTime = 0;
        timeScale = 1;
        fixedDeltaTime = 0.02f;
        time = unscaledTime = fixedTime = 0;
        frameCount = 0;
        inFixedStep = false;
    }
};

} // namespace engine
