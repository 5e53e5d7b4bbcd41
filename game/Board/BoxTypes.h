#pragma once
// The box types, one row each: the name that records, logs and state lines use, the letters of
// the level record, the slot's child box that shows the type, its mesh and whether it is an
// obstacle. Every mapping of a box type reads this table; a type without a row stops the build.
#include <array>
#include <optional>

#include "engine/core/Ref.h"

#include "game/Board/BoxType.h"
#include "game/Board/Slot.h"
#include "game/Tables/EnumTable.h"

struct BoxTypeRow {
    BoxType type;
    const char* name;
    // The letter the writer (the level creator, GetCurrentSlotType) puts in gridSlots.
    char written;
    // The letter SetNewBoxType reads as this type. A box of goods is written 'N', which the reader
    // leaves alone (the slot keeps its template's type), and read as 'D'.
    char read;
    // The slot's child that shows the box, and that child's object name; none for Empty.
    engine::Ref<Box> Slot::*slotBox;
    const char* childName;
    // The mesh of the box's body; none for Empty.
    const char* mesh;
    // An obstacle: it only stands in the way, unlike the closed box, which opens into a box of goods.
    bool obstacle;
};

inline constexpr std::array<BoxTypeRow, 5> kBoxTypeRows = {{
    {BoxType::Empty, "Empty", 'E', 'E', nullptr, nullptr, nullptr, false},
    {BoxType::Default, "Default", 'N', 'D', &Slot::DefaultBox, "DefaultBox", "Box_Goods", false},
    {BoxType::Destructible, "Destructible", 'X', 'X', &Slot::DestructibleBox, "DestructibleBox", "Box_Crate", true},
    {BoxType::Indestructible, "Indestructible", 'I', 'I', &Slot::IndestructibleBox, "IndestructibleBox", "Box_Metal",
     true},
    {BoxType::Openable, "Openable", 'O', 'O', &Slot::OpenableBox, "OpenableBox", "Box_Gift", false},
}};
static_assert(EnumTable::CoversEveryValue<BoxType>(kBoxTypeRows, [](const BoxTypeRow& r) { return r.type; }),
              "every box type needs its row in kBoxTypeRows, in value order");

namespace box_rows {
// Empty shows nothing; every other type has its child box on the slot, named, and a body to draw.
constexpr bool Complete(const BoxTypeRow& row)
{
    if (row.type == BoxType::Empty) {
        return !row.slotBox && !row.mesh;
    }
    return row.name && *row.name && row.slotBox && row.childName && *row.childName && row.mesh && *row.mesh;
}

constexpr bool AllComplete()
{
    for (const BoxTypeRow& row : kBoxTypeRows) {
        if (!Complete(row)) {
            return false;
        }
    }
    return true;
}
} // namespace box_rows

static_assert(box_rows::AllComplete(),
              "every box type but Empty needs its slot child box, the child's name and its body mesh");

class BoxTypes {
public:
    // The row of a type; null for a number outside the enumeration.
    static constexpr const BoxTypeRow* Row(BoxType type) { return EnumTable::RowOf(kBoxTypeRows, type); }

    // The letter written for a type; a number outside the enumeration is written as Empty's.
    static constexpr char WrittenLetter(BoxType type)
    {
        const BoxTypeRow* row = Row(type);
        return row ? row->written : Row(BoxType::Empty)->written;
    }
    // The letter read back as the type; a number outside the enumeration reads as Empty's.
    static constexpr char ReadLetter(BoxType type)
    {
        const BoxTypeRow* row = Row(type);
        return row ? row->read : Row(BoxType::Empty)->read;
    }
    // The type a letter reads as; unset for any other letter (the slot keeps its template's type).
    static constexpr std::optional<BoxType> OfReadLetter(char letter)
    {
        for (const BoxTypeRow& row : kBoxTypeRows) {
            if (row.read == letter) {
                return row.type;
            }
        }
        return std::nullopt;
    }
    // Whether a level record may hold the letter: one written or one read.
    static constexpr bool IsRecordLetter(char letter)
    {
        for (const BoxTypeRow& row : kBoxTypeRows) {
            if (row.read == letter || row.written == letter) {
                return true;
            }
        }
        return false;
    }
};
