/*
 * Registers the builder of the map scene under kMapScene. The builder makes the scene's objects in
 * code: input, game manager, camera, a canvas that carries LevelMap, and audio.
 */
#include "game/Map/LevelMapScene.h"

#include "engine/core/Engine.h"
#include "engine/core/Layers.h"
#include "engine/input/InputSystem.h"
#include "engine/render/Camera.h"
#include "engine/ui/UI.h"

#include "game/Audio/AudioManager.h"
#include "game/Board/BoardTemplates.h"
#include "game/Game/GameManager.h"
#include "game/Map/LevelMap.h"

using namespace engine;

namespace {
void BuildMapScene()
{
    InputSystem::Install();
    // Only the first manager survives; the one made here keeps the boards for the game scene.
    GameObject* manager = GameManager::Template().Instantiate();
    // Board templates are registered only when the instance exists and holds a GameManager.
    if (auto* gm = manager ? manager->GetComponent<GameManager>() : nullptr) {
        RegisterBoardTemplates(*gm);
    }

    GameObject* camera = GameObject::Create("Main Camera");
    camera->tag = "MainCamera";
    camera->AddComponent<Camera>();

    GameObject* canvas = GameObject::Create("MapCanvas");
    canvas->layer = LayerMask::NameToLayer("UI");
    canvas->AddComponent<RectTransform>();
    canvas->AddComponent<CanvasScaler>()->matchWidthOrHeight = 0.5f;
    canvas->AddComponent<Canvas>();
    // LevelMap sits on the same object as the Canvas because its Build finds the canvas there with
    // GetComponent, to read the scale factor.
    canvas->AddComponent<LevelMap>();
    GameObject::Create("AudioManager")->AddComponent<AudioManager>();
}
} // namespace

void RegisterMapScene()
{
    SceneManager::Register(kMapScene, BuildMapScene);
}
