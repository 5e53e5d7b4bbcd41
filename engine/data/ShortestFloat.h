#pragma once
// Widens a float to the double that prints as the float's shortest decimal text, so 0.3f is
// stored and written as 0.3 rather than 0.30000001192092896. Internal to engine/data.
#include <charconv>

namespace engine {

inline double ShortestDouble(float value)
{
    char text[64];
    auto written = std::to_chars(text, text + sizeof(text), value);
    double wide = static_cast<double>(value);
    if (written.ec == std::errc()) {
        // from_chars, unlike strtod, ignores the process locale's decimal separator.
        std::from_chars(text, written.ptr, wide);
    }
    return wide;
}

} // namespace engine
