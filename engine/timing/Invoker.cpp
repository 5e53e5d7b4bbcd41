/*
 * Holds delayed calls in one list and runs the due ones when Advance is called. Calls that ran or
 * were cancelled are only marked dead, and Advance removes them after its pass, so indices stay
 * steady while calls schedule or cancel others. A count of live calls per owner lets Cancel and
 * IsPending skip the list for owners with none.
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
// A call due at 1.5 already runs at 1.499995, so rounding in the summed frame times doesn't cost
// it a frame.
constexpr double kTimeSlack = 1e-5;
} // namespace

Invoker& Invoker::Get()
{
    static Invoker* invoker = new Invoker;
    return *invoker;
}

void Invoker::Schedule(Component* owner, uint64_t id, const std::function<void()>& run, float delay)
{
    if (!owner->Token()->alive) {
        return;
    }
    _calls.push_back({owner, owner->Token(), id, run, Time::time + std::max(0.0f, delay), true});
    ++_liveByOwner[owner];
}

// The one place a call dies singly, so the owner's count drops once per call; the early return
// makes a second Retire harmless.
void Invoker::Retire(Call& call)
{
    if (!call.live) {
        return;
    }
    call.live = false;
    auto it = _liveByOwner.find(call.owner);
    if (it != _liveByOwner.end() && --it->second <= 0) {
        _liveByOwner.erase(it);
    }
}

void Invoker::Cancel(const Component* owner, const uint64_t* id)
{
    if (!_liveByOwner.contains(owner)) {
        return;
    }
    for (Call& call : _calls) {
        if (call.live && call.owner == owner && (!id || call.id == *id)) {
            Retire(call);
        }
    }
}

bool Invoker::IsPending(const Component* owner, uint64_t id) const
{
    if (!_liveByOwner.contains(owner)) {
        return false;
    }
    return std::any_of(_calls.begin(), _calls.end(),
                       [&](const Call& c) { return c.live && c.owner == owner && c.id == id; });
}

void Invoker::DropOwner(const Component* owner)
{
    Cancel(owner, nullptr);
}

void Invoker::Advance()
{
    // Calls scheduled by the calls run here wait at least for the next frame.
    const size_t count = _calls.size();
    // The size is checked again because a call may run Reset and empty the list.
    for (size_t i = 0; i < count && i < _calls.size(); ++i) {
        Call& call = _calls[i];
        if (!call.live) {
            continue;
        }
        if (!call.ownerToken->alive) {
            Retire(call);
            continue;
        }
        if (Time::time + kTimeSlack < call.dueAt) {
            continue;
        }
        Component* owner = call.owner;
        // A copy: `call` may dangle from here on, as the call can ask for more calls.
        std::function<void()> run = std::move(call.run);
        // Retired before it runs, so the call doesn't count itself as pending and may schedule
        // itself again.
        Retire(call);
        try {
            run();
        } catch (...) {
            Log::Error("A delayed call of " + detail::Describe(owner) + " threw: " + detail::CurrentExceptionText());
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
