#pragma once
// Compile-time check that a table of an enumeration has one row for every named value: rows in
// value order from 0, and no named value past the last row. A value added to the enumeration
// without its row stops the build at the table's static_assert.
#include <array>
#include <cstddef>
#include <optional>
#include <string_view>
#include <utility>

class EnumTable {
public:
    // Whether V is one of its enumeration's named values. The compiler spells a named value by its
    // qualified name in the function's signature ("E::Third") and any other value as a cast
    // ("(E)5", "(E)-1"), so the last word after a "::" or ")" tells them apart. The qualifier may
    // hold parentheses of its own: clang writes "(anonymous namespace)::E", GCC "<unnamed>::E".
    template <auto V> static constexpr bool IsNamedValue()
    {
        std::string_view signature = __PRETTY_FUNCTION__;
        size_t at = signature.rfind("V = ");
        if (at == std::string_view::npos) {
            return false;
        }
        std::string_view value = signature.substr(at + 4);
        value = value.substr(0, value.find_first_of("];"));
        size_t cut = value.find_last_of(":)");
        std::string_view last = cut == std::string_view::npos ? value : value.substr(cut + 1);
        if (last.empty()) {
            return false;
        }
        char first = last.front();
        return first == '_' || (first >= 'a' && first <= 'z') || (first >= 'A' && first <= 'Z');
    }

    // True when rows[i].value is E(i) for every row, each of them a named value, and no named value
    // follows the last row. `Value` reads a row's enumeration value.
    template <class E, size_t N, class Row, class Value>
    static constexpr bool CoversEveryValue(const std::array<Row, N>& rows, Value value)
    {
        for (size_t i = 0; i < N; ++i) {
            if (value(rows[i]) != static_cast<E>(i)) {
                return false;
            }
        }
        return AllNamed<E>(std::make_index_sequence<N>{}) &&
               NoNamedValueFrom<E, N>(std::make_index_sequence<kLookAhead>{});
    }

    // The row of a value; null for a value outside the table (a number cast to the enumeration).
    template <class E, size_t N, class Row> static constexpr const Row* RowOf(const std::array<Row, N>& rows, E value)
    {
        auto i = static_cast<long long>(value);
        return i >= 0 && static_cast<size_t>(i) < N ? &rows[static_cast<size_t>(i)] : nullptr;
    }

    // The value of the row whose `name` is exactly `name`; unset for any other text. `Value` reads
    // a row's enumeration value.
    template <class E, size_t N, class Row, class Value>
    static constexpr std::optional<E> OfName(const std::array<Row, N>& rows, std::string_view name, Value value)
    {
        for (const Row& row : rows) {
            if (name == row.name) {
                return value(row);
            }
        }
        return std::nullopt;
    }

private:
    // How far past the last row a forgotten value is looked for.
    static constexpr size_t kLookAhead = 16;

    template <class E, size_t First, size_t... I> static constexpr bool NoNamedValueFrom(std::index_sequence<I...>)
    {
        return (!IsNamedValue<static_cast<E>(First + I)>() && ...);
    }

    template <class E, size_t... I> static constexpr bool AllNamed(std::index_sequence<I...>)
    {
        return (IsNamedValue<static_cast<E>(I)>() && ...);
    }
};
