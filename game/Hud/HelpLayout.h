#pragma once
// Builds the two help buttons of the HUD, undo and hint, with the components behind them
// (DropUndo, Hint), and places them for the screen's shape.
namespace engine {
class Transform;
}

class HelpLayout {
public:
    static constexpr const char* kUndoButton = "UndoButton";
    static constexpr const char* kHintButton = "HintButton";
    static constexpr float kButtonSize = 100;

    HelpLayout() = delete;

    // The buttons go under `safeArea` of the HUD's canvas.
    static void Build(engine::Transform* safeArea);
    // Portrait: a column under the pause button, beside the goals. Landscape: left of the pause
    // button, above the boosts' column.
    static void Place(engine::Transform* canvas, bool landscape);
};
