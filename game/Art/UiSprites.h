#pragma once
// The interface's pictures, painted by code: panels, buttons, bars, symbols of the boosts and the
// HUD, the pointing hand and the language flags. Each is a Texture2D named after its sprite name;
// ArtLibrary::Sprite caches them and adds the goal icons of the goods. The white ones (panel,
// button, bar fill, circle) are meant to be tinted by the Image colour.
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Math.h"
#include "engine/render/Mesh.h"
#include "engine/render/Texture2D.h"

class UiSprites {
public:
    struct Info {
        std::string name;
        int width = 0;
        int height = 0;
        // Pixels kept unstretched at each edge when the sprite is nine-sliced; 0 for none.
        int border = 0;
    };

    // Every sprite name this class paints, with its size.
    static const std::vector<Info>& All();
    static bool Has(const std::string& name);
    // Null (with one error line) for an unknown name. Paints a new texture on every call; use
    // ArtLibrary::Sprite for the shared copy.
    static std::shared_ptr<engine::Texture2D> Get(const std::string& name);
    // The nine-slice border of a sprite; 0 for an unknown name or a sprite that does not slice.
    static int Border(const std::string& name);

    // The flag sprite of a language code ("en", "ru", "sk", "de", "es", "fr"): "flag_" + code.
    static std::string FlagName(const std::string& languageCode);
    // Where the pointing hand's fingertip is in its sprite, 0..1 from the bottom-left.
    static engine::Vector2 HandTip();

    // The goal icon of a good, drawn from its mesh (128 × 128).
    static constexpr int kIconSize = 128;
    static std::shared_ptr<engine::Texture2D> GoodIcon(const engine::Mesh& mesh, const std::string& name);
};
