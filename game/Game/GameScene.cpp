#include "game/Game/GameScene.h"

#include <cmath>
#include <string>

#include "engine/core/Engine.h"
#include "engine/input/InputSystem.h"
#include "engine/render/Camera.h"
#include "engine/render/Light.h"
#include "engine/render/Material.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/Primitives.h"
#include "engine/render/RenderSettings.h"
#include "engine/ui/Fonts.h"

#include "game/Art/ArtLibrary.h"
#include "game/Art/FontAssetDatabase.h"
#include "game/Audio/AudioManager.h"
#include "game/Board/BoardFraming.h"
#include "game/Board/BoardTemplates.h"
#include "game/Boosts/BoostLayout.h"
#include "game/Game/GameManager.h"
#include "game/Hud/HudLayout.h"
#include "game/Hud/PlayerSettings.h"
#include "game/Level/LevelData.h"
#include "game/Level/LevelManager.h"
#include "game/Shelf/Shelf.h"
#include "game/Tutorial/TutorialLayout.h"

using namespace engine;

namespace {

std::shared_ptr<LevelData>& PresetLevel()
{
    static std::shared_ptr<LevelData> record;
    return record;
}

void BuildCamera()
{
    GameObject* camera = GameObject::Create("Main Camera");
    camera->tag = "MainCamera";
    auto* cam = camera->AddComponent<Camera>();
    cam->fieldOfView = GameSceneLayout::kCameraFieldOfView;
    cam->nearClipPlane = 0.3f;
    cam->farClipPlane = 300;
    Vector3 position = GameSceneLayout::CameraPosition();
    camera->transform->SetPositionAndRotation(position,
                                              Quaternion::LookRotation(GameSceneLayout::kCameraTarget - position));
    camera->AddComponent<BoardFraming>();

    // Goods (a quarter of a unit across) sit in their boxes, whose shadows carry the picture;
    // leaving them out of the shadow map halves its cost.
    RenderSettings::shadowCasterMinRadius = 0.4f;

    GameObject* light = GameObject::Create("Directional Light");
    // The board casts no shadows: a shadow over a good makes two alike goods look different, and
    // on an empty slot it reads as a rendering fault. The boxes' own shading grounds them.
    light->AddComponent<Light>()->shadows = LightShadows::None;
    light->transform->SetRotation(Quaternion::Euler(-55, -30, 0));
}

Shelf* BuildShelf()
{
    GameObject* root = GameObject::Create("Shelf");
    root->transform->SetPosition(GameSceneLayout::kShelfPosition);
    auto* shelf = root->AddComponent<Shelf>();

    // The platform slides along the shelf's x axis; the anchors ride on it.
    GameObject* platform = GameObject::Create("ShelfPlatform", root->transform);
    shelf->moveShelf = platform;
    ArtLibrary::Get().AttachShelfVisual(*platform);
    for (int i = 0; i < Shelf::kPlaces; ++i) {
        GameObject* anchor = GameObject::Create("Place" + std::to_string(i), platform->transform);
        anchor->transform->SetLocalPosition(Vector3((i - 1) * GameSceneLayout::kShelfPlaceSpacing, 0, 0));
        shelf->slots.push_back(anchor);
    }
    return shelf;
}

void BuildGameScene()
{
    // Pointer presses reach the shelf boxes through the input system.
    InputSystem::Install();

    // Only the first manager survives; the copy a reloaded scene brings destroys itself.
    GameObject* manager = GameManager::Template().Instantiate();
    if (auto* gm = manager ? manager->GetComponent<GameManager>() : nullptr) {
        RegisterBoardTemplates(*gm);
    }

    BuildCamera();

    GameObject* container = GameObject::Create("GridContainer");
    GameObject* controller = GameObject::Create("LevelManager");
    controller->transform->SetPosition(GameSceneLayout::kLevelControllerPosition);
    auto* level = controller->AddComponent<LevelManager>();
    level->gridContainer = container;
    level->levelData = PresetLevel();

    // A game started straight at this scene (a scripted run, a test) has had no start-up scene
    // to bring the fonts, and its labels would keep the default font in every language.
    if (!FontAssetDatabase::Instance()) {
        auto* fonts = GameObject::Create("FontAssetDatabase")->AddComponent<FontAssetDatabase>();
        fonts->fontDefault = Fonts::Default();
        fonts->fontCallback = Fonts::Fallback();
    }
    BuildShelf();
    PlayerSettings::Apply();
    HudLayout::Build();
    BuildTutorial();
    GameObject::Create("AudioManager")->AddComponent<AudioManager>();
    BuildBoostBar(FindBoostBar());
}

} // namespace

Vector3 GameSceneLayout::CameraPosition()
{
    float pitch = kCameraPitch * kDeg2Rad;
    return kCameraTarget + Vector3(0, std::sin(pitch), std::cos(pitch)) * kCameraDistance;
}

void RegisterGameScene()
{
    SceneManager::Register(kGameScene, BuildGameScene);
}

void SetGameScenePresetLevel(std::shared_ptr<LevelData> record)
{
    PresetLevel() = std::move(record);
}
