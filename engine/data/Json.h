#pragma once
// A JSON value with value semantics: level records, catalogue and scripts are read through it,
// state lines are built and written with it. Objects keep their keys in insertion order.
// Copies and the members and elements read out of a value share its tree; a value is copied
// only when one of its sharers changes it.
#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Result.h"

namespace engine {

class Json {
public:
    enum class Type { Null, Bool, Int, Float, String, Array, Object };

    Json();
    Json(std::nullptr_t);
    Json(bool value);
    Json(int value);
    Json(std::int64_t value);
    Json(unsigned value);
    Json(std::uint64_t value);
    // Kept as the double of the float's shortest decimal text: 0.1f dumps as 0.1.
    Json(float value);
    Json(double value);
    Json(const char* value);
    Json(std::string value);
    Json(std::string_view value);
    ~Json();
    Json(const Json& other);
    Json(Json&& other) noexcept;
    Json& operator=(const Json& other);
    Json& operator=(Json&& other) noexcept;

    static Json Object();
    static Json Array();
    static Json Array(std::initializer_list<Json> items);

    // Arrays and objects nested deeper than this, and objects of more members, are refused by
    // Parse.
    static constexpr int kMaxDepth = 64;
    static constexpr int kMaxMembers = 10000;

    // On failure the error's reason is "line L, column C: reason" (one line, no field); an object
    // that names a key twice is refused too, naming the key (no position).
    static Result<Json> Parse(std::string_view text);

    Type GetType() const;
    bool IsNull() const;
    bool IsBool() const;
    bool IsNumber() const;
    // An integer-typed number (2, not 2.0).
    bool IsInt() const;
    bool IsString() const;
    bool IsArray() const;
    bool IsObject() const;

    // Each returns the default when the value is of another kind. AsInt also accepts a float
    // with no fraction that fits an int; AsFloat accepts any number.
    bool AsBool(bool def = false) const;
    int AsInt(int def = 0) const;
    std::int64_t AsInt64(std::int64_t def = 0) const;
    float AsFloat(float def = 0.0f) const;
    double AsDouble(double def = 0.0) const;
    std::string AsString(const std::string& def = "") const;

    // Elements of an array, members of an object, 0 otherwise.
    std::size_t Size() const;
    bool Contains(const std::string& key) const;
    // The member, or null when this is no object or lacks the key. Shares this value's tree.
    Json Get(const std::string& key) const;
    // The element, or null when this is no array or the index is out of range. Shares the tree.
    Json At(std::size_t index) const;
    // Member names in insertion order.
    std::vector<std::string> Keys() const;

    // Building. Set on a null value makes it an object, Push makes it an array; on a value
    // of another kind they do nothing. Both return *this for chaining.
    Json& Set(const std::string& key, Json value);
    Json& Push(Json value);
    bool Remove(const std::string& key);

    // Compact one-line text; with indent > 0, pretty-printed.
    std::string Dump(int indent = -1) const;

    bool operator==(const Json& other) const;
    bool operator!=(const Json& other) const { return !(*this == other); }

private:
    // Reads, changes and makes values of the library type behind the pointer.
    struct Impl;
    explicit Json(std::shared_ptr<void> value);
    // Points at the value, which lives in a tree this keeps alive (the value itself or a member
    // or element of it); empty for null.
    std::shared_ptr<void> _value;
};

} // namespace engine
