#pragma once
// Timed sequences written as C++20 coroutines and owned by a component: a function returning
// Coroutine may `co_await` NextFrame, Seconds, RealSeconds, WaitUntil or another Coroutine.
// Component::StartCoroutine runs it at once up to its first wait; after that the frame
// resumes it in its timed-work step.
#include <functional>
#include <memory>
#include <type_traits>
#include <utility>

#include "engine/timing/CoroutineStd.h"

namespace engine {

struct NextFrame;
struct Seconds;
struct RealSeconds;
struct WaitUntil;
class Coroutine;

namespace detail {
struct Routine;
template <class A>
constexpr bool kAwaitable =
    std::is_same_v<A, NextFrame> || std::is_same_v<A, Seconds> || std::is_same_v<A, RealSeconds> ||
    std::is_same_v<A, WaitUntil> || std::is_same_v<A, Coroutine>;
} // namespace detail

class Coroutine {
public:
    struct promise_type;
    using Handle = std::coroutine_handle<promise_type>;

    // Hands control back to whoever awaited this coroutine, unless its routine is over.
    struct FinalAwaiter {
        bool await_ready() const noexcept { return false; }
        std::coroutine_handle<> await_suspend(Handle finished) noexcept;
        void await_resume() const noexcept {}
    };

    struct promise_type {
        detail::Routine* routine = nullptr;
        std::coroutine_handle<> continuation; // the awaiting parent of a nested coroutine

        Coroutine get_return_object() noexcept { return Coroutine(Handle::from_promise(*this)); }
        // Lazy: nothing runs until the coroutine is started or awaited.
        std::suspend_always initial_suspend() const noexcept { return {}; }
        FinalAwaiter final_suspend() const noexcept { return {}; }
        void return_void() const noexcept {}
        // Only the engine's waits mean something to the frame; anything else would hang silently.
        template <class A> decltype(auto) await_transform(A&& awaitable) const noexcept
        {
            static_assert(detail::kAwaitable<std::remove_cvref_t<A>>,
                          "a Coroutine awaits NextFrame, Seconds, RealSeconds, WaitUntil or std::move of a Coroutine");
            return std::forward<A>(awaitable);
        }
        // An exception ends the whole routine with an error line; it never reaches the frame.
        void unhandled_exception() noexcept;
    };

    // `co_await Child()` runs the child at once and resumes the parent when the child is done.
    struct ChildAwaiter {
        Handle child;
        bool await_ready() const noexcept { return !child || child.done(); }
        std::coroutine_handle<> await_suspend(Handle parent) noexcept
        {
            child.promise().routine = parent.promise().routine;
            child.promise().continuation = parent;
            return child;
        }
        void await_resume() const noexcept {}
    };

    Coroutine() = default;
    Coroutine(Coroutine&& other) noexcept : _handle(other._handle) { other._handle = nullptr; }
    Coroutine& operator=(Coroutine&& other) noexcept
    {
        if (this != &other) {
            Release();
            _handle = other._handle;
            other._handle = nullptr;
        }
        return *this;
    }
    Coroutine(const Coroutine&) = delete;
    Coroutine& operator=(const Coroutine&) = delete;
    ~Coroutine() { Release(); }

    explicit operator bool() const { return static_cast<bool>(_handle); }
    ChildAwaiter operator co_await() && noexcept { return ChildAwaiter{_handle}; }

private:
    friend class CoroutineRunner;
    explicit Coroutine(Handle h) : _handle(h) {}
    // Destroying the outermost frame destroys the frames of the children it awaits as well.
    void Release()
    {
        if (_handle) {
            _handle.destroy();
            _handle = nullptr;
        }
    }
    Handle _handle;
};

// Resumes in the next frame.
struct NextFrame {
    bool await_ready() const noexcept { return false; }
    void await_suspend(Coroutine::Handle h) const noexcept;
    void await_resume() const noexcept {}
};

// Resumes once this many scaled seconds have passed; never while the time scale is 0.
struct Seconds {
    float seconds;
    explicit Seconds(float s) : seconds(s) {}
    bool await_ready() const noexcept { return false; }
    void await_suspend(Coroutine::Handle h) const noexcept;
    void await_resume() const noexcept {}
};

// Resumes once this many real seconds have passed, whatever the time scale.
struct RealSeconds {
    float seconds;
    explicit RealSeconds(float s) : seconds(s) {}
    bool await_ready() const noexcept { return false; }
    void await_suspend(Coroutine::Handle h) const noexcept;
    void await_resume() const noexcept {}
};

// Checks the condition once a frame, from the next frame on, and resumes when it holds.
struct WaitUntil {
    std::function<bool()> condition;
    explicit WaitUntil(std::function<bool()> c) : condition(std::move(c)) {}
    bool await_ready() const noexcept { return false; }
    void await_suspend(Coroutine::Handle h) const noexcept;
    void await_resume() const noexcept {}
};

// Names a started coroutine; copyable. A default handle names none.
class CoroutineHandle {
public:
    CoroutineHandle() = default;
    bool IsRunning() const;
    bool operator==(const CoroutineHandle& o) const { return _routine == o._routine; }

private:
    friend class CoroutineRunner;
    explicit CoroutineHandle(std::shared_ptr<detail::Routine> r) : _routine(std::move(r)) {}
    std::shared_ptr<detail::Routine> _routine;
};

} // namespace engine
