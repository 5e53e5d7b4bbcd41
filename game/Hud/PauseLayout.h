#pragma once
// The pause panel's rows: evenly spaced from the title at the top to the tutorial and help
// buttons, closer in portrait, wider apart in landscape where the HUD is drawn smaller.
namespace engine {
class Transform;
}

class PauseLayout {
public:
    static constexpr int kRows = 8;
    static constexpr float kPortraitStep = 160;
    // In landscape the canvas fits the screen's height, so a row of 160 would leave the language
    // arrows too little room between the slider above and the options button below for a
    // fingertip (48 px-equivalent); 210 still keeps the panel inside the screen.
    static constexpr float kLandscapeStep = 210;
    static constexpr float kMargin = 40;

    PauseLayout() = delete;

    static constexpr float Height(float step) { return step * kRows + kMargin; }
    // Centre of row i from the panel's centre.
    static constexpr float Y(int row, float step = kPortraitStep) { return (kRows - 1) * step / 2 - row * step; }

    // Spreads the rows of the pause panel under `canvas` for the screen's shape. The portrait
    // panel is raised so the resume button keeps the screen's centre; the landscape one is centred.
    static void Place(engine::Transform* canvas, bool landscape);
};
