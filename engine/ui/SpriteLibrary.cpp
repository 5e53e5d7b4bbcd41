/*
 * Stores sprites by name and puts small pictures into a shared sheet as they are stored. Register
 * and the resolver path of Find both go through Make, which sets the atlas and uv to draw from. A
 * name the resolver cannot supply is put among the missing names, so later lookups end there until
 * Register or SetResolver gives it another chance.
 */
#include "engine/ui/SpriteLibrary.h"

#include "engine/core/Log.h"

namespace engine {

float Sprite::Aspect() const
{
    if (!texture || texture->Height() <= 0) {
        return 1;
    }
    return static_cast<float>(texture->Width()) / static_cast<float>(texture->Height());
}

Sprite SpriteLibrary::Make(std::shared_ptr<const Texture2D> texture, SpriteBorder border)
{
    Sprite s;
    s.border = border;
    SpriteSheet::Placement p;
    // The texture must not be null here: Register and Find check it first. A picture the sheet
    // refuses draws from its own texture with the default full uv.
    if (_sheet->Add(*texture, p)) {
        s.atlas = p.texture;
        s.uv = p.uv;
    } else {
        s.atlas = texture;
    }
    s.texture = std::move(texture);
    return s;
}

SpriteSheet::Placement SpriteLibrary::Plain()
{
    return _sheet->PageCount() > 0 ? _sheet->White() : SpriteSheet::Placement{nullptr, {0, 0, 1, 1}};
}

SpriteLibrary& SpriteLibrary::Main()
{
    static SpriteLibrary library;
    return library;
}

void SpriteLibrary::Register(const std::string& name, std::shared_ptr<const Texture2D> texture, SpriteBorder border)
{
    if (!texture) {
        _sprites.erase(name);
        return;
    }
    _sprites[name] = Make(std::move(texture), border);
    _missing.erase(name);
}

void SpriteLibrary::SetResolver(Resolver resolver)
{
    _resolver = std::move(resolver);
    // A new resolver may know names the old one did not.
    _missing.clear();
}

const Sprite* SpriteLibrary::Find(const std::string& name)
{
    if (name.empty()) {
        return nullptr;
    }
    if (auto it = _sprites.find(name); it != _sprites.end()) {
        return &it->second;
    }
    if (_missing.count(name)) {
        return nullptr;
    }
    if (_resolver) {
        Sprite s = _resolver(name);
        if (s.texture) {
            // Only the resolver's texture and border are taken over. The returned pointer survives
            // later insertions into the map, but not the removal of this name or Clear.
            return &(_sprites[name] = Make(s.texture, s.border));
        }
    }
    _missing.insert(name);
    Log::Error("UI: no sprite named '" + name + "'; images show their plain colour instead");
    return nullptr;
}

bool SpriteLibrary::Contains(const std::string& name) const
{
    return _sprites.count(name) > 0;
}

void SpriteLibrary::Clear()
{
    _sprites.clear();
    _missing.clear();
    _resolver = nullptr;
    _sheet = std::make_unique<SpriteSheet>();
}

} // namespace engine
