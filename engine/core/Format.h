#pragma once
// Numbers as the game writes them in texts and log lines: the shortest decimal that reads back
// as the same value ("37.5", "100", "0.5"), independent of the process locale.
#include <string>

#include "engine/core/ShortestChars.h"

namespace engine {

inline std::string FormatNumber(float value)
{
    return ShortestText(value);
}

inline std::string FormatNumber(double value)
{
    return ShortestText(value);
}

inline std::string FormatNumber(int value)
{
    return std::to_string(value);
}

} // namespace engine
