#pragma once
// Builds the options screen (OptionsPanel) over the HUD's canvas and the pause screen's button
// that opens it.
namespace engine {
class Transform;
}
class OptionsPanel;

class OptionsLayout {
public:
    OptionsLayout() = delete;

    // The screen goes under `canvas`, above what is there already; the opening button goes on
    // the pause panel at height `buttonY` from its centre, `buttonWidth` wide.
    static OptionsPanel* Build(engine::Transform* canvas, engine::Transform* pausePanel, float buttonY,
                               float buttonWidth);
};
