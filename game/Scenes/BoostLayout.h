#pragma once
// The three boost buttons of the game screen (Freeze, Bomb, ReRoll) in the HUD's bottom bar, with
// the bomb's picture, the dark card laid under the board while it is aimed and its explosion.
namespace engine {
class Transform;
}

struct BoostLayout {
    // The lowest level number at which each boost can be used.
    static constexpr int kFreezeUnlockLevel = 3;
    static constexpr int kBombUnlockLevel = 4;
    static constexpr int kReRollUnlockLevel = 2;

    static constexpr float kButtonSize = 220;
    // Height of the bar of the buttons' own canvas, used while the scene has no HUD.
    static constexpr float kOwnBarHeight = 300;
    static constexpr const char* kHudCanvas = "HUD";
    static constexpr const char* kBoostBar = "BoostBar";
    static constexpr const char* kOwnCanvas = "BoostCanvas";
};

// The container named "BoostBar" under the canvas "HUD", or null when the scene has none.
engine::Transform* FindBoostBar();

// Builds the three buttons into `boostBar`. With null it looks for the HUD's container and,
// when there is none, puts them on a canvas of their own named "BoostCanvas" at the bottom of the
// screen. Returns the container the buttons went into.
engine::Transform* BuildBoostBar(engine::Transform* boostBar);

// Lays the buttons in `boostBar` along it: in a row when it is a strip, down it from the top when
// it is taller than wide (the landscape HUD's right column). Again after the bar changes shape.
void ArrangeBoostButtons(engine::Transform* boostBar);
