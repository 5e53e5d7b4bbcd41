#pragma once
// The names of the game's enumerations as records, logs and state lines write them, and back.
#include <optional>
#include <string>

#include "game/Board/BoxType.h"
#include "game/Board/Item.h"
#include "game/Board/SlotType.h"
#include "game/Tables/Enums.h"

class EnumNames {
public:
    // A value without a name is written as its number.
    static std::string Name(Enums::GridSize size);
    static std::string Name(Item::ItemCategory category);
    static std::string Name(BoxType type);
    static std::string Name(SlotType type);
    static std::string Name(Enums::Boosts boost);

    // Exact names only; unset for anything else.
    static std::optional<Enums::GridSize> ParseGridSize(const std::string& name);
    static std::optional<Item::ItemCategory> ParseItemCategory(const std::string& name);
    static std::optional<Enums::Boosts> ParseBoost(const std::string& name);
};
