#pragma once
// The one table of every key the game keeps in the player's store: its type and the values it
// may hold. What shows the store (the scenario state line) and what moves it between machines
// (the progress file) read it; a key missing here is neither shown nor carried.
#include <optional>
#include <string>
#include <vector>

struct StoreKeyRow {
    enum class Type { Int, Float, Text };
    // The key, or for a family of keys its stem: "bestStars" stands for "bestStars1",
    // "bestStars2" and so on, one per level.
    std::string key;
    Type type = Type::Int;
    bool perLevel = false;
    // Inclusive bounds of an int or float.
    double min = 0;
    double max = 0;
    // What a text must be: "language", "playMode", "date" or "" (any short line).
    std::string text;
};

class StoreKeyTable {
public:
    // Every row, in the order the store is shown.
    static const std::vector<StoreKeyRow>& Rows();
    // The row of a concrete key ("bestStars12" finds the "bestStars" family); unset for a key
    // the game does not keep.
    static std::optional<StoreKeyRow> Find(const std::string& key);
    // The concrete keys in the order the store is shown, for levels 1..maxLevel.
    static std::vector<std::string> Keys(int maxLevel);
    // The level of a per-level key, else 0.
    static int LevelOf(const std::string& key, const StoreKeyRow& row);
};
