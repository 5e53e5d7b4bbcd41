#include "game/Game/GameSetup.h"

#include "engine/ui/SpriteLibrary.h"
#include "engine/ui/UIRenderer.h"

#include "game/Art/ArtLibrary.h"
#include "game/Art/UiSprites.h"
#include "game/Audio/AudioManager.h"
#include "game/Game/GameScene.h"
#include "game/Map/LevelMapScene.h"
#include "game/Startup/InitScene.h"

namespace {
// The interface draws the art library's pictures: the painted sprites up front, the goal icons
// (by good ID or icon name) only once something shows them, since each is rendered from a mesh.
void InstallSprites()
{
    engine::SpriteLibrary& sprites = engine::SpriteLibrary::Main();
    for (const UiSprites::Info& info : UiSprites::All()) {
        sprites.Register(info.name, ArtLibrary::Get().Sprite(info.name),
                         engine::SpriteBorder::All(static_cast<float>(UiSprites::Border(info.name))));
    }
    sprites.SetResolver([](const std::string& name) {
        engine::Sprite icon;
        icon.texture = ArtLibrary::Get().GoodIcon(name);
        return icon;
    });
    engine::UIRenderer::Install();
}
} // namespace

void SetUpGame()
{
    RegisterInitScene();
    RegisterGameScene();
    RegisterMapScene();
    ArtLibrary::Get().InstallItemVisuals();
    AudioManager::SetClipProvider([](const std::string& name) { return ArtLibrary::Get().Sound(name); });
    InstallSprites();
}
