#pragma once
// Frames the level creator's board: an orthographic camera looking down at it from the player's
// side, drawing into the part of the screen beside the authoring panel.
#include "engine/core/Component.h"
#include "engine/core/Ref.h"

class LevelCreator;

class LevelCreatorCamera : public engine::Component {
public:
    engine::Ref<LevelCreator> creator;

    static constexpr float kPitch = 78;
    static constexpr float kDistance = 20;
    // World units kept free around the board.
    static constexpr float kMargin = 0.8f;

    void Start() override { Frame(); }
    void Update() override { Frame(); }
    // Places the camera for the board size the creator shows and the screen's current size.
    void Frame();
};
