#pragma once
// One good of the item catalogue: the template that copies the good into a box, and the
// template's own Item, which stands for the good wherever the game names one (possible goods,
// goals, exclusions). That Item lives outside every scene and is shared read-only by all callers.
#include <functional>
#include <memory>
#include <string>

#include "engine/core/GameObject.h"
#include "engine/core/Prefab.h"

#include "game/Board/Item.h"

class ItemTemplate {
public:
    // How the good looks: a mesh kind ("bottle", "can", "round", ...) and two "#RRGGBB" colours.
    struct Look {
        std::string mesh;
        std::string primaryColor;
        std::string secondaryColor;
    };
    // Adds the visual of a good to a fresh copy; set once by the art code at start-up.
    using VisualBuilder = std::function<void(engine::GameObject& root, const Item& item, const Look& look)>;

    // Builds a root named after the ID with an Item carrying the template's values, then the visual.
    engine::Prefab prefab;
    std::shared_ptr<Item> item;
    Look look;

    static ItemTemplate Make(const std::string& ID, Item::ItemCategory category, bool isMatchable,
                             const std::string& icon, Look look);

    // Copies made after this call get their visual from the builder; an empty one adds none.
    static void SetVisualBuilder(VisualBuilder builder);
};
