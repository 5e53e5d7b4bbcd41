/*
 * Turns enumeration values into text and finds values again by their text. Goods and platform
 * types use the two tables below; board sizes, box types and boosts ask the row tables of their
 * own classes. A value without a row comes out as its decimal number, so writing a name always
 * yields some text.
 */
#include "game/Tables/EnumNames.h"

#include <array>
#include <utility>

#include "game/Board/BoxTypes.h"
#include "game/Board/GridSizes.h"
#include "game/Boosts/BoostTypes.h"
#include "game/Tables/EnumTable.h"

namespace {
template <class E> using NameRow = std::pair<E, const char*>;

constexpr std::array<NameRow<Item::ItemCategory>, 5> kCategories = {{
    {Item::ItemCategory::Empty, "Empty"},
    {Item::ItemCategory::Drink, "Drink"},
    {Item::ItemCategory::ProcessedFood, "ProcessedFood"},
    {Item::ItemCategory::RawFood, "RawFood"},
    {Item::ItemCategory::Block, "Block"},
}};
// RowOf uses the value itself as the index, so two swapped rows would give wrong names without any
// failure at run time; this stops the build instead.
static_assert(EnumTable::CoversEveryValue<Item::ItemCategory>(kCategories, [](const auto& r) { return r.first; }),
              "every kind of goods needs its name here, in value order");
static_assert(kCategories.size() == Item::kCategoryCount);

constexpr std::array<NameRow<SlotType>, 3> kSlotTypes = {{
    {SlotType::DEFAULT, "DEFAULT"},
    {SlotType::DESTRUCTIBLE, "DESTRUCTIBLE"},
    {SlotType::EMPTY, "EMPTY"},
}};
static_assert(EnumTable::CoversEveryValue<SlotType>(kSlotTypes, [](const auto& r) { return r.first; }),
              "every platform type needs its name here, in value order");

template <class E, size_t N> std::string NameOf(const std::array<NameRow<E>, N>& names, E value)
{
    // Null for a number outside the table: a SlotType cast from 7 is written "7", while 1 gives
    // "DESTRUCTIBLE".
    const NameRow<E>* row = EnumTable::RowOf(names, value);
    return row ? row->second : std::to_string(static_cast<int32_t>(value));
}
} // namespace

std::string EnumNames::Name(Enums::GridSize size)
{
    const GridSizeRow* row = GridSizes::Row(size);
    return row ? row->name : std::to_string(static_cast<int32_t>(size));
}
std::string EnumNames::Name(Item::ItemCategory category)
{
    return NameOf(kCategories, category);
}
std::string EnumNames::Name(BoxType type)
{
    const BoxTypeRow* row = BoxTypes::Row(type);
    return row ? row->name : std::to_string(static_cast<int32_t>(type));
}
std::string EnumNames::Name(SlotType type)
{
    return NameOf(kSlotTypes, type);
}

std::string EnumNames::Name(Enums::Boosts boost)
{
    const BoostTypeRow* row = BoostTypes::Row(boost);
    return row ? row->name : std::to_string(static_cast<int32_t>(boost));
}

std::optional<Enums::GridSize> EnumNames::ParseGridSize(const std::string& name)
{
    return GridSizes::OfName(name);
}

std::optional<Item::ItemCategory> EnumNames::ParseItemCategory(const std::string& name)
{
    // EnumTable::OfName needs rows with a `name` member and these are pairs, hence the loop. The
    // comparison is case-sensitive: "Drink" is found, "drink" and "1" are not.
    for (const NameRow<Item::ItemCategory>& row : kCategories) {
        if (name == row.second) {
            return row.first;
        }
    }
    return std::nullopt;
}

std::optional<Enums::Boosts> EnumNames::ParseBoost(const std::string& name)
{
    return BoostTypes::OfName(name);
}
