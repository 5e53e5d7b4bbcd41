#pragma once
// Base of all behaviour: a component belongs to one game object and is called by the engine at
// fixed moments of its life and of every frame (see docs/architecture.md for the frame order).
#include <cstdint>
#include <functional>
#include <map>
#include <string>

#include "engine/core/Object.h"

namespace engine {

class GameObject;
class Transform;
class Coroutine;
class CoroutineHandle;

class Component : public Object {
public:
    // The owner and its transform; set when the component is added and never changed after.
    GameObject* gameObject = nullptr;
    Transform* transform = nullptr;

    Component() = default;
    ~Component() override = default;

    bool IsEnabled() const { return _enabled; }
    void SetEnabled(bool enabled);
    bool IsActiveAndEnabled() const;

    // Components of lower order run their Start, Update and LateUpdate first (default 0).
    virtual int ExecutionOrder() const { return 0; }

    // The base versions of the three per-frame calls tell the world that this component has
    // nothing to do in that phase, so it is passed over from then on; overrides never call them.
    virtual void Awake() {}
    virtual void OnEnable() {}
    virtual void Start() {}
    virtual void Update() { _idlePhases |= kIdleUpdate; }
    virtual void FixedUpdate() { _idlePhases |= kIdleFixedUpdate; }
    virtual void LateUpdate() { _idlePhases |= kIdleLateUpdate; }
    virtual void OnDisable() {}
    virtual void OnDestroy() {}

    // Pointer events over this object's collider: the press, every frame while held, the release.
    virtual void OnMouseDown() {}
    virtual void OnMouseDrag() {}
    virtual void OnMouseUp() {}

    // Timed sequences owned by this component; they stop when it is disabled or destroyed.
    CoroutineHandle StartCoroutine(Coroutine routine);
    void StopCoroutine(const CoroutineHandle& handle);
    void StopAllCoroutines();

    // Drops every delayed call of this component's methods (engine/timing/DelayedCall.h) not yet run.
    void CancelDelayedCalls();

    template <class T> T* GetComponent() const;

private:
    friend class World;
    friend class GameObject;
    bool _enabled = true;
    bool _awoken = false;
    bool _started = false;
    bool _enabledNotified = false; // OnEnable ran and OnDisable has not yet
    bool _startCandidate = false;  // in the world's list of those that may start now
    static constexpr uint8_t kIdleUpdate = 1, kIdleFixedUpdate = 2, kIdleLateUpdate = 4; // by World phase
    uint8_t _idlePhases = 0;                                                             // per-frame calls found empty
    uint64_t _sequence = 0;
};

} // namespace engine
