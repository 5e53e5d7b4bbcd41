#pragma once
// How the clock treats a level: as designed, with every stage time doubled, or not at all. The
// player picks it in the settings panel; it is kept under StoreKeys::kPlayMode by its name.
#include <optional>
#include <string>

enum class PlayMode { Normal, Relaxed, Untimed };

class PlayModes {
public:
    // "normal", "relaxed", "untimed": the stored and printed names.
    static const char* Name(PlayMode mode);
    static std::optional<PlayMode> FromName(const std::string& name);
    // The stored mode; Normal when the store holds none or a name it does not know.
    static PlayMode Stored();
    // Whether a stage's clock counts down and can lose the level (not in Untimed).
    static bool ClockRuns(PlayMode mode);
    // The factor on every stage time: 2 in Relaxed, else 1.
    static float TimeFactor(PlayMode mode);
    // Of two modes, the one that asks less of the player (Untimed, then Relaxed, then Normal): a
    // level played partly in an easier mode earns that mode's stars.
    static PlayMode Easier(PlayMode a, PlayMode b);
};
