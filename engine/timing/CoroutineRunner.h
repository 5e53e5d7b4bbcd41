#pragma once
// Keeps the started coroutines of all components and resumes them at the frame's timed-work
// step. Private to the timing subsystem; components reach it through StartCoroutine and co.
#include <cstddef>
#include <memory>
#include <unordered_map>
#include <vector>

#include "engine/timing/Coroutine.h"

namespace engine {

class Component;
namespace detail {
struct Routine;
}

class CoroutineRunner {
public:
    static CoroutineRunner& Get();

    CoroutineHandle Start(Component* owner, Coroutine routine);
    void Stop(const Component* owner, const CoroutineHandle& handle);
    void StopAll(const Component* owner);
    void Advance();
    void Reset();

private:
    using RoutinePtr = std::shared_ptr<detail::Routine>;
    CoroutineRunner() = default;
    void Resume(const RoutinePtr& routine);
    bool IsDue(const RoutinePtr& routine);
    // Marks it over and destroys its frames, or leaves that to the resumer while it runs.
    void End(const RoutinePtr& routine);

    std::vector<RoutinePtr> _routines; // in start order, which is the resume order
    std::unordered_map<const Component*, std::vector<RoutinePtr>> _byOwner;
};

} // namespace engine
