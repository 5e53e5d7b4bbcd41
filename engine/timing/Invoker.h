#pragma once
// Deferred calls of components' registered methods by name, on scaled time. Private to the
// timing subsystem; components reach it through Invoke and CancelInvoke.
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/core/Object.h"

namespace engine {

class Component;

class Invoker {
public:
    static Invoker& Get();

    void Schedule(Component* owner, const std::string& method, float delay);
    // Cancels the owner's calls of one method, or all of them when `method` is null.
    void Cancel(const Component* owner, const std::string* method);
    bool IsPending(const Component* owner, const std::string& method) const;
    void Advance();
    void DropOwner(const Component* owner);
    void Reset();

private:
    struct Call {
        Component* owner;
        std::shared_ptr<ObjectToken> ownerToken;
        std::string method;
        double dueAt; // on Time::time
        bool live;
    };
    Invoker() = default;
    void Retire(Call& call);

    std::vector<Call> _calls; // in scheduling order, which is the order of calls due together
    std::unordered_map<const Component*, int> _liveByOwner;
};

} // namespace engine
