#pragma once
// The platform under a board slot. Slot keeps it as its nested SlotType; the numbers are fixed.
#include <cstdint>

enum class SlotType : int32_t {
    DEFAULT = 0,
    DESTRUCTIBLE = 1,
    EMPTY = 2,
};
