/*
 * Turns key presses and the held pointer into level jumps, pauses and interface toggles. Start
 * either finishes the tutorial and goes to level 1 or pauses the level; Update then polls the
 * input, and LoadLevel jumps to a typed number. The managers are looked up at each use and tested
 * for null, as are the component's references, so an unset one just disables its action.
 */
#include "game/Game/Marketing.h"

#include <charconv>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Screen.h"
#include "engine/core/Transform.h"
#include "engine/input/Input.h"
#include "engine/ui/Image.h"
#include "engine/ui/InputField.h"

#include "game/Game/GameManager.h"
#include "game/Level/LevelManager.h"

using namespace engine;

void Marketing::Start()
{
    GameManager* gm = GameManager::Instance();
    LevelManager* level = LevelManager::Instance();
    if (gm && gm->playTutorial) {
        // With the flag cleared, a later Start takes the pause branch instead.
        gm->playTutorial = false;
        gm->SaveTutorial();
        if (level) {
            level->LoadLevelNum(1);
        }
        return;
    }
    if (level) {
        level->Pause();
    }
}

void Marketing::Update()
{
    LevelManager* level = LevelManager::Instance();
    if (Input::GetKeyDown(Key::Escape) && marketingUI) {
        marketingUI->SetActive(!marketingUI->ActiveSelf());
        if (level) {
            // Read after the toggle: showing the panel pauses, hiding it resumes.
            marketingUI->ActiveSelf() ? level->Pause() : level->Resume();
        }
    }
    if (Input::GetKeyDown(Key::U) && allUI) {
        allUI->SetActive(!allUI->ActiveSelf());
    }
    if (Input::GetKeyDown(Key::H) && hand) {
        hand->SetEnabled(!hand->IsEnabled());
    }
    if (Input::GetKeyDown(Key::N) && level) {
        // The tutorial's -1 is raised to 0 first, so LoadNext does not advance from -1.
        if (level->currentLevel == -1) {
            level->currentLevel = 0;
        }
        level->LoadNext();
    }
    if (Input::GetKeyDown(Key::P) && level) {
        if (GameManager* gm = GameManager::Instance()) {
            level->LoadLevelNum(gm->CurrentLevel - 1);
        }
    }
    if (Input::GetMouseButton(0)) {
        Log::Debug("Mouse Right Clicked");
        if (hand) {
            hand->transform->SetPosition(Input::MousePosition() + CalculateOffset());
        }
    }
    if (Input::GetMouseButtonUp(0) && hand) {
        // Parks the hand far outside the screen but leaves it enabled, so the H toggle keeps its
        // state.
        hand->transform->SetPosition({-1000, -1000, 0});
    }
}

Vector3 Marketing::CalculateOffset() const
{
    // Scales with the screen: (160, -85) at 1920x1080, (80, -42.5) at 960x540.
    return {Screen::width * 160.0f / 1920.0f, Screen::height * -85.0f / 1080.0f, 0};
}

void Marketing::LoadLevel()
{
    if (!inputField) {
        return;
    }
    const std::string& text = inputField->GetText();
    int number = 0;
    // A leading minus is accepted, a plus sign or space is not, and overflow is reported in ec.
    // For "12a" parsing stops at the a, so end falls short of the text's end.
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), number);
    // Only a whole number, and nothing else, loads a level.
    if (text.empty() || ec != std::errc() || end != text.data() + text.size()) {
        return;
    }
    if (LevelManager* level = LevelManager::Instance()) {
        level->LoadLevelNum(number);
    }
}
