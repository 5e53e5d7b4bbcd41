#pragma once
// One good. Every item template of the catalogue carries one, and so does every copy of a
// template inside a box; two goods are the same good when their ID texts are equal.
#include <cstdint>
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"

class Box;

class Item : public engine::Component {
public:
    // Also the index of the good's entry in the catalogue.
    enum class ItemCategory : int32_t {
        Empty = 0,
        Drink = 1,
        ProcessedFood = 2,
        RawFood = 3,
        Block = 4,
    };
    static constexpr int kCategoryCount = 5;
    // ID of the placeholder that fills an item place without a good.
    static constexpr const char* kEmptyID = "Empty";

    ItemCategory category = ItemCategory::Empty;
    bool isMatchable = false;
    std::string ID;
    // Name of the good's picture; the interface turns it into a sprite.
    std::string icon;
    // Place 0..2 in the box and the box itself, kept up to date by the box.
    int32_t index = 0;
    engine::Ref<Box> box;

    Item() = default;
    Item(std::string ID, ItemCategory category, bool isMatchable);
};
