#pragma once
// Lays a board out by the level generator's rules: holes on the edge, unbreakable boxes off the
// first and last rows, then breakable and openable boxes, each placed in mirrored pairs (one on
// the middle column for an odd count); cracking platforms on open slots; boxes of goods apart
// from each other; refused unless every walkable slot reaches every other and six stay open.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

// A small generator whose draws are the same on every machine and library.
class DailyRandom {
public:
    explicit DailyRandom(uint64_t seed) : _state(seed) {}
    uint64_t Next();
    // Uniform in [0, count); 0 for a count of 0.
    size_t Below(size_t count);

private:
    uint64_t _state;
};

struct DailyDesign {
    int cols = 3;
    int rows = 4;
    int boxes = 0;
    int breakable = 0;
    int unbreakable = 0;
    int openable = 0;
    int holes = 0;
    std::vector<int> cracks;
};

struct DailyBoardLayout {
    // One box letter and one slot level per slot, row by row.
    std::string letters;
    std::vector<int32_t> levels;
};

class DailyLayout {
public:
    static constexpr int kAttempts = 2000;
    static constexpr int kMinOpenSlots = 6;
    // Unset when no attempt fits the design.
    static std::optional<DailyBoardLayout> Make(const DailyDesign& design, DailyRandom& random);
};
