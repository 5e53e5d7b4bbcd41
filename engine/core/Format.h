#pragma once
// Numbers as the game writes them in texts and log lines: the shortest decimal that reads back
// as the same value ("37.5", "100", "0.5"), independent of the process locale.
#include <charconv>
#include <string>

namespace engine {

inline std::string FormatNumber(float value)
{
    char text[64];
    auto written = std::to_chars(text, text + sizeof(text), value);
    return written.ec == std::errc() ? std::string(text, written.ptr) : std::string("0");
}

inline std::string FormatNumber(double value)
{
    char text[64];
    auto written = std::to_chars(text, text + sizeof(text), value);
    return written.ec == std::errc() ? std::string(text, written.ptr) : std::string("0");
}

inline std::string FormatNumber(int value)
{
    return std::to_string(value);
}

} // namespace engine
