#include "game/Tutorial/TutorialBoard.h"

const std::map<int, std::vector<std::string>>& TutorialBoard::Goods()
{
    // Slot 7 is (2, 1), just below step one's (1, 1): a Cola pair lands beside Water and Milk.
    static const std::map<int, std::vector<std::string>> goods = {{7, {"Water", "Milk"}}};
    return goods;
}
