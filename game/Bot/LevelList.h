#pragma once
// Reads a list of levels as the bot's command line gives it: numbers, ranges and "tutorial",
// separated by commas ("1-60", "3,5,7-9", "tutorial,1-10").
#include <optional>
#include <string>
#include <vector>

class LevelList {
public:
    static constexpr int kTutorial = -1;
    // Unset with the reason in `error` when the text is not such a list.
    static std::optional<std::vector<int>> Parse(const std::string& text, std::string& error);
};
