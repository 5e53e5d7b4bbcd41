#pragma once
// Program-wide settings the game may change: the frame rate it asks for, whether it runs
// unfocused, and its wish to quit, which the loop reads.
namespace engine {

struct Application {
    static inline int targetFrameRate = 60;
    static inline bool runInBackground = false;
    static inline bool isFocused = true;
    static inline bool quitRequested = false;
    static void Quit() { quitRequested = true; }
};

} // namespace engine
