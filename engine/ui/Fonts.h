#pragma once
// The interface's stock fonts, looked up on the system by family: a playful default (Comic Neue,
// Debian's fonts-comic-neue; Latin with Slovak and the other western accents) and a plain
// fallback that covers Cyrillic as well (DejaVu Sans, fonts-dejavu-core). Text drawn with the
// default font takes the letters it lacks from the fallback by itself.
#include <string>

#include "engine/ui/Font.h"

namespace engine {

class Fonts {
public:
    static constexpr const char* kDefaultFamily = "Comic Neue";
    static constexpr const char* kFallbackFamily = "DejaVu Sans";

    // Shared for the run, so labels can compare fonts by pointer.
    static FontRef Default();
    static FontRef Fallback();
    // A font of an installed family, found when it is first drawn.
    static FontRef Family(const std::string& family, const std::string& material = "");
};

} // namespace engine
