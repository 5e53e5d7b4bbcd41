/*
 * Adds 50 points per second of frame time, uncapped; the bar clamps what it shows.
 */
#include "game/Startup/GameProgressLoader.h"

#include "engine/core/Time.h"

void GameProgressLoader::Update()
{
    _progress += engine::Time::deltaTime * 50.0f;
    if (progressBar) {
        progressBar->SetBar(100, _progress);
    }
}
