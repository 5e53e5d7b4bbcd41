#pragma once
// The stars of the win screen: commits what the win earned the moment the screen appears, then
// lights the stars won and shows the best the level has earned so far.
class LevelManager;
class UIManager;

class WinStars {
public:
    static constexpr const char* kUnlitColour = "#2B3A2E";
    static constexpr float kUnlitOpacity = 0.55f;

    static void Show(UIManager& ui, const LevelManager& level);
};
