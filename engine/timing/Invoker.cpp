/*
 * Queues named method calls with a due time and runs them from Advance once scaled time reaches
 * it. A call leaves the queue in two steps: Retire clears its live flag and lowers the owner's
 * count, then the end of Advance erases it. This keeps indices steady while called methods
 * schedule or cancel. The per-owner count lets Cancel and IsPending skip the scan for owners with
 * nothing pending.
 */
#include "engine/timing/Invoker.h"

#include <algorithm>
#include <functional>

#include "engine/core/Component.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/timing/Describe.h"

namespace engine {

namespace {
constexpr double kTimeSlack = 1e-5;
} // namespace

Invoker& Invoker::Get()
{
    static Invoker* invoker = new Invoker;
    return *invoker;
}

void Invoker::Schedule(Component* owner, const std::string& method, float delay)
{
    if (!owner->FindMethod(method)) {
        Log::Error("Invoke: " + detail::TypeName(owner) + " has no method '" + method + "'");
        return;
    }
    if (!owner->Token()->alive) {
        return;
    }
    // A negative delay counts as 0: at time 5, a delay of -2 is due at 5.
    _calls.push_back({owner, owner->Token(), method, Time::time + std::max(0.0f, delay), true});
    ++_liveByOwner[owner];
}

void Invoker::Retire(Call& call)
{
    // The early return keeps a call from being counted down twice.
    if (!call.live) {
        return;
    }
    call.live = false;
    auto it = _liveByOwner.find(call.owner);
    if (it != _liveByOwner.end() && --it->second <= 0) {
        _liveByOwner.erase(it);
    }
}

void Invoker::Cancel(const Component* owner, const std::string* method)
{
    if (!_liveByOwner.contains(owner)) {
        return;
    }
    for (Call& call : _calls) {
        if (call.live && call.owner == owner && (!method || call.method == *method)) {
            Retire(call);
        }
    }
}

bool Invoker::IsPending(const Component* owner, const std::string& method) const
{
    if (!_liveByOwner.contains(owner)) {
        return false;
    }
    return std::any_of(_calls.begin(), _calls.end(),
                       [&](const Call& c) { return c.live && c.owner == owner && c.method == method; });
}

void Invoker::DropOwner(const Component* owner)
{
    Cancel(owner, nullptr);
}

void Invoker::Advance()
{
    // Calls scheduled by the calls run here wait at least for the next frame.
    const size_t count = _calls.size();
    // Indexing survives reallocation when a method schedules more; the second bound matters when a
    // method calls Reset and empties the list.
    for (size_t i = 0; i < count && i < _calls.size(); ++i) {
        Call& call = _calls[i];
        if (!call.live) {
            continue;
        }
        if (!call.ownerToken->alive) {
            Retire(call);
            continue;
        }
        // With dueAt 2.0, a time of 1.999995 already counts as due.
        if (Time::time + kTimeSlack < call.dueAt) {
            continue;
        }
        Component* owner = call.owner;
        std::string method = call.method;
        // Retiring before the run also means the method sees itself as no longer pending and can
        // schedule itself again.
        Retire(call); // `call` may dangle from here on: the method can schedule more calls
        // Looked up again because the method may have been unregistered since Schedule checked it.
        const std::function<void()>* found = owner->FindMethod(method);
        if (!found) {
            continue;
        }
        // A copy, so a method that registers itself anew does not pull the rug from under itself.
        std::function<void()> run = *found;
        try {
            run();
        } catch (...) {
            Log::Error("Invoke: '" + method + "' of " + detail::Describe(owner) +
                       " threw: " + detail::CurrentExceptionText());
        }
    }
    std::erase_if(_calls, [](const Call& c) { return !c.live; });
}

void Invoker::Reset()
{
    _calls.clear();
    _liveByOwner.clear();
}

} // namespace engine
