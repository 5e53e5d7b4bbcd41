#pragma once
// The tutorial level's fixed start: the goods of the board's one box, chosen so that the first
// drop the hand shows shares no good with it (nothing hops, nothing packs), while the second
// drop's good hops over and the third drop packs.
#include <map>
#include <string>
#include <vector>

class TutorialBoard {
public:
    // Goods per slot index of the tutorial record's boxes of goods.
    static const std::map<int, std::vector<std::string>>& Goods();
};
