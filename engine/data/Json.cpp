#include "engine/data/Json.h"

#include <cmath>
#include <limits>
#include <nlohmann/json.hpp>

#include "engine/data/ShortestFloat.h"

namespace engine {

using Value = nlohmann::ordered_json;

struct Json::Impl {
    Value value;
};

namespace {

// "[json.exception.parse_error.101] parse error at line 1, column 5: syntax error ..." keeps
// only the reason; the position is computed from the byte offset so it matches our counting.
std::string ParseReason(const std::string& what)
{
    auto column = what.find("column ");
    auto colon = what.find(": ", column == std::string::npos ? 0 : column);
    if (colon == std::string::npos) {
        auto bracket = what.find("] ");
        return bracket == std::string::npos ? what : what.substr(bracket + 2);
    }
    return what.substr(colon + 2);
}

std::string Position(std::string_view text, std::size_t byte)
{
    // nlohmann reports the 1-based offset of the last byte it read.
    std::size_t end = std::min(byte > 0 ? byte - 1 : 0, text.size());
    std::size_t line = 1;
    std::size_t column = 1;
    for (std::size_t i = 0; i < end; ++i) {
        if (text[i] == '\n') {
            ++line;
            column = 1;
        } else {
            ++column;
        }
    }
    return "line " + std::to_string(line) + ", column " + std::to_string(column);
}
} // namespace

Json::Json() : _impl(std::make_unique<Impl>())
{
}
Json::Json(std::nullptr_t) : Json()
{
}
Json::Json(bool value) : _impl(std::make_unique<Impl>(Impl{Value(value)}))
{
}
Json::Json(int value) : _impl(std::make_unique<Impl>(Impl{Value(value)}))
{
}
Json::Json(std::int64_t value) : _impl(std::make_unique<Impl>(Impl{Value(value)}))
{
}
Json::Json(unsigned value) : _impl(std::make_unique<Impl>(Impl{Value(value)}))
{
}
Json::Json(std::uint64_t value) : _impl(std::make_unique<Impl>(Impl{Value(value)}))
{
}
Json::Json(float value) : _impl(std::make_unique<Impl>(Impl{Value(ShortestDouble(value))}))
{
}
Json::Json(double value) : _impl(std::make_unique<Impl>(Impl{Value(value)}))
{
}
Json::Json(const char* value) : _impl(std::make_unique<Impl>(Impl{Value(value ? value : "")}))
{
}
Json::Json(std::string value) : _impl(std::make_unique<Impl>(Impl{Value(std::move(value))}))
{
}
Json::Json(std::string_view value) : _impl(std::make_unique<Impl>(Impl{Value(std::string(value))}))
{
}
Json::Json(std::unique_ptr<Impl> impl) : _impl(std::move(impl))
{
}
Json::~Json() = default;
Json::Json(const Json& other) : _impl(std::make_unique<Impl>(Impl{other.Data().value}))
{
}
Json::Json(Json&& other) noexcept = default;
Json& Json::operator=(Json&& other) noexcept = default;

Json& Json::operator=(const Json& other)
{
    if (this != &other) {
        _impl = std::make_unique<Impl>(Impl{other.Data().value});
    }
    return *this;
}

const Json::Impl& Json::Data() const
{
    // A moved-from value reads as null.
    static const Impl null;
    return _impl ? *_impl : null;
}

Json Json::Object()
{
    return Json(std::make_unique<Impl>(Impl{Value::object()}));
}
Json Json::Array()
{
    return Json(std::make_unique<Impl>(Impl{Value::array()}));
}

Json Json::Array(std::initializer_list<Json> items)
{
    Json array = Array();
    for (const Json& item : items) {
        array.Push(item);
    }
    return array;
}

std::optional<Json> Json::Parse(std::string_view text, std::string* error)
{
    try {
        return Json(std::make_unique<Impl>(Impl{Value::parse(text.begin(), text.end())}));
    } catch (const nlohmann::json::parse_error& e) {
        if (error) {
            *error = Position(text, e.byte) + ": " + ParseReason(e.what());
        }
    } catch (const std::exception& e) {
        if (error) {
            *error = e.what();
        }
    }
    return std::nullopt;
}

Json::Type Json::GetType() const
{
    const Value& v = Data().value;
    switch (v.type()) {
    case Value::value_t::boolean:
        return Type::Bool;
    case Value::value_t::number_integer:
    case Value::value_t::number_unsigned:
        return Type::Int;
    case Value::value_t::number_float:
        return Type::Float;
    case Value::value_t::string:
        return Type::String;
    case Value::value_t::array:
        return Type::Array;
    case Value::value_t::object:
        return Type::Object;
    default:
        return Type::Null;
    }
}

bool Json::IsNull() const
{
    return GetType() == Type::Null;
}
bool Json::IsBool() const
{
    return Data().value.is_boolean();
}
bool Json::IsNumber() const
{
    return Data().value.is_number();
}
bool Json::IsInt() const
{
    return Data().value.is_number_integer();
}
bool Json::IsString() const
{
    return Data().value.is_string();
}
bool Json::IsArray() const
{
    return Data().value.is_array();
}
bool Json::IsObject() const
{
    return Data().value.is_object();
}

bool Json::AsBool(bool def) const
{
    const Value& v = Data().value;
    return v.is_boolean() ? v.get<bool>() : def;
}

std::int64_t Json::AsInt64(std::int64_t def) const
{
    const Value& v = Data().value;
    if (v.is_number_unsigned()) {
        auto u = v.get<std::uint64_t>();
        return u <= static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max()) ? static_cast<std::int64_t>(u)
                                                                                         : def;
    }
    if (v.is_number_integer()) {
        return v.get<std::int64_t>();
    }
    if (v.is_number_float()) {
        double d = v.get<double>();
        // 2^63 is exactly representable; anything at or beyond it does not fit.
        if (std::isfinite(d) && std::floor(d) == d && d >= -9223372036854775808.0 && d < 9223372036854775808.0) {
            return static_cast<std::int64_t>(d);
        }
    }
    return def;
}

