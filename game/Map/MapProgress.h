#pragma once
// What the level map shows of each level: its best stars in the player's play mode, whether it
// was won, and whether it is open (every level up to the first not yet won).
#include <vector>

struct MapLevel {
    int level = 0;
    int stars = 0;
    bool won = false;
    bool open = false;
};

class MapProgress {
public:
    // Levels 1..maxLevel from the store. A level counts as won when it holds stars in any play
    // mode, or lies below the stored level to play (progress made before stars were kept).
    static std::vector<MapLevel> Levels(int maxLevel);
    // The first level not yet won; maxLevel once every level is won.
    static int NextLevel(const std::vector<MapLevel>& levels);
    static bool AllDone(const std::vector<MapLevel>& levels);
    static int TotalStars(const std::vector<MapLevel>& levels);
};
