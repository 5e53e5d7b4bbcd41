#pragma once
// The HUD of the "Game" scene for a portrait phone: the canvas "HUD" with the level badge, timer
// and pause button at the top, the goal panel and the stage strip under them, the screen frames,
// the dimming of the goal panel sequence, the tutorial overlay, the win, loss and pause screens,
// and the empty bottom strip "BoostBar" that the boost buttons fill. Also the goal widget and the
// goal trail templates.
#include "engine/core/Prefab.h"

namespace engine {
class Transform;
} // namespace engine
class UIManager;

class HudLayout {
public:
    static constexpr const char* kCanvasName = "HUD";
    static constexpr const char* kBoostBarName = "BoostBar";
    // The tutorial banner's label, under the canvas.
    static constexpr const char* kTutorialHintPath = "SafeArea/TutorialScreen/Text";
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
    // Landscape screens: the HUD stands in a column at each side and the board takes the height
    // between them. The left column holds the badge, the timer, the goals, the stage strip and
    // the tutorial's banner; the right one the pause button and, below it, the boosts.
    static constexpr float kSideColumnWidth = 620;
    static constexpr float kSideColumnCentre = 310;
    static constexpr float kLandscapeGoalY = 200;
    static constexpr float kLandscapeStageY = 330;
    static constexpr float kLandscapeTutorialY = 490;
    static constexpr float kLandscapeBoostTop = 140;

    HudLayout() = delete;

    // Whether the screen is wider than tall, which lays the HUD out at the sides.
    static bool IsLandscape();
    // The share of the screen's width each side column takes in landscape.
    static float SideColumnShare();

    // Builds the HUD into the scene under construction, creates the UIManager with every widget
    // bound, and gives the game manager a goal trail template when it has none.
    static UIManager* Build();

    // Lays the HUD under `canvas` out for the screen's current shape: the portrait rows at the
    // top and bottom, or the landscape side columns. Moves the existing widgets only, so every
    // reference to them and everything they show stays as it is.
    static void ApplyOrientation(engine::Transform* canvas);

    // One goal widget: a tile with the good's icon, the count and a hidden checkmark.
    static engine::Prefab GoalWidgetTemplate();
    // The goal trail: a small looping star-spark effect that leaves its sparks behind in the world.
    static engine::Prefab StarTrailTemplate();
};
