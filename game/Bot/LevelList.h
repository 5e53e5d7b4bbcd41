#pragma once
// Reads a list of levels as the bot's command line gives it: numbers, ranges and "tutorial",
// separated by commas ("1-60", "3,5,7-9", "tutorial,1-10").
#include <string>
#include <vector>

#include "engine/core/Result.h"

class LevelList {
public:
    static constexpr int kTutorial = -1;
    // An error with the reason when the text is not such a list.
    static engine::Result<std::vector<int>> Parse(const std::string& text);
};
