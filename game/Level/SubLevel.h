#pragma once
// One stage of a level: its goals in display order and its time limit in seconds.
#include <cstdint>
#include <vector>

#include "game/Level/Goal.h"

struct SubLevel {
    std::vector<Goal> goals;
    int32_t time = 0;

    SubLevel() = default;
    SubLevel(std::vector<Goal> goals, int32_t time) : goals(std::move(goals)), time(time) {}
};
