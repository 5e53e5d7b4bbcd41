#pragma once
// One entry of the item catalogue: the goods of one kind. The catalogue lists its entries in the
// order of the Item::ItemCategory values and is indexed by them.
#include <vector>

#include "game/Board/Item.h"
#include "game/Board/ItemTemplate.h"

struct ItemCategory {
    Item::ItemCategory type = Item::ItemCategory::Empty;
    std::vector<ItemTemplate> templates;
};
