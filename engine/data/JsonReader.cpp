/*
 * Walks down a Json value while carrying the path and whether the value was there at all. Get and
 * At give a reader even for a child that is missing, so lookups can be chained and only the final
 * typed read needs checking. Those reads pass through Kind, which reports a missing value before
 * one of the wrong kind.
 */
#include "engine/data/JsonReader.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/core/Printable.h"

namespace engine {

// A root counts as present even when it is null, so it fails with the read's reason, not with
// "missing".
JsonReader::JsonReader(Json value, std::string path) : JsonReader(std::move(value), std::move(path), true)
{
}

JsonReader::JsonReader(Json value, std::string path, bool present)
    : _value(std::move(value)), _path(std::move(path)), _present(present)
{
}

// Presence comes from the key, not the value: a member written as null is present and fails for
// its kind.
JsonReader JsonReader::Get(const std::string& key) const
{
    std::string name = Printable(key);
    return JsonReader(_value.Get(key), _path.empty() ? name : _path + "." + name, _value.Contains(key));
}

JsonReader JsonReader::At(std::size_t index) const
{
    return JsonReader(_value.At(index), _path + "[" + std::to_string(index) + "]", index < _value.Size());
}

Result<void> JsonReader::Kind(bool ok, std::string_view reason) const
{
    if (!_present) {
        return Fail("missing");
    }
    if (!ok) {
        return Fail(std::string(reason));
    }
    return {};
}

Result<void> JsonReader::Object(std::string_view reason) const
{
    return Kind(_value.IsObject(), reason);
}

Result<void> JsonReader::Array(std::string_view reason) const
{
    return Kind(_value.IsArray(), reason);
}

Result<bool> JsonReader::Bool(std::string_view reason) const
{
    ENGINE_TRY(Kind(_value.IsBool(), reason));
    return _value.AsBool();
}

Result<std::int32_t> JsonReader::Int(std::string_view reason) const
{
    ENGINE_TRY(Kind(_value.IsNumber(), reason));
    double d = _value.AsDouble();
    // A double holds every int32 exactly, so the check loses nothing: 3.0 passes, 3.5 and
    // 2147483648 fail. It must precede the cast, which is undefined out of range.
    if (std::floor(d) != d || d < std::numeric_limits<std::int32_t>::min() ||
        d > std::numeric_limits<std::int32_t>::max()) {
        return Fail(std::string(reason));
    }
    return static_cast<std::int32_t>(d);
}

Result<std::int64_t> JsonReader::Whole(std::string_view reason) const
{
    ENGINE_TRY(Kind(_value.IsInt(), reason));
    // AsInt64 gives its default for a number beyond int64: two defaults tell that apart.
    if (_value.AsInt64(0) != _value.AsInt64(1)) {
        return Fail(std::string(reason));
    }
    return _value.AsInt64();
}

Result<double> JsonReader::Number(std::string_view reason) const
{
    ENGINE_TRY(Kind(_value.IsNumber(), reason));
    return _value.AsDouble();
}

Result<std::string> JsonReader::Text(std::string_view reason) const
{
    ENGINE_TRY(Kind(_value.IsString(), reason));
    return _value.AsString();
}

// A value that is no object has no keys and passes, so its kind needs a check of its own through
// Object.
Result<void> JsonReader::OnlyMembers(std::initializer_list<std::string_view> known) const
{
    for (const std::string& key : Keys()) {
        if (std::find(known.begin(), known.end(), key) == known.end()) {
            return Get(key).Fail("unknown field");
        }
    }
    return {};
}

} // namespace engine
