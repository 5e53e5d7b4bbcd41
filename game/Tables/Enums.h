#pragma once
// Scope of the board sizes, the boosts and the advertisement kinds. The numbers are stored in
// level records, so they never change.
#include <cstdint>

#include "engine/core/Component.h"

class Enums : public engine::Component {
public:
    // Columns x rows.
    enum class GridSize : int32_t {
        Grid_3x4 = 0,
        Grid_3x5 = 1,
        Grid_3x6 = 2,
        Grid_4x4 = 3,
        Grid_4x5 = 4,
        Grid_4x6 = 5,
    };

    enum class Boosts : int32_t {
        Freeze = 0,
        Bomb = 1,
        ReRoll = 2,
    };

    enum class AdType : int32_t {
        Rewarded = 0,
        Interstitial = 1,
    };
};
