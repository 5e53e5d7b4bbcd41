#pragma once
// Reads a parsed JSON record for a parser of outside input while knowing the path it has come
// down from the root ("subLevels[1].goals[0].count"), so every fault it gives names its field.
// Member names from the input go into the path through engine::Printable.
#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "engine/core/Result.h"
#include "engine/data/Json.h"

namespace engine {

class JsonReader {
public:
    explicit JsonReader(Json value, std::string path = {});

    const Json& Value() const { return _value; }
    // Empty at the root.
    const std::string& Path() const { return _path; }
    // False for a member its object lacks; such a reader reads as null and its typed reads fail
    // with "missing".
    bool Present() const { return _present; }

    // A member (the path gains ".key") or an element (the path gains "[index]").
    JsonReader Get(const std::string& key) const;
    JsonReader At(std::size_t index) const;
    bool Has(const std::string& key) const { return _value.Contains(key); }
    std::size_t Size() const { return _value.Size(); }
    std::vector<std::string> Keys() const { return _value.Keys(); }

    // A fault at this path.
    Error Fail(std::string reason) const { return {_path, std::move(reason)}; }

    // Typed reads of this value. A missing member fails with "missing", a value of another kind
    // with `reason`.
    Result<void> Object(std::string_view reason = "must be an object") const;
    Result<void> Array(std::string_view reason = "must be an array") const;
    Result<bool> Bool(std::string_view reason = "must be true or false") const;
    // A number with no fraction within int32 (3 and 3.0 alike).
    Result<std::int32_t> Int(std::string_view reason = "must be an integer") const;
    // A number written as an integer (3, not 3.0).
    Result<std::int64_t> Whole(std::string_view reason = "must be a whole number") const;
    Result<double> Number(std::string_view reason = "must be a number") const;
    Result<std::string> Text(std::string_view reason = "must be a text") const;

    // Refuses the first member not named in `known` as "path.member: unknown field".
    Result<void> OnlyMembers(std::initializer_list<std::string_view> known) const;

    // An array read element by element with read(JsonReader) -> Result<T>, up to the first fault;
    // `reason` when this is no array.
    template <class Read>
    auto List(Read&& read, std::string_view reason = "must be an array") const
        -> Result<std::vector<typename std::invoke_result_t<Read, const JsonReader&>::ValueType>>
    {
        using T = typename std::invoke_result_t<Read, const JsonReader&>::ValueType;
        ENGINE_TRY(Array(reason));
        std::vector<T> out;
        for (std::size_t i = 0; i < Size(); ++i) {
            Result<T> element = read(At(i));
            if (!element) {
                return std::move(element).GetError();
            }
            out.push_back(*std::move(element));
        }
        return out;
    }

    // Reads every element in order with read(JsonReader) -> Result<void>, up to the first fault.
    template <class Read> Result<void> EachElement(Read&& read) const
    {
        for (std::size_t i = 0; i < Size(); ++i) {
            ENGINE_TRY(read(At(i)));
        }
        return {};
    }
    // Reads every member in order with read(key, JsonReader) -> Result<void>, up to the first fault.
    template <class Read> Result<void> EachMember(Read&& read) const
    {
        for (const std::string& key : Keys()) {
            ENGINE_TRY(read(key, Get(key)));
        }
        return {};
    }

private:
    JsonReader(Json value, std::string path, bool present);
    Result<void> Kind(bool ok, std::string_view reason) const;

    Json _value;
    std::string _path;
    bool _present = true;
};

} // namespace engine
