#pragma once
// The HUD of the "Game" scene for a portrait phone: the canvas "HUD" with the level badge, timer
// and pause button at the top, the goal panel and the stage strip under them, the screen frames,
// the dimming of the goal panel sequence, the tutorial overlay, the win, loss and pause screens,
// and the empty bottom strip "BoostBar" that the boost buttons fill. Also the goal widget and the
// goal trail templates.
#include <utility>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Prefab.h"
#include "engine/core/Ref.h"

namespace engine {
class Button;
class GameObject;
} // namespace engine
class DragAndDrop;
class UIManager;

class HudLayout {
public:
    static constexpr const char* kCanvasName = "HUD";
    static constexpr const char* kBoostBarName = "BoostBar";
    // The layout is made for this canvas; the scaler fits it to the screen.
    static constexpr float kReferenceWidth = 1080;
    static constexpr float kReferenceHeight = 1920;
    // Distances from the top of the safe area to the centres of the top rows.
    static constexpr float kTopBarY = 60;
    static constexpr float kGoalPanelY = 160;
    static constexpr float kStagePanelY = 280;
    // The bottom strip stays below the shelf, so it never covers a shelf box.
    static constexpr float kBoostBarHeight = 220;
    static constexpr float kBoostBarBottom = 20;

    HudLayout() = delete;

    // Builds the HUD into the scene under construction, creates the UIManager with every widget
    // bound, and gives the game manager a goal trail template when it has none.
    static UIManager* Build();

    // One goal widget: a tile with the good's icon, the count and a hidden checkmark.
    static engine::Prefab GoalWidgetTemplate();
    // The goal trail: a small looping star-spark effect that leaves its sparks behind in the world.
    static engine::Prefab StarTrailTemplate();
};

// The pause button and the pause screen. Pausing stops time and input; resuming gives back the
// timer hold and the dragging state that stood before the pause, so pausing during a goal panel
// sequence or a bomb's aiming does not start the stage early or free the shelf.
class PauseMenu : public engine::Component {
public:
    engine::Ref<engine::GameObject> pauseScreen;

    // Does nothing while the pause screen, the win screen or the loss screen shows.
    void Open();
    void Resume();
    void Restart();
    bool IsOpen() const;

private:
    bool _timerHeld = false;
    std::vector<std::pair<engine::Ref<DragAndDrop>, bool>> _dragging;
};
