#pragma once
// The mechanics a level record uses (board size, stages, random goals, obstacle boxes, cracking
// platforms, holes, Block goods, the number of goods), and which of them each level of a list is
// the first to bring in: what the bot's chart marks.
#include <memory>
#include <string>
#include <vector>

class LevelData;

class LevelMechanics {
public:
    // Short names, e.g. "4x6 board", "2 stages", "breakable boxes", "Block kind", "5 goods".
    static std::vector<std::string> Of(const LevelData& record);
    // For each record in list order: the mechanics no earlier record of the list used. The goods
    // count is new only when it is larger than every earlier one.
    static std::vector<std::vector<std::string>>
    FirstAppearances(const std::vector<std::shared_ptr<const LevelData>>& records);
};
