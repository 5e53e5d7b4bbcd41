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
};
