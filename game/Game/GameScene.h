#pragma once
// The scene "Game": the camera over the board with the supply shelf below it on a portrait
// screen, the level controller with the board's container, the shelf with its three places, and
// the managers of one level. Every level start and restart builds it anew.
#include <memory>

#include "engine/core/Math.h"

class LevelData;

inline constexpr const char* kGameScene = "Game";

struct GameSceneLayout {
    // The camera looks down at the board from the player's side (+z), pitched this far.
    static constexpr float kCameraPitch = 65;
    static constexpr float kCameraDistance = 11.5f;
    static constexpr float kCameraFieldOfView = 12;
    // Point of the board the camera aims at: a little towards the shelf, so both fit.
    static constexpr engine::Vector3 kCameraTarget{0, 0, 1.2f};
    // The shelf stands on the near side of the largest board (six rows); smaller boards draw it
    // up to this far in front of their near row of slots (BoardFraming).
    static constexpr engine::Vector3 kShelfPosition{0, 0, 4.4f};
    static constexpr float kShelfPlaceSpacing = 1.1f;
    static constexpr float kShelfGap = 0.8f;
    // New boxes appear out of sight, below the board, until the shelf or a slot takes them.
    static constexpr engine::Vector3 kLevelControllerPosition{0, -10, 0};

    static engine::Vector3 CameraPosition();
};

// Registers the scene with the scene manager (again harmless).
void RegisterGameScene();

// A record every build of the scene presets in the level controller (scripted runs); it is
// played while the level number matches it. Null clears it.
void SetGameScenePresetLevel(std::shared_ptr<LevelData> record);
