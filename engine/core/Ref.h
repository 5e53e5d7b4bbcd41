#pragma once
// Weak handle to a scene object or component: reads as null once its target has been destroyed
// (at the end of the frame of the Destroy). Cross-object references are kept as Ref, never raw.
#include <memory>

#include "engine/core/Object.h"

namespace engine {

template <class T> class Ref {
public:
    Ref() = default;
    Ref(std::nullptr_t) {}
    Ref(T* target) : _ptr(target)
    {
        if (target) {
            _token = static_cast<const Object*>(target)->Token();
        }
    }
    template <class U>
    requires std::is_convertible_v<U*, T*> Ref(const Ref<U>& other) : Ref(static_cast<T*>(other.Get())) {}

    T* Get() const { return (_token && _token->alive) ? _ptr : nullptr; }
    T* operator->() const { return Get(); }
    T& operator*() const { return *Get(); }
    // Only when asked: a raw pointer taken from a Ref lives within one statement, never across a
    // frame or a co_await (docs/architecture.md, "Ref<T>").
    explicit operator T*() const { return Get(); }
    explicit operator bool() const { return Get() != nullptr; }
    // True when the handle was set to an object that has since been destroyed.
    bool IsDangling() const { return _token && !_token->alive; }

    template <class U> bool operator==(const Ref<U>& o) const { return Get() == o.Get(); }
    bool operator==(const T* p) const { return Get() == p; }
    bool operator==(std::nullptr_t) const { return Get() == nullptr; }

private:
    std::shared_ptr<ObjectToken> _token;
    T* _ptr = nullptr;
};

} // namespace engine
