#include "game/Board/ItemTemplate.h"

namespace {
ItemTemplate::VisualBuilder& Visuals()
{
    static ItemTemplate::VisualBuilder builder;
    return builder;
}
} // namespace

ItemTemplate ItemTemplate::Make(const std::string& ID, Item::ItemCategory category, bool isMatchable,
                                const std::string& icon, Look look)
{
    ItemTemplate t;
    t.item = std::make_shared<Item>(ID, category, isMatchable);
    t.item->icon = icon;
    t.look = look;
    // The builder keeps its own copies of the values, not the shared Item: copies never alias it.
    t.prefab = engine::Prefab(ID, [ID, category, isMatchable, icon, look](engine::GameObject& root) {
        Item* copy = root.AddComponent<Item>(ID, category, isMatchable);
        copy->icon = icon;
        if (const VisualBuilder& visual = Visuals()) {
            visual(root, *copy, look);
        }
    });
    return t;
}

void ItemTemplate::SetVisualBuilder(VisualBuilder builder)
{
    Visuals() = std::move(builder);
}
