#pragma once
// Builds the level map's widgets for the screen's size: in portrait a header, the daily board's
// card, the scrolling grid of levels and the Play button, from top to bottom; in landscape the
// header, card and button in a column beside the grid.
#include "engine/core/Math.h"

namespace engine {
class Transform;
}
class LevelMap;

class MapLayout {
public:
    // Centre distance of two neighbouring level tiles, and a tile's size (canvas units).
    static constexpr float kPitch = 200;
    static constexpr float kTile = 176;
    static constexpr float kMargin = 40;

    // Fills `root` (stretched over the canvas) with the map's widgets and hands their references
    // to `map`. `canvasSize` in canvas units; `safeBottom`, `safeTop` the insets of the safe area.
    static void Build(LevelMap& map, engine::Transform* root, engine::Vector2 canvasSize, float safeBottom,
                      float safeTop);
};
