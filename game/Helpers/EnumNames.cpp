/*
 * Turns enum values into names and back through tables in which a name's position is the enum's
 * number. Naming always gives a text, since a number outside its table comes out as digits, while
 * parsing gives an unset result for a name it can't find.
 */
#include "game/Helpers/EnumNames.h"

#include <array>

namespace {
// The order is fixed by the enum: a name moved or inserted out of step renames every value after
// it.
constexpr std::array<const char*, 6> kGridSizes = {"Grid_3x4", "Grid_3x5", "Grid_3x6",
                                                   "Grid_4x4", "Grid_4x5", "Grid_4x6"};
constexpr std::array<const char*, 5> kCategories = {"Empty", "Drink", "ProcessedFood", "RawFood", "Block"};
constexpr std::array<const char*, 5> kBoxTypes = {"Empty", "Default", "Destructible", "Indestructible", "Openable"};
constexpr std::array<const char*, 3> kSlotTypes = {"DEFAULT", "DESTRUCTIBLE", "EMPTY"};

template <size_t N> std::string NameOf(const std::array<const char*, N>& names, int32_t value)
{
    // The sign is tested before the cast, because -1 would become a huge size_t. With six grid
    // sizes, 5 gives "Grid_4x6" and 6 gives "6".
    if (value >= 0 && static_cast<size_t>(value) < N) {
        return names[static_cast<size_t>(value)];
    }
    return std::to_string(value);
}

// The match is exact, upper and lower case included.
template <size_t N> std::optional<int32_t> IndexOf(const std::array<const char*, N>& names, const std::string& name)
{
    for (size_t i = 0; i < N; ++i) {
        if (name == names[i]) {
            return static_cast<int32_t>(i);
        }
    }
    return std::nullopt;
}
} // namespace

std::string EnumNames::Name(Enums::GridSize size)
{
    return NameOf(kGridSizes, static_cast<int32_t>(size));
}
std::string EnumNames::Name(Item::ItemCategory category)
{
    return NameOf(kCategories, static_cast<int32_t>(category));
}
std::string EnumNames::Name(BoxType type)
{
    return NameOf(kBoxTypes, static_cast<int32_t>(type));
}
std::string EnumNames::Name(SlotType type)
{
    return NameOf(kSlotTypes, static_cast<int32_t>(type));
}

std::optional<Enums::GridSize> EnumNames::ParseGridSize(const std::string& name)
{
    auto i = IndexOf(kGridSizes, name);
    return i ? std::optional(static_cast<Enums::GridSize>(*i)) : std::nullopt;
}

std::optional<Item::ItemCategory> EnumNames::ParseItemCategory(const std::string& name)
{
    auto i = IndexOf(kCategories, name);
    return i ? std::optional(static_cast<Item::ItemCategory>(*i)) : std::nullopt;
}
