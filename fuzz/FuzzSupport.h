#pragma once
// What every fuzz target shares: the shipped catalogue, and a log sink that stops the run when a
// line written by the code under test is not one printable line.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Log.h"

#include "game/Tables/ItemCategory.h"

class LevelData;

namespace fuzz {

// False when the text holds a line break, a terminal escape or another C0 control.
inline bool IsOneLine(std::string_view text)
{
    for (unsigned char c : text) {
        if (c < 0x20 || c == 0x7F) {
            return false;
        }
    }
    return true;
}

// A message that breaks the one-line rule is a finding like a crash.
inline void RequireOneLine(std::string_view text, const char* what)
{
    if (!IsOneLine(text)) {
        std::fprintf(stderr, "%s is not one printable line: %.*s\n", what, static_cast<int>(text.size()), text.data());
        std::abort();
    }
}

// Quiets stderr and checks every log line instead; installed once per process.
void CheckLogLines();

// The catalogue the game ships, read once.
const std::vector<ItemCategory>& ShippedCatalogue();

inline std::string_view Text(const std::uint8_t* data, std::size_t size)
{
    return {reinterpret_cast<const char*>(data), size};
}

// The record a level file's text reads as, or null when it is refused: a refusal (of the JSON or
// of the record) must be one printable line.
std::shared_ptr<LevelData> ReadRecord(const std::uint8_t* data, std::size_t size);

} // namespace fuzz
