/*
 * Keeps what the level controller reports as text lines and shown values, and paces the start of a
 * stage and the win screen. UpdateSublevel starts a coroutine that holds dragging, waits longer
 * the more goals there are, then frees dragging and resumes the level. A win schedules WinScreen
 * by name, which pauses the level.
 */
#include "game/Managers/UIManager.h"

#include <charconv>

#include "engine/core/Log.h"

#include "game/Gameplay/Shelf.h"
#include "game/Managers/LevelManager.h"

namespace {
// The shortest text that reads back as the same float: 0.25, 0.33333334, 1.
std::string Number(float value)
{
    char text[32];
    auto written = std::to_chars(text, text + sizeof(text), value);
    return written.ec == std::errc() ? std::string(text, written.ptr) : std::string("0");
}
} // namespace

UIManager::UIManager()
{
    // Deferred calls find their method by these strings, so they must match the names passed to
    // Invoke.
    RegisterMethod<UIManager>("UpdateSublevel", &UIManager::UpdateSublevel);
    RegisterMethod<UIManager>("WinScreen", &UIManager::WinScreen);
}

void UIManager::SetLevel(int currentLevel)
{
    shownLevel = currentLevel;
    calls.push_back("SetLevel " + std::to_string(currentLevel));
}

void UIManager::ShowTutorial()
{
    calls.push_back("ShowTutorial");
}

void UIManager::HideTutorial()
{
    calls.push_back("HideTutorial");
}

void UIManager::UpdateTimer(float timeLeft)
{
    shownTime = timeLeft;
}

void UIManager::LowTimeWarning()
{
    // Logs the first call only, until StopLowTimeWarning clears the flag.
    if (!lowTimeWarning) {
        calls.push_back("LowTimeWarning");
    }
    lowTimeWarning = true;
}

void UIManager::StopLowTimeWarning()
{
    lowTimeWarning = false;
}

void UIManager::UpdateSublevel()
{
    calls.push_back("UpdateSublevel");
    StopLowTimeWarning();
    if (LevelManager* level = LevelManager::Instance()) {
        shownTime = level->timeLeft;
    }
    StartCoroutine(SetNewGoalUI());
}

engine::Coroutine UIManager::SetNewGoalUI()
{
    introRunning = true;
    LevelManager* level = LevelManager::Instance();
    // Counted before the first wait, so goals that change during the intro do not alter its
    // length.
    int goals = level ? static_cast<int>(level->currentGoal.size()) : 0;
    if (Shelf* shelf = Shelf::Instance()) {
        shelf->DisableDrag();
    }
    co_await engine::Seconds(kIntroLead);
    // Three goals after an earlier row take 0.3 + 0.4 + 1.5 + 0.2 = 2.4 seconds; without that row,
    // 2.0.
    if (_shownGoals > 0) {
        co_await engine::Seconds(kIntroClearOld);
    }
    _shownGoals = goals;
    for (int i = 0; i < goals; ++i) {
        co_await engine::Seconds(kIntroPerGoal);
    }
    co_await engine::Seconds(kIntroTail);
    // Looked up again because the instance found before the waits may be gone by now.
    if (Shelf* shelf = Shelf::Instance()) {
        shelf->EnableDrag();
    }
    if (LevelManager* controller = LevelManager::Instance()) {
        controller->Resume();
        controller->SetPausedTime(false);
    }
    introRunning = false;
}

void UIManager::UpdateBar(int currentStage, float progress)
{
    engine::Log::Debug("Update Bar " + std::to_string(currentStage) + " " + Number(progress));
    calls.push_back("UpdateBar " + std::to_string(currentStage) + " " + Number(progress));
}

void UIManager::UpdateGoal(const Goal& goal, engine::Vector3 /*pos*/)
{
    calls.push_back("UpdateGoal " + goal.itemID + " " + std::to_string(goal.count));
}

void UIManager::EndGame(bool hasWon)
{
    // A lost level calls again every frame while its time is out; one line tells it.
    std::string line = hasWon ? "EndGame won" : "EndGame lost";
    // Compares with the last line only, so a different call in between lets the same result be
    // logged again.
    if (calls.empty() || calls.back() != line) {
        calls.push_back(line);
    }
    if (hasWon) {
        Invoke("WinScreen", kWinScreenDelay);
    }
}

void UIManager::WinScreen()
{
    calls.push_back("WinScreen");
    if (LevelManager* level = LevelManager::Instance()) {
        level->Pause();
    }
}
