#pragma once
// The tutorial of the "Game" scene: the Tutorial component on a small canvas of its own with the
// pointing hand on it. Outside the tutorial level it stays inactive, so no hand loops over a
// level the player already knows.
class Tutorial;

struct TutorialLayout {
    // Over the board but under the HUD's canvas, so that its dimming and its end and pause
    // screens cover the hand as they cover the board.
    static constexpr int kSortingOrder = -1;
    static constexpr float kHandSize = 240;
    static constexpr const char* kHandSprite = "hand";
    static constexpr const char* kHandPressedSprite = "hand_pressed";
};

// Adds the tutorial to the scene being built, after the game manager. The component wakes with
// the scene when the manager says the tutorial is due and stays asleep otherwise.
Tutorial* BuildTutorial();
