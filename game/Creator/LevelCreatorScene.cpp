#include "game/Creator/LevelCreatorScene.h"

#include <memory>
#include <string>
#include <vector>

#include "engine/app/DebugUi.h"
#include "engine/app/DebugUiHost.h"
#include "engine/core/Engine.h"
#include "engine/input/InputSystem.h"
#include "engine/render/Camera.h"
#include "engine/render/Light.h"

#include "game/Board/BoardTemplates.h"
#include "game/Creator/LevelCreator.h"
#include "game/Creator/LevelCreatorCamera.h"
#include "game/Creator/LevelCreatorPanel.h"
#include "game/Game/GameManager.h"
#include "game/Game/GameScene.h"
#include "game/Level/LevelData.h"

using namespace engine;

namespace {

// What the creator held when the author pressed Play, so the scene comes back as it was left.
struct Session {
    bool active = false;
    int32_t level = 1;
    Enums::GridSize gridSize = Enums::GridSize::Grid_3x4;
    std::vector<SubLevel> subLevels;
    std::vector<Item::ItemCategory> itemsTypes;
    int32_t maxItemsInLevel = 4;
    bool clickCyclesPlatform = false;
    std::shared_ptr<LevelData> levelData;
    // The file of the record edited, which saving it again replaces without asking.
    std::string editedFile;
    // The level played: its board is the one the author had built.
    std::shared_ptr<LevelData> played;
    std::string lastMessage;
};

Session& CurrentSession()
{
    static Session session;
    return session;
}

int& ListenerId()
{
    static int id = 0;
    return id;
}

// The creator's fields as the scene gives them: a free level number, one stage of three random
// goals, the three kinds of food and drink.
void ApplySceneSettings(LevelCreator& creator)
{
    creator.level = LevelCreator::FirstFreeLevelNumber();
    creator.gridSize = Enums::GridSize::Grid_3x4;
    creator.subLevels = {SubLevel({Goal(Goal::kRandomID, 3)}, 90)};
    creator.itemsTypes = {Item::ItemCategory::Drink, Item::ItemCategory::ProcessedFood, Item::ItemCategory::RawFood};
    creator.maxItemsInLevel = 4;
}

void ApplySession(LevelCreator& creator, const Session& s)
{
    creator.level = s.level;
    creator.gridSize = s.gridSize;
    creator.subLevels = s.subLevels;
    creator.itemsTypes = s.itemsTypes;
    creator.maxItemsInLevel = s.maxItemsInLevel;
    creator.clickCyclesPlatform = s.clickCyclesPlatform;
    creator.EditRecord(s.levelData, s.editedFile);
    creator.lastMessage = s.lastMessage;
    if (s.played) {
        // The record played may differ in size from the one edited; the board follows the played one.
        creator.gridSize = s.played->gridSize;
        creator.RestoreBoard(s.played);
    }
}

void Play(const LevelCreator& creator, std::shared_ptr<LevelData> record)
{
    Session& s = CurrentSession();
    s.active = true;
    s.level = creator.level;
    s.gridSize = creator.gridSize;
    s.subLevels = creator.subLevels;
    s.itemsTypes = creator.itemsTypes;
    s.maxItemsInLevel = creator.maxItemsInLevel;
    s.clickCyclesPlatform = creator.clickCyclesPlatform;
    s.levelData = creator.levelData;
    s.editedFile = creator.EditedFile();
    s.played = record;
    s.lastMessage = "Back from playing level " + std::to_string(record->level);

    // The game plays a preset record whose number is the level to play.
    SetGameScenePresetLevel(record);
    if (GameManager* game = GameManager::Instance()) {
        game->CurrentLevel = record->level;
        game->playTutorial = false;
    }
    SceneManager::LoadScene(kGameScene);
}

int& StartLevel()
{
    static int level = 0;
    return level;
}

void BuildCamera(LevelCreator* creator)
{
    GameObject* camera = GameObject::Create("Main Camera");
    camera->tag = "MainCamera";
    auto* cam = camera->AddComponent<Camera>();
    cam->nearClipPlane = 0.3f;
    cam->farClipPlane = 100;
    camera->AddComponent<LevelCreatorCamera>()->creator = creator;

    GameObject* light = GameObject::Create("Directional Light");
    light->AddComponent<Light>();
    light->transform->SetRotation(Quaternion::Euler(-55, -30, 0));
}

void BuildLevelCreatorScene()
{
    InputSystem::Install();
    // A level played from here and left again must not come back as the scene's preset.
    SetGameScenePresetLevel(nullptr);

    GameObject* manager = GameManager::Template().Instantiate();
    if (auto* gm = manager ? manager->GetComponent<GameManager>() : nullptr) {
        RegisterBoardTemplates(*gm);
    }

    GameObject* container = GameObject::Create("GridContainer");
    auto* creator = GameObject::Create("LevelCreator")->AddComponent<LevelCreator>();
    creator->gridContainer = container;
    ApplySceneSettings(*creator);
    Session& session = CurrentSession();
    if (session.active) {
        ApplySession(*creator, session);
        session = Session{};
    } else if (StartLevel() > 0) {
        creator->LoadLevelFile(StartLevel());
    }
    StartLevel() = 0;
    Ref<LevelCreator> self(creator);
    creator->playLevel = [self](std::shared_ptr<LevelData> record) {
        if (LevelCreator* c = self.Get()) {
            Play(*c, std::move(record));
        }
    };

    BuildCamera(creator);

    GameObject* panelObject = GameObject::Create("AuthoringPanel");
    auto* panel = panelObject->AddComponent<LevelCreatorPanel>();
    panel->creator = creator;
    Ref<LevelCreatorPanel> panelRef(panel);
    panelObject->AddComponent<DebugUiHost>()->draw = [panelRef](DebugUi& ui) {
        if (LevelCreatorPanel* p = panelRef.Get()) {
            p->Draw(ui);
        }
    };
}

// In the game scene of a level played from the creator: the way back.
void AddWayBack(const std::string& scene)
{
    if (scene != kGameScene || !CurrentSession().active) {
        return;
    }
    const int32_t level = CurrentSession().played ? CurrentSession().played->level : 0;
    GameObject* back = GameObject::Create("LevelCreatorWayBack");
    back->AddComponent<DebugUiHost>()->draw = [level](DebugUi& ui) {
        if (ui.BeginWindow(LevelCreatorPanel::kWindowTitle, 8, 8, 240)) {
            ui.Text("Playing level " + std::to_string(level) + " as built");
            if (ui.Button("Back to the creator")) {
                SceneManager::LoadScene(kLevelCreatorScene);
            }
        }
        ui.EndWindow();
    };
}

} // namespace

void RegisterLevelCreatorScene()
{
    SceneManager::Register(kLevelCreatorScene, BuildLevelCreatorScene);
    // Listener ids are never reused, so removing a stale one (after a reset) touches nothing else.
    SceneManager::RemoveSceneBuiltListener(ListenerId());
    ListenerId() = SceneManager::AddSceneBuiltListener(AddWayBack);
}

void SetLevelCreatorStartLevel(int level)
{
    StartLevel() = level;
}

void ForgetLevelCreatorSession()
{
    CurrentSession() = Session{};
}
