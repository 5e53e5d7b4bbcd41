#include "engine/data/Json.h"

#include <cmath>
#include <limits>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <unordered_set>
#include <vector>

#include "engine/core/Printable.h"
#include "engine/data/ShortestFloat.h"

namespace engine {

using Value = nlohmann::ordered_json;

struct Json::Impl {
    static const Value& Read(const Json& json)
    {
        static const Value null;
        return json._value ? *static_cast<const Value*>(json._value.get()) : null;
    }

    // A value nothing else shares can change in place; a shared one is copied first, so the
    // other sharers keep what they read.
    static Value& Write(Json& json)
    {
        if (!json._value) {
            json._value = std::make_shared<Value>();
        } else if (json._value.use_count() > 1) {
            json._value = std::make_shared<Value>(Read(json));
        }
        return *static_cast<Value*>(json._value.get());
    }

    // The value itself when nothing else shares it, else a copy; leaves the Json null.
    static Value Take(Json& json)
    {
        Value taken = json._value && json._value.use_count() == 1 ? std::move(*static_cast<Value*>(json._value.get()))
                                                                  : Read(json);
        json._value.reset();
        return taken;
    }

    static Json Make(Value&& value) { return Json(std::make_shared<Value>(std::move(value))); }

    // A member or element of `parent`: it points into the parent's tree and keeps it alive.
    static Json View(const Json& parent, const Value& child)
    {
        return Json(std::shared_ptr<void>(parent._value, const_cast<Value*>(&child)));
    }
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

// Fails where the text goes beyond what Parse takes, naming the place. Brackets and commas inside
// strings do not count; a text that is no JSON may be measured wrongly here, but the parser
// refuses it anyway.
Result<void> WithinBounds(std::string_view text)
{
    auto fail = [&](std::size_t at, const std::string& reason) {
        return Error{"", Position(text, at + 1) + ": " + reason};
    };
    // Per open bracket: an object, and the commas seen in it so far.
    struct Open {
        bool object;
        std::size_t commas;
    };
    std::vector<Open> open;
    bool inString = false;
    bool escaped = false;
    for (std::size_t i = 0; i < text.size(); ++i) {
        char c = text[i];
        if (inString) {
            if (escaped) {
                escaped = false;
            } else if (c == '\\') {
                escaped = true;
            } else if (c == '"') {
                inString = false;
            }
        } else if (c == '"') {
            inString = true;
        } else if (c == '[' || c == '{') {
            if (open.size() == static_cast<std::size_t>(Json::kMaxDepth)) {
                return fail(i, "arrays and objects nested deeper than " + std::to_string(Json::kMaxDepth) + " levels");
            }
            open.push_back({c == '{', 0});
        } else if ((c == ']' || c == '}') && !open.empty()) {
            open.pop_back();
        } else if (c == ',' && !open.empty() && open.back().object &&
                   ++open.back().commas >= static_cast<std::size_t>(Json::kMaxMembers)) {
            return fail(i, "an object of more than " + std::to_string(Json::kMaxMembers) + " members");
        }
    }
    return {};
}

// Watches a parse for an object that names one key twice: a reader would silently keep one of
// the two values, so such a text is refused, naming the key.
class DuplicateKeys {
public:
    bool Seen(int depth, nlohmann::ordered_json::parse_event_t event, const Value& parsed)
    {
        using Event = nlohmann::ordered_json::parse_event_t;
        (void)depth;
        if (event == Event::object_start) {
            _open.emplace_back();
        } else if (event == Event::object_end && !_open.empty()) {
            _open.pop_back();
        } else if (event == Event::key && !_open.empty() && parsed.is_string()) {
            if (!_open.back().insert(parsed.get<std::string>()).second && !_first) {
                _first = parsed.get<std::string>();
                _firstIndex = _keys;
            }
            ++_keys;
        }
        return true;
    }
    // The key named twice, and which key of the text (counting from 0) names it the second time.
    const std::optional<std::string>& First() const { return _first; }
    std::size_t FirstIndex() const { return _firstIndex; }

private:
    std::vector<std::unordered_set<std::string>> _open;
    std::optional<std::string> _first;
    std::size_t _firstIndex = 0;
    std::size_t _keys = 0;
};

// The byte offset of the text's key number `index` (counting from 0): a string followed by a
// colon. The text parsed, so every string is closed.
std::size_t KeyOffset(std::string_view text, std::size_t index)
{
    std::size_t keys = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '"') {
            continue;
        }
        std::size_t start = i;
        for (++i; i < text.size() && text[i] != '"'; ++i) {
            i += text[i] == '\\' ? 1 : 0;
        }
        std::size_t after = i + 1;
        while (after < text.size() &&
               (text[after] == ' ' || text[after] == '\t' || text[after] == '\n' || text[after] == '\r')) {
            ++after;
        }
        if (after < text.size() && text[after] == ':' && keys++ == index) {
            return start;
        }
    }
    return 0;
}

// Longest parser reason kept: its "last read" part quotes the input.
constexpr std::size_t kReasonLength = 160;
} // namespace

