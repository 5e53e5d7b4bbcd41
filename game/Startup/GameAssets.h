#pragma once
// Whether the assets folder is the game's: the files every start reads are there and plain
// files, so a wrong --assets is refused at once instead of starting a game on an empty board.
#include "engine/core/Result.h"

class GameAssets {
public:
    // Fails with "the assets folder 'ROOT' has no readable FILE" for the first file missing.
    static engine::Result<void> Check();
};
