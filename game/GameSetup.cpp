/*
 * Registers the init and game scenes, installs the item visuals and lets the audio manager fetch
 * sounds by name.
 */
#include "game/GameSetup.h"

#include "game/Art/ArtLibrary.h"
#include "game/Gameplay/AudioManager.h"
#include "game/Scenes/GameScene.h"
#include "game/Scenes/InitScene.h"

void SetUpGame()
{
    RegisterInitScene();
    game::RegisterGameScene();
    ArtLibrary::Get().InstallItemVisuals();
    AudioManager::SetClipProvider([](const std::string& name) { return ArtLibrary::Get().Sound(name); });
}
