#pragma once
// The in-game interface as the level controller talks to it. Until the HUD's widgets exist it
// keeps what it was told (level, timer, goals, bars, end of game) and runs the stage intro that
// holds dragging and the stage timer before a stage starts.
#include <string>
#include <vector>

#include "engine/core/Math.h"
#include "engine/timing/Coroutine.h"

#include "game/Helpers/Goal.h"
#include "game/Helpers/Singleton.h"

class UIManager : public Singleton<UIManager> {
public:
    // The stage intro as the goal panel paces it: 0.3 s, 0.4 s more when an earlier row of goals
    // shrinks away, 0.5 s per goal; the stage timer starts 0.2 s after that.
    static constexpr float kIntroLead = 0.3f;
    static constexpr float kIntroClearOld = 0.4f;
    static constexpr float kIntroPerGoal = 0.5f;
    static constexpr float kIntroTail = 0.2f;
    static constexpr float kWinScreenDelay = 2.5f;

    UIManager();

    void SetLevel(int currentLevel);
    void ShowTutorial();
    void HideTutorial();
    void UpdateTimer(float timeLeft);
    void LowTimeWarning();
    void StopLowTimeWarning();
    // Deferred by the name "UpdateSublevel" from the level controller.
    void UpdateSublevel();
    void UpdateBar(int currentStage, float progress);
    void UpdateGoal(const Goal& goal, engine::Vector3 pos);
    void EndGame(bool hasWon);
    // Deferred by the name "WinScreen" from EndGame.
    void WinScreen();

    // Whether the end screens are shown; no screen exists yet, so none is.
    bool IsWinScreenShown() const { return false; }
    bool IsLoseScreenShown() const { return false; }
    bool IsOutOfTimeShown() const { return false; }
    bool IsOutOfSpaceShown() const { return false; }
    // True from a stage's "UpdateSublevel" until its intro has resumed the level.
    bool IsIntroRunning() const { return introRunning; }

    // What the interface was told, for tests: one line per call ("SetLevel 3", "UpdateBar 0 0.5").
    std::vector<std::string> calls;
    int shownLevel = 0;
    float shownTime = 0;
    bool lowTimeWarning = false;
    bool introRunning = false;

private:
    engine::Coroutine SetNewGoalUI();
    // Goal widgets of the stage before; their shrinking lengthens the next intro.
    int _shownGoals = 0;
};
