#pragma once
// A call of one method of a component after a delay on scaled time, named where it is declared:
//   engine::DelayedCall setMeshLater{this, &Slot::SetMesh};   ...   setMeshLater.After(1.5f);
// Calls due in the same frame run in the order they were asked for, in the frame's timed step;
// one asked for by a call running there waits for the next frame. They go on while the owner is
// disabled or inactive and are dropped when it is destroyed.
#include <cstdint>
#include <functional>

namespace engine {

class Component;

class DelayedCall {
public:
    template <class T>
    DelayedCall(T* owner, void (T::*method)()) : _owner(owner), _run([owner, method] { (owner->*method)(); })
    {
    }
    DelayedCall(const DelayedCall&) = delete;
    DelayedCall& operator=(const DelayedCall&) = delete;
    ~DelayedCall();

    // One more call, `delay` seconds from now (none or negative: in this frame's timed step).
    void After(float delay);
    // Some call asked for is still to run.
    bool IsPending() const;
    // Drops every call asked for that has not run yet.
    void Cancel();

private:
    Component* _owner;
    std::function<void()> _run;
    uint64_t _id = NextId();

    static uint64_t NextId();
};

} // namespace engine
