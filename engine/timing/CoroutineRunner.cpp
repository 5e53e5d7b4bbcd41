#include "engine/timing/CoroutineRunner.h"

#include <algorithm>

#include "engine/core/Component.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/timing/Describe.h"
#include "engine/timing/Routine.h"

namespace engine {

namespace {
// Float frame times summed in double drift by far less than this.
constexpr double kTimeSlack = 1e-5;
} // namespace

CoroutineRunner& CoroutineRunner::Get()
{
    // Never destroyed: coroutine frames must not outlive the objects their locals point to.
    static CoroutineRunner* runner = new CoroutineRunner;
    return *runner;
}

CoroutineHandle CoroutineRunner::Start(Component* owner, Coroutine routine)
{
    if (!routine) {
        Log::Error("StartCoroutine: " + detail::Describe(owner) + " was given an empty coroutine");
        return {};
    }
    if (!owner->Token()->alive || !owner->IsActiveAndEnabled()) {
        Log::Error("StartCoroutine: " + detail::Describe(owner) +
                   " is inactive or disabled; the coroutine does not start");
        return {};
    }
    auto r = std::make_shared<detail::Routine>();
    r->owner = owner;
    r->ownerToken = owner->Token();
    r->startFrame = Time::frameCount;
    r->root = std::move(routine);
    r->root._handle.promise().routine = r.get();
    r->leaf = r->root._handle;
    _routines.push_back(r);
    _byOwner[owner].push_back(r);
    Resume(r);
    return CoroutineHandle(r);
}

void CoroutineRunner::Resume(const RoutinePtr& r)
{
    r->wait = detail::WaitKind::None;
    r->condition = nullptr;
    std::coroutine_handle<> leaf = r->leaf;
    r->running = true;
    leaf.resume();
    r->running = false;
    if (r->over) {
        End(r);
    }
}

bool CoroutineRunner::IsDue(const RoutinePtr& r)
{
    switch (r->wait) {
    case detail::WaitKind::NextFrame:
        return true;
    case detail::WaitKind::ScaledTime:
        return Time::time + kTimeSlack >= r->wakeAt;
    case detail::WaitKind::RealTime:
        return Time::unscaledTime + kTimeSlack >= r->wakeAt;
    case detail::WaitKind::Condition: {
        // A copy: the condition may stop this very coroutine, which clears the original.
        std::function<bool()> condition = r->condition;
        if (!condition) {
            return true;
        }
        try {
            return condition();
        } catch (...) {
            Log::Error("Coroutine of " + detail::Describe(r->owner) +
                       " stopped: its WaitUntil condition threw: " + detail::CurrentExceptionText());
            End(r);
            return false;
        }
    }
    case detail::WaitKind::None:
        break;
    }
    return false;
}

void CoroutineRunner::End(const RoutinePtr& r)
{
    r->over = true;
    if (r->running) {
        // Destroying a frame that is executing is undefined; Resume comes back here when it yields.
        return;
    }
    if (auto it = _byOwner.find(r->owner); it != _byOwner.end()) {
        auto& list = it->second;
        list.erase(std::remove(list.begin(), list.end(), r), list.end());
        if (list.empty()) {
            _byOwner.erase(it);
        }
    }
    r->leaf = nullptr;
    r->condition = nullptr;
    // Frame destruction runs the destructors of the coroutine's locals, which may start or stop
    // coroutines themselves; by now this routine is out of every list they could touch.
    Coroutine frames = std::move(r->root);
}

void CoroutineRunner::Stop(const Component* owner, const CoroutineHandle& handle)
{
    const RoutinePtr& r = handle._routine;
    if (!r || r->over || r->owner != owner) {
        return;
    }
    RoutinePtr keep = r;
    End(keep);
}

void CoroutineRunner::StopAll(const Component* owner)
{
    auto it = _byOwner.find(owner);
    if (it == _byOwner.end()) {
        return;
    }
    std::vector<RoutinePtr> list = it->second;
    for (RoutinePtr& r : list) {
        End(r);
    }
}

void CoroutineRunner::Advance()
{
    const int64_t frame = Time::frameCount;
    // Coroutines started during this pass wait for the next frame.
    const size_t count = _routines.size();
    for (size_t i = 0; i < count && i < _routines.size(); ++i) {
        // Most coroutines are waiting out a time; that needs no owner check and no copy.
        const detail::Routine& peek = *_routines[i];
        if (peek.over || peek.running || peek.startFrame == frame ||
            (peek.wait == detail::WaitKind::ScaledTime && Time::time + kTimeSlack < peek.wakeAt) ||
            (peek.wait == detail::WaitKind::RealTime && Time::unscaledTime + kTimeSlack < peek.wakeAt)) {
            continue;
        }
        // A copy keeps the routine alive while its code runs, whatever that code stops or starts.
        RoutinePtr r = _routines[i];
        if (!r->ownerToken->alive || !r->owner->IsActiveAndEnabled()) {
            End(r);
            continue;
        }
        if (IsDue(r) && !r->over) {
            Resume(r);
        }
    }
    std::erase_if(_routines, [](const RoutinePtr& r) { return r->over && !r->running; });
}

void CoroutineRunner::Reset()
{
    std::vector<RoutinePtr> all = std::move(_routines);
    _routines.clear();
    for (RoutinePtr& r : all) {
        End(r);
    }
    // Whatever the destructors started goes as well.
    for (RoutinePtr& r : std::vector<RoutinePtr>(std::move(_routines))) {
        End(r);
    }
    _routines.clear();
    _byOwner.clear();
}

} // namespace engine
