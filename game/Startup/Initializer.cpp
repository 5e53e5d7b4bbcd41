#include "game/Startup/Initializer.h"

#include "engine/core/Application.h"
#include "engine/core/Log.h"
#include "engine/core/Screen.h"
#include "engine/core/World.h"

#include "game/Map/FirstScene.h"
#include "game/Startup/GameProgressLoader.h"

using namespace engine;

void Initializer::Start()
{
    Application::targetFrameRate = 60;
    Application::runInBackground = false;
    StartCoroutine(PreloadScene());
}

void Initializer::OnInitializationComplete()
{
    StartCoroutine(PreloadScene());
}

Coroutine Initializer::PreloadScene()
{
    Log::Debug("Preloading scene");
    const char* next = SceneAfterStartUp();
    sceneAsyncOperation = SceneManager::LoadSceneAsync(next);
    sceneAsyncOperation->allowSceneActivation = false;
    // A few milliseconds of each loading frame go to the game's art.
    constexpr double kPreloadSeconds = 0.006;
    // The first frame builds, lays out and uploads the loading screen itself: the preload starts
    // with the next one.
    co_await NextFrame{};
    while (!sceneAsyncOperation->isDone && sceneAsyncOperation->progress < 0.9f) {
        preloader.Step(kPreloadSeconds);
        co_await NextFrame{};
    }
    GameProgressLoader* loader = FindObjectOfType<GameProgressLoader>();
    if (!loader) {
        SceneManager::LoadScene(next);
        co_return;
    }
    Ref<GameProgressLoader> loaderRef(loader);
    // The loading screen goes with this scene; stop waiting if it is gone.
    while (loaderRef && loaderRef->_progress < 100.0f) {
        preloader.Step(kPreloadSeconds);
        co_await NextFrame{};
    }
    SceneManager::LoadScene(next);
}
