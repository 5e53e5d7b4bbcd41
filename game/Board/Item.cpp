/*
 * Sets a good's ID, category and matchable flag; other fields keep their defaults.
 */
#include "game/Board/Item.h"

Item::Item(std::string ID, ItemCategory category, bool isMatchable)
    : category(category), isMatchable(isMatchable), ID(std::move(ID))
{
}
