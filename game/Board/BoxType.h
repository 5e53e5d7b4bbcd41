#pragma once
// What stands on a board slot. Box keeps it as its nested BoxType; the numbers are fixed because
// records and tools store them.
#include <cstdint>

enum class BoxType : int32_t {
    Empty = 0,
    Default = 1,
    Destructible = 2,
    Indestructible = 3,
    Openable = 4,
};
