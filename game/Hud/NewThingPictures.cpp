/*
 * Renders the card pictures that come from board meshes and registers them in the sprite library
 * under the names the cards ask for. Ensure looks the name up in MeshOf and leaves the library
 * alone when there is no mesh for it.
 */
#include "game/Hud/NewThingPictures.h"

#include <memory>

#include "engine/ui/SpriteLibrary.h"

#include "game/Art/ArtLibrary.h"
#include "game/Art/IconRenderer.h"
#include "game/Art/PlatformArt.h"
#include "game/Board/BoxType.h"

namespace {
// These names must match the picture entries in the NewThings table. Names such as "star" or
// "dice" match nothing and give null, which tells Ensure to draw nothing.
std::shared_ptr<engine::Mesh> MeshOf(const std::string& name)
{
    ArtLibrary& art = ArtLibrary::Get();
    if (name == "card_box_breakable") {
        return art.BoxMesh(BoxType::Destructible);
    }
    if (name == "card_box_openable") {
        return art.BoxMesh(BoxType::Openable);
    }
    if (name == "card_box_unbreakable") {
        return art.BoxMesh(BoxType::Indestructible);
    }
    if (name == "card_platform_cracked") {
        return art.PlatformMesh(PlatformArt::kFirstCrackIndex);
    }
    if (name == "card_platform_hole") {
        return art.PlatformMesh(PlatformArt::kHoleIndex);
    }
    return nullptr;
}
} // namespace

void NewThingPictures::Ensure(const std::string& name)
{
    // Drawn again each time: a card is rare, and asking the library first would log a miss.
    std::shared_ptr<engine::Mesh> mesh = MeshOf(name);
    if (!mesh) {
        return;
    }
    IconRenderer::Options options;
    options.size = kSize;
    options.pitchDegrees = 34;
    engine::SpriteLibrary::Main().Register(name, IconRenderer::Render(*mesh, name, options));
}
