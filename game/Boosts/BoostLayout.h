#pragma once
// The boost buttons of the game screen in the HUD's bottom bar, one per row of kBoostTypeRows in
// table order, with an aimed boost's picture, the dark card laid under the board while it is aimed
// and its explosion.
#include <cstddef>
#include <string>

namespace engine {
class Transform;
}
struct BoostTypeRow;

struct BoostLayout {
    static constexpr float kButtonSize = 220;
    // The buttons share this middle part of the bar in equal cells, one centred in each: with
    // three, at 0.2, 0.5 and 0.8 of it.
    static constexpr double kButtonSpan = 0.9;
    // The least room between two buttons; buttons shrink rather than come closer.
    static constexpr float kButtonGap = 8;
    // Height of the bar of the buttons' own canvas, used while the scene has no HUD.
    static constexpr float kOwnBarHeight = 300;
    static constexpr const char* kHudCanvas = "HUD";
    static constexpr const char* kBoostBar = "BoostBar";
    static constexpr const char* kOwnCanvas = "BoostCanvas";
};

// The container named "BoostBar" under the canvas "HUD", or null when the scene has none.
engine::Transform* FindBoostBar();

// The button's object name of a boost: its table name and "Boost", "FreezeBoost".
std::string BoostButtonName(const BoostTypeRow& row);
// Where the button of the row at `index` of `count` sits along the bar, 0..1.
float BoostButtonAlong(size_t index, size_t count);
// The buttons' scale on a bar this long (in the bar's units) holding `count` of them: 1 while
// each has its full size and the gap, less when they would crowd.
float ButtonScale(float barLength, size_t count);

// Builds one button per boost into `boostBar`. With null it looks for the HUD's container and,
// when there is none, puts them on a canvas of their own named "BoostCanvas" at the bottom of the
// screen. Returns the container the buttons went into.
engine::Transform* BuildBoostBar(engine::Transform* boostBar);

// Lays the buttons in `boostBar` along it: in a row when it is a strip, down it from the top when
// it is taller than wide (the landscape HUD's right column). Again after the bar changes shape.
void ArrangeBoostButtons(engine::Transform* boostBar);
// Scales the buttons to the bar's present length (see ButtonScale) and returns that length. The
// bar's BoostBarFit does it whenever the length changes, once the canvas has laid the bar out.
float FitBoostButtons(engine::Transform* boostBar);
