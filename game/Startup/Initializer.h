#pragma once
// First component of the program: sets the frame rate, loads the scene that follows start-up (the
// game or the level map) in the background and enters it once both the load and the bar are ready.
#include <memory>

#include "engine/core/Component.h"
#include "engine/core/SceneManager.h"
#include "engine/timing/Coroutine.h"

#include "game/Startup/GamePreloader.h"

class Initializer : public engine::Component {
public:
    static constexpr const char* kGameScene = "Game";

    void Start() override;

private:
    engine::Coroutine PreloadScene();
    void OnInitializationComplete();

    std::shared_ptr<engine::AsyncOperation> sceneAsyncOperation;
    // Makes the game's art while the bar runs, so entering the game does not.
    GamePreloader preloader;
};