Json::Json() = default;
Json::Json(std::nullptr_t) : Json()
{
}
Json::Json(bool value) : Json(Impl::Make(Value(value)))
{
}
Json::Json(int value) : Json(Impl::Make(Value(value)))
{
}
Json::Json(std::int64_t value) : Json(Impl::Make(Value(value)))
{
}
Json::Json(unsigned value) : Json(Impl::Make(Value(value)))
{
}
Json::Json(std::uint64_t value) : Json(Impl::Make(Value(value)))
{
}
Json::Json(float value) : Json(Impl::Make(Value(ShortestDouble(value))))
{
}
Json::Json(double value) : Json(Impl::Make(Value(value)))
{
}
Json::Json(const char* value) : Json(Impl::Make(Value(value ? value : "")))
{
}
Json::Json(std::string value) : Json(Impl::Make(Value(std::move(value))))
{
}
Json::Json(std::string_view value) : Json(Impl::Make(Value(std::string(value))))
{
}
Json::Json(std::shared_ptr<void> value) : _value(std::move(value))
{
}
Json::~Json() = default;
Json::Json(const Json& other) = default;
Json::Json(Json&& other) noexcept = default;
Json& Json::operator=(const Json& other) = default;
Json& Json::operator=(Json&& other) noexcept = default;

Json Json::Object()
{
    return Impl::Make(Value::object());
}
Json Json::Array()
{
    return Impl::Make(Value::array());
}

Json Json::Array(std::initializer_list<Json> items)
{
    Json array = Array();
    for (const Json& item : items) {
        array.Push(item);
    }
    return array;
}

Result<Json> Json::Parse(std::string_view text)
{
    // Refused before parsing: a deep tree would cost stack in every later copy, compare and dump,
    // and members are looked up one by one, so a huge object would take quadratic time to read.
    ENGINE_TRY(WithinBounds(text));
    try {
        DuplicateKeys keys;
        Value parsed =
            Value::parse(text.begin(), text.end(), [&keys](int depth, Value::parse_event_t event, Value& value) {
                return keys.Seen(depth, event, value);
            });
        if (keys.First()) {
            return Error{"", Position(text, KeyOffset(text, keys.FirstIndex()) + 1) + ": the key \"" +
                                 Printable(*keys.First()) + "\" appears twice in one object"};
        }
        return Impl::Make(std::move(parsed));
    } catch (const nlohmann::json::parse_error& e) {
        return Error{"", Position(text, e.byte) + ": " + Printable(ParseReason(e.what()), kReasonLength)};
    } catch (const std::exception& e) {
        return Error{"", Printable(e.what(), kReasonLength)};
    }
}

Json::Type Json::GetType() const
{
    const Value& v = Impl::Read(*this);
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
    return Impl::Read(*this).is_boolean();
}
bool Json::IsNumber() const
{
    return Impl::Read(*this).is_number();
}
bool Json::IsInt() const
{
    return Impl::Read(*this).is_number_integer();
}
bool Json::IsString() const
{
    return Impl::Read(*this).is_string();
}
bool Json::IsArray() const
{
    return Impl::Read(*this).is_array();
}
bool Json::IsObject() const
{
    return Impl::Read(*this).is_object();
}

bool Json::AsBool(bool def) const
{
    const Value& v = Impl::Read(*this);
    return v.is_boolean() ? v.get<bool>() : def;
}

std::int64_t Json::AsInt64(std::int64_t def) const
{
    const Value& v = Impl::Read(*this);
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
    const Value& v = Impl::Read(*this);
    return v.is_number() ? v.get<double>() : def;
}

float Json::AsFloat(float def) const
{
    return IsNumber() ? static_cast<float>(AsDouble()) : def;
}

std::string Json::AsString(const std::string& def) const
{
    const Value& v = Impl::Read(*this);
    return v.is_string() ? v.get<std::string>() : def;
}

std::size_t Json::Size() const
{
    const Value& v = Impl::Read(*this);
    return v.is_array() || v.is_object() ? v.size() : 0;
}

bool Json::Contains(const std::string& key) const
{
    const Value& v = Impl::Read(*this);
    return v.is_object() && v.contains(key);
}

Json Json::Get(const std::string& key) const
{
    const Value& v = Impl::Read(*this);
    if (!v.is_object()) {
        return Json();
    }
    auto it = v.find(key);
    return it == v.end() ? Json() : Impl::View(*this, *it);
}

Json Json::At(std::size_t index) const
{
    const Value& v = Impl::Read(*this);
    if (!v.is_array() || index >= v.size()) {
        return Json();
    }
    return Impl::View(*this, v[index]);
}

std::vector<std::string> Json::Keys() const
{
    std::vector<std::string> keys;
    const Value& v = Impl::Read(*this);
    if (v.is_object()) {
        keys.reserve(v.size());
        for (auto it = v.begin(); it != v.end(); ++it) {
            keys.push_back(it.key());
        }
    }
    return keys;
}

Json& Json::Set(const std::string& key, Json value)
{
    if (!IsNull() && !IsObject()) {
        return *this;
    }
    // Taken before this one is written, so a value read out of this tree does not force a copy
    // of all of it.
    Value member = Impl::Take(value);
    Value& v = Impl::Write(*this);
    if (v.is_null()) {
        v = Value::object();
    }
    v[key] = std::move(member);
    return *this;
}

Json& Json::Push(Json value)
{
    if (!IsNull() && !IsArray()) {
        return *this;
    }
    Value element = Impl::Take(value);
    Value& v = Impl::Write(*this);
    if (v.is_null()) {
        v = Value::array();
    }
    v.push_back(std::move(element));
    return *this;
}

bool Json::Remove(const std::string& key)
{
    if (!Contains(key)) {
        return false;
    }
    return Impl::Write(*this).erase(key) > 0;
}

std::string Json::Dump(int indent) const
{
    // Invalid UTF-8 in a string becomes U+FFFD instead of throwing.
    return Impl::Read(*this).dump(indent > 0 ? indent : -1, ' ', false, nlohmann::json::error_handler_t::replace);
}

bool Json::operator==(const Json& other) const
{
    return Impl::Read(*this) == Impl::Read(other);
}

} // namespace engine
