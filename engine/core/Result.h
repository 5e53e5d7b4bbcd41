#pragma once
// The outcome of a read that can fail: the value, or an Error that names the field and the reason.
// Every read of the engine and the game that can fail returns one (see "Errors" in
// docs/architecture.md).
#include <string>
#include <utility>
#include <variant>

namespace engine {

// Why a read failed: the field by its path from the root of the input
// ("subLevels[1].goals[0].count"; empty for the input as a whole) and the reason.
struct Error {
    std::string field;
    std::string reason;
    // The failing library's own code where the caller chooses by the cause (the store by SQLite's
    // result code); 0 otherwise.
    int code = 0;

    // The one line a message shows: "field: reason", or the reason alone.
    std::string Message() const { return field.empty() ? reason : field + ": " + reason; }
    // The same fault seen from a record that holds this one under `outer` ("level" and
    // "gridSize" give "level.gridSize").
    Error Within(const std::string& outer) const
    {
        return {field.empty() ? outer : outer + (field.front() == '[' ? "" : ".") + field, reason, code};
    }
};

template <class T> class [[nodiscard]] Result {
public:
    using ValueType = T;

    Result(T value) : _state(std::in_place_index<0>, std::move(value)) {}
    Result(Error error) : _state(std::in_place_index<1>, std::move(error)) {}

    bool Ok() const { return _state.index() == 0; }
    explicit operator bool() const { return Ok(); }

    // The value; only on a Result that is Ok.
    T& operator*() & { return std::get<0>(_state); }
    const T& operator*() const& { return std::get<0>(_state); }
    T&& operator*() && { return std::get<0>(std::move(_state)); }
    T* operator->() { return &std::get<0>(_state); }
    const T* operator->() const { return &std::get<0>(_state); }
    T ValueOr(T fallback) const& { return Ok() ? std::get<0>(_state) : std::move(fallback); }

    // The error; only on a Result that is not Ok.
    const Error& GetError() const& { return std::get<1>(_state); }
    Error&& GetError() && { return std::get<1>(std::move(_state)); }
    // The error's one line, empty when Ok.
    std::string Message() const { return Ok() ? std::string() : GetError().Message(); }

private:
    std::variant<T, Error> _state;
};

// A check or an action that gives no value: all well, or an Error.
template <> class [[nodiscard]] Result<void> {
public:
    Result() = default;
    Result(Error error) : _error(std::move(error)), _failed(true) {}

    bool Ok() const { return !_failed; }
    explicit operator bool() const { return Ok(); }
    const Error& GetError() const& { return _error; }
    Error&& GetError() && { return std::move(_error); }
    std::string Message() const { return Ok() ? std::string() : _error.Message(); }

private:
    Error _error;
    bool _failed = false;
};

} // namespace engine

// Returns the error of a failed Result from the enclosing function, which returns a Result.
#define ENGINE_TRY(expr)                                                                                               \
    do {                                                                                                               \
        auto engineTryResult_ = (expr);                                                                                \
        if (!engineTryResult_) {                                                                                       \
            return std::move(engineTryResult_).GetError();                                                             \
        }                                                                                                              \
    } while (0)

// The same, and stores the value of a Result that is Ok in `target`.
#define ENGINE_TRY_SET(target, expr)                                                                                   \
    do {                                                                                                               \
        auto engineTryResult_ = (expr);                                                                                \
        if (!engineTryResult_) {                                                                                       \
            return std::move(engineTryResult_).GetError();                                                             \
        }                                                                                                              \
        target = *std::move(engineTryResult_);                                                                         \
    } while (0)
