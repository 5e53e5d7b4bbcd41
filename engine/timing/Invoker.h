#pragma once
// The queue of delayed calls of components, on scaled time. Private to the timing subsystem;
// components reach it through DelayedCall and Component::CancelDelayedCalls.
#include <cstdint>
#include <functional>
#include <memory>
#include <unordered_map>
#include <vector>

#include "engine/core/Object.h"

namespace engine {

class Component;

class Invoker {
public:
    static Invoker& Get();

    // `id` tells the DelayedCall that asked; `run` is its call.
    void Schedule(Component* owner, uint64_t id, const std::function<void()>& run, float delay);
    // Cancels the owner's calls of one DelayedCall, or all of them when `id` is null.
    void Cancel(const Component* owner, const uint64_t* id);
    bool IsPending(const Component* owner, uint64_t id) const;
    void Advance();
    void DropOwner(const Component* owner);
    void Reset();

private:
    struct Call {
        Component* owner;
        std::shared_ptr<ObjectToken> ownerToken;
        uint64_t id;
        std::function<void()> run;
        double dueAt; // on Time::time
        bool live;
    };
    Invoker() = default;
    void Retire(Call& call);

    std::vector<Call> _calls; // in scheduling order, which is the order of calls due together
    std::unordered_map<const Component*, int> _liveByOwner;
};

} // namespace engine
