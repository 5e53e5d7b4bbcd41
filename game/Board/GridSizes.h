#pragma once
// The board sizes, one row each: the name records use, and the columns and rows. Every mapping of
// a board size reads this table; a size without a row stops the build.
#include <array>
#include <cstdint>
#include <optional>
#include <string_view>

#include "game/Tables/EnumTable.h"
#include "game/Tables/Enums.h"

struct GridSizeRow {
    Enums::GridSize size;
    const char* name;
    int32_t cols;
    int32_t rows;
};

inline constexpr std::array<GridSizeRow, 6> kGridSizeRows = {{
    {Enums::GridSize::Grid_3x4, "Grid_3x4", 3, 4},
    {Enums::GridSize::Grid_3x5, "Grid_3x5", 3, 5},
    {Enums::GridSize::Grid_3x6, "Grid_3x6", 3, 6},
    {Enums::GridSize::Grid_4x4, "Grid_4x4", 4, 4},
    {Enums::GridSize::Grid_4x5, "Grid_4x5", 4, 5},
    {Enums::GridSize::Grid_4x6, "Grid_4x6", 4, 6},
}};
static_assert(EnumTable::CoversEveryValue<Enums::GridSize>(kGridSizeRows, [](const GridSizeRow& r) { return r.size; }),
              "every board size needs its row in kGridSizeRows, in value order");

class GridSizes {
public:
    static constexpr size_t kCount = kGridSizeRows.size();

    // The row of a size; null for a number outside the enumeration.
    static constexpr const GridSizeRow* Row(Enums::GridSize size) { return EnumTable::RowOf(kGridSizeRows, size); }
    // The size of an exact name; unset for anything else.
    static constexpr std::optional<Enums::GridSize> OfName(std::string_view name)
    {
        return EnumTable::OfName<Enums::GridSize>(kGridSizeRows, name, [](const GridSizeRow& row) { return row.size; });
    }
};
