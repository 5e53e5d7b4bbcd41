#include "game/GameSetup.h"

#include "game/Scenes/GameScene.h"
#include "game/Scenes/InitScene.h"

void SetUpGame()
{
    RegisterInitScene();
    game::RegisterGameScene();
}
