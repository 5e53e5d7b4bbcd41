/*
 * Builds the title's picture: renders the crate mesh into a sprite registered under kCrateSprite,
 * then lays out one crate image and three smaller goods as children of the title. Images refer to
 * their sprites by name.
 */
#include "game/Startup/TitleArt.h"

#include <string>

#include "engine/core/GameObject.h"
#include "engine/core/Layers.h"
#include "engine/core/Transform.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/SpriteLibrary.h"

#include "game/Art/ArtLibrary.h"
#include "game/Art/IconRenderer.h"
#include "game/Board/BoxType.h"

using namespace engine;

namespace {
// The position is measured from the middle of the parent's top edge, and size is the side of a
// square.
Image* Picture(const std::string& name, Transform* parent, Vector2 position, float size, const std::string& sprite)
{
    GameObject* go = GameObject::Create(name, parent);
    go->layer = LayerMask::NameToLayer("UI");
    auto* rect = go->AddComponent<RectTransform>();
    // Over the title's top edge, so it keeps its place above the name on any screen.
    rect->SetAnchors({0.5f, 1}, {0.5f, 1});
    rect->SetSizeDelta({size, size});
    rect->SetAnchoredPosition(position);
    auto* image = go->AddComponent<Image>();
    image->sprite = sprite;
    image->preserveAspect = true;
    image->raycastTarget = false;
    return image;
}
} // namespace

void TitleArt::Build(Transform* title)
{
    // Render takes the mesh by reference, so a null one skips this step.
    if (auto mesh = ArtLibrary::Get().BoxMesh(BoxType::Destructible)) {
        IconRenderer::Options options;
        options.size = 320;
        options.pitchDegrees = 28;
        SpriteLibrary::Main().Register(kCrateSprite, IconRenderer::Render(*mesh, kCrateSprite, options));
    }
    Picture("TitleCrate", title, {0, 150}, 260, kCrateSprite);
    // Goods by their IDs: the sprite library draws each good's icon from its mesh.
    const char* goods[] = {"Cola", "Apple", "Milk"};
    for (int i = 0; i < 3; ++i) {
        // Subtracting 1 centres the row: x is -150, 0 and 150. The middle good sits 20 higher, and
        // at 140 wide neighbours stay 10 apart.
        Image* good = Picture(std::string("TitleGood") + std::to_string(i), title,
                              {(i - 1) * 150.0f, i == 1 ? 70.0f : 50.0f}, 140, goods[i]);
        good->color = Color::White();
    }
}
