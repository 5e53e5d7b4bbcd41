#pragma once
// Widens a float to the double that prints as the float's shortest decimal text, so 0.3f is
// stored and written as 0.3 rather than 0.30000001192092896. Internal to engine/data.
#include <string>

#include "engine/core/ShortestChars.h"

namespace engine {

inline double ShortestDouble(float value)
{
    std::string text = ShortestText(value);
    return ParseDouble(text.data(), text.data() + text.size(), static_cast<double>(value));
}

} // namespace engine
