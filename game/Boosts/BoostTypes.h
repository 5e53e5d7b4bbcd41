#pragma once
// The boosts, one row each: the name that scenario steps, state lines and logs use, the store key
// of its charges, its button's icon and colour, the level that unlocks it and its effect. Every
// mapping of a boost reads this table and the boost bar lays out one button per row; a boost
// without a row stops the build.
#include <array>
#include <optional>
#include <string>
#include <string_view>

#include "game/Boosts/BoostEffects.h"
#include "game/Tables/EnumTable.h"
#include "game/Tables/Enums.h"

struct BoostTypeRow {
    Enums::Boosts type;
    const char* name;
    // Its charges in the player's store; a stored progress keeps this key for good.
    const char* storeKey;
    // The UiSprites picture on its button (and the picture an aimed boost flies to its target).
    const char* icon;
    // The button's face, "#RRGGBB".
    const char* colour;
    // The lowest level number at which it can be used.
    int unlockLevel;
    // What one charge does; false when it could not take place, so no charge is spent. An aimed
    // boost's use starts the aiming (Boost::StartAiming) and the next press on the board picks
    // the slot that `land` acts on.
    bool (*use)(Boost& boost);
    // Aimed boosts only: acts on the picked slot when the picture reaches it; null for a boost
    // that acts at once.
    void (*land)(int row, int col);
};

inline constexpr std::array<BoostTypeRow, 3> kBoostTypeRows = {{
    {Enums::Boosts::Freeze, "Freeze", "freezeBoost", "snowflake", "#5DADE2", 3, BoostEffects::Freeze, nullptr},
    {Enums::Boosts::Bomb, "Bomb", "bombBoost", "bomb", "#EC7063", 4, BoostEffects::Bomb, BoostEffects::BombLand},
    {Enums::Boosts::ReRoll, "ReRoll", "rerollBoost", "reroll", "#58D68D", 2, BoostEffects::ReRoll, nullptr},
}};
static_assert(EnumTable::CoversEveryValue<Enums::Boosts>(kBoostTypeRows, [](const BoostTypeRow& r) { return r.type; }),
              "every boost needs its row in kBoostTypeRows, in value order");

namespace boost_rows {
constexpr bool IsHexColour(std::string_view text)
{
    if (text.size() != 7 || text[0] != '#') {
        return false;
    }
    for (char c : text.substr(1)) {
        if (!((c >= '0' && c <= '9') || (c >= 'A' && c <= 'F') || (c >= 'a' && c <= 'f'))) {
            return false;
        }
    }
    return true;
}

// The effect is checked by the table's test, not here: GCC's undefined-behaviour checks make a
// function's address no constant, which would stop the sanitized build.
constexpr bool Complete(const BoostTypeRow& row)
{
    return row.name && *row.name && row.storeKey && *row.storeKey && row.icon && *row.icon && row.colour &&
           IsHexColour(row.colour);
}

constexpr bool AllComplete()
{
    for (const BoostTypeRow& row : kBoostTypeRows) {
        if (!Complete(row)) {
            return false;
        }
    }
    return true;
}

// Names and store keys are each one boost's: scenario steps and the store find a boost by them.
constexpr bool AllDistinct()
{
    for (size_t i = 0; i < kBoostTypeRows.size(); ++i) {
        for (size_t j = i + 1; j < kBoostTypeRows.size(); ++j) {
            if (std::string_view(kBoostTypeRows[i].name) == kBoostTypeRows[j].name ||
                std::string_view(kBoostTypeRows[i].storeKey) == kBoostTypeRows[j].storeKey) {
                return false;
            }
        }
    }
    return true;
}
} // namespace boost_rows

static_assert(boost_rows::AllComplete(), "every boost row needs a name, a store key, an icon and a \"#RRGGBB\" colour");
static_assert(boost_rows::AllDistinct(), "two boost rows share a name or a store key");

class BoostTypes {
public:
    static constexpr size_t kCount = kBoostTypeRows.size();

    // The row of a boost; null for a number outside the enumeration.
    static constexpr const BoostTypeRow* Row(Enums::Boosts type) { return EnumTable::RowOf(kBoostTypeRows, type); }
    // The boost of an exact name; unset for anything else.
    static constexpr std::optional<Enums::Boosts> OfName(std::string_view name)
    {
        return EnumTable::OfName<Enums::Boosts>(kBoostTypeRows, name, [](const BoostTypeRow& row) { return row.type; });
    }
    // Whether a store key holds a boost's charges.
    static constexpr bool IsStoreKey(std::string_view key)
    {
        for (const BoostTypeRow& row : kBoostTypeRows) {
            if (key == row.storeKey) {
                return true;
            }
        }
        return false;
    }
    // The row's place in the table, which is also its button's place in the bar; unset for a
    // number outside the enumeration.
    static constexpr std::optional<size_t> Index(Enums::Boosts type)
    {
        const BoostTypeRow* row = Row(type);
        return row ? std::optional<size_t>(static_cast<size_t>(row - kBoostTypeRows.data())) : std::nullopt;
    }

    // The names in table order as a message lists them: "\"Freeze\", \"Bomb\" or \"ReRoll\"".
    static std::string QuotedNames()
    {
        std::string out;
        for (size_t i = 0; i < kCount; ++i) {
            if (i > 0) {
                out += i + 1 == kCount ? " or " : ", ";
            }
            out += std::string("\"") + kBoostTypeRows[i].name + "\"";
        }
        return out;
    }
};
