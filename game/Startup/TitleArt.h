#pragma once
// The loading screen's title art over the game's name: a crate of the board drawn from its own
// mesh, with three goods standing in front of it.
namespace engine {
class Transform;
}

class TitleArt {
public:
    static constexpr const char* kCrateSprite = "title_crate";
    // Adds the art to the title's rectangle, above the name.
    static void Build(engine::Transform* title);
};