int Json::AsInt(int def) const
{
    if (!IsNumber()) {
        return def;
    }
    // A sentinel outside int's range tells "not an integer" apart from a real value.
    constexpr std::int64_t bad = std::numeric_limits<std::int64_t>::min();
    std::int64_t wide = AsInt64(bad);
    if (wide == bad || wide < std::numeric_limits<int>::min() || wide > std::numeric_limits<int>::max()) {
        return def;
    }
    return static_cast<int>(wide);
}

double Json::AsDouble(double def) const
{
    const Value& v = Data().value;
    return v.is_number() ? v.get<double>() : def;
}

float Json::AsFloat(float def) const
{
    return IsNumber() ? static_cast<float>(AsDouble()) : def;
}

std::string Json::AsString(const std::string& def) const
{
    const Value& v = Data().value;
    return v.is_string() ? v.get<std::string>() : def;
}

std::size_t Json::Size() const
{
    const Value& v = Data().value;
    return v.is_array() || v.is_object() ? v.size() : 0;
}

bool Json::Contains(const std::string& key) const
{
    const Value& v = Data().value;
    return v.is_object() && v.contains(key);
}

Json Json::Get(const std::string& key) const
{
    const Value& v = Data().value;
    if (!v.is_object()) {
        return Json();
    }
    auto it = v.find(key);
    return it == v.end() ? Json() : Json(std::make_unique<Impl>(Impl{*it}));
}

Json Json::At(std::size_t index) const
{
    const Value& v = Data().value;
    if (!v.is_array() || index >= v.size()) {
        return Json();
    }
    return Json(std::make_unique<Impl>(Impl{v[index]}));
}

std::vector<std::string> Json::Keys() const
{
    std::vector<std::string> keys;
    const Value& v = Data().value;
    if (v.is_object()) {
        for (auto it = v.begin(); it != v.end(); ++it) {
            keys.push_back(it.key());
        }
    }
    return keys;
}

Json& Json::Set(const std::string& key, Json value)
{
    if (!_impl) {
        _impl = std::make_unique<Impl>();
    }
    if (_impl->value.is_null()) {
        _impl->value = Value::object();
    }
    if (_impl->value.is_object()) {
        _impl->value[key] = value._impl ? std::move(value._impl->value) : Value();
    }
    return *this;
}

Json& Json::Push(Json value)
{
    if (!_impl) {
        _impl = std::make_unique<Impl>();
    }
    if (_impl->value.is_null()) {
        _impl->value = Value::array();
    }
    if (_impl->value.is_array()) {
        _impl->value.push_back(value._impl ? std::move(value._impl->value) : Value());
    }
    return *this;
}

bool Json::Remove(const std::string& key)
{
    return _impl && _impl->value.is_object() && _impl->value.erase(key) > 0;
}

std::string Json::Dump(int indent) const
{
    // Invalid UTF-8 in a string becomes U+FFFD instead of throwing.
    return Data().value.dump(indent > 0 ? indent : -1, ' ', false, nlohmann::json::error_handler_t::replace);
}

bool Json::operator==(const Json& other) const
{
    return Data().value == other.Data().value;
}

} // namespace engine
