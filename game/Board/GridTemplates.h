#pragma once
// A board size paired with the board template of that size (a Grid with one Slot per cell).
#include "engine/core/Prefab.h"

#include "game/Tables/Enums.h"

struct GridTemplates {
    Enums::GridSize size = Enums::GridSize::Grid_3x4;
    // The board itself (`template` is a keyword).
    engine::Prefab gridTemplate;
};
