#pragma once
// Base of everything that lives in a scene (game objects and components). Each object carries a
// shared liveness token, so weak references (Ref<T>) can tell when it has been destroyed.
#include <cstdint>
#include <memory>

namespace engine {

class Object;

struct ObjectToken {
    Object* object = nullptr;
    bool alive = true;
};

class Object {
public:
    Object();
    virtual ~Object();
    Object(const Object&) = delete;
    Object& operator=(const Object&) = delete;

    const std::shared_ptr<ObjectToken>& Token() const { return _token; }
    // True once Destroy was called; the object goes away at the end of the frame.
    bool IsDestroyPending() const { return _destroyPending; }
    uint64_t InstanceId() const { return _instanceId; }

private:
    friend class World;
    std::shared_ptr<ObjectToken> _token;
    uint64_t _instanceId;
    bool _destroyPending = false;
};

} // namespace engine
