#pragma once
// One goal of a stage: pack `count` boxes of the good `itemID`. An empty or "Random" itemID is
// a random goal whose good is drawn when the stage starts.
#include <cstdint>
#include <string>

struct Goal {
    static constexpr const char* kRandomID = "Random";

    std::string itemID;
    int32_t count = 0;
    bool isCompleted = false;

    Goal() = default;
    Goal(std::string itemID, int32_t count) : itemID(std::move(itemID)), count(count) {}

    bool IsRandom() const { return itemID.empty() || itemID == kRandomID; }
    bool operator==(const Goal&) const = default;
};
