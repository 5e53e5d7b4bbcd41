#pragma once
// The pictures interface images and inline text sprites draw by name: a texture with its
// nine-slice border. Game code registers them, or installs a resolver that builds a sprite the
// first time its name is asked for; an unknown name gives one error line and draws plain colour.
// Small pictures are copied into shared sprite sheets when they are registered (later changes
// to their textures do not show), so interface images batch into few draws.
#include <functional>
#include <memory>
#include <string>
#include <unordered_map>
#include <unordered_set>

#include "engine/render/Texture2D.h"
#include "engine/ui/SpriteSheet.h"

namespace engine {

// Pixels at each edge of a sprite that a sliced image keeps unstretched.
struct SpriteBorder {
    float left = 0, bottom = 0, right = 0, top = 0;

    static constexpr SpriteBorder All(float pixels) { return {pixels, pixels, pixels, pixels}; }
    constexpr bool Any() const { return left > 0 || bottom > 0 || right > 0 || top > 0; }
    constexpr bool operator==(const SpriteBorder&) const = default;
};

struct Sprite {
    std::shared_ptr<const Texture2D> texture; // the picture as registered
    SpriteBorder border;
    // What the renderer draws from: a sprite sheet holding a copy of the picture, or the
    // picture's own texture; `uv` is where the picture lies in it.
    std::shared_ptr<const Texture2D> atlas;
    Rect uv{0, 0, 1, 1};

    // Width over height of the picture; 1 without a texture.
    float Aspect() const;
};

class SpriteLibrary {
public:
    // Builds the sprite of a name nobody registered; a sprite without texture means "unknown".
    using Resolver = std::function<Sprite(const std::string& name)>;

    // The library the interface renderer draws from unless it is given another.
    static SpriteLibrary& Main();

    // Adds or replaces a sprite; a null texture removes the name.
    void Register(const std::string& name, std::shared_ptr<const Texture2D> texture, SpriteBorder border = {});
    void SetResolver(Resolver resolver);

    // The sprite of a name, resolved on first use; null for an empty or unknown name. An unknown
    // name is reported once, however often it is drawn.
    const Sprite* Find(const std::string& name);
    // Whether the name is registered or resolved already (asks no resolver, logs nothing).
    bool Contains(const std::string& name) const;
    // Forgets every sprite, the names reported missing and the resolver.
    void Clear();
    // Plain colour drawn from the sheet's white area, so it batches with the sprites; the
    // texture is null while no sprite is in a sheet.
    SpriteSheet::Placement Plain();

private:
    Sprite Make(std::shared_ptr<const Texture2D> texture, SpriteBorder border);

    std::unique_ptr<SpriteSheet> _sheet = std::make_unique<SpriteSheet>();
    std::unordered_map<std::string, Sprite> _sprites;
    std::unordered_set<std::string> _missing;
    Resolver _resolver;
};

} // namespace engine
