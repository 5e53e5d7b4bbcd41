#pragma once
// Start-up and shut-down of the program around the frame loop: logging, the data folder and the
// player's store, the assets root, the random seed.
#include "engine/app/AppOptions.h"

namespace engine {

class App {
public:
    // Applies the options and opens the player's store (or a throw-away one when `privateStore`).
    // False with one error line when the program cannot run at all.
    static bool Init(const AppOptions& options, bool privateStore = false);
    // Takes the data folder for this process, so that one player at a time uses its store (done by
    // Init for the player's store). False with one error line naming the holder's pid when
    // another process has it.
    static bool LockDataFolder();
    // Flushes the store and closes the log file.
    static void Shutdown();
};

// Steps frames of exactly 1/60 s of real time; a run is a pure function of its inputs and seed.
class HeadlessRunner {
public:
    static constexpr float kFrameSeconds = 1.0f / 60.0f;
    static void RunFrames(int count);
    // round(seconds × 60) frames.
    static void RunSeconds(float seconds);
    // Runs frames until the condition holds (checked before each frame); false on timeout.
    template <class Condition> static bool RunUntil(Condition condition, float maxSeconds)
    {
        int limit = static_cast<int>(maxSeconds * 60.0f + 0.5f);
        for (int i = 0; i < limit; ++i) {
            if (condition()) {
                return true;
            }
            RunFrames(1);
        }
        return condition();
    }
};

} // namespace engine
