/*
 * Records in the shared Routine which coroutine frame is suspended and what it waits for. Each
 * wait's await_suspend goes through Suspend, and FinalAwaiter decides, when a frame finishes,
 * whether its awaiting parent continues or the routine is over.
 */
#include "engine/timing/Coroutine.h"

#include "engine/core/Component.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/timing/Describe.h"
#include "engine/timing/Routine.h"

namespace engine {

std::coroutine_handle<> Coroutine::FinalAwaiter::await_suspend(Handle finished) noexcept
{
    detail::Routine* routine = finished.promise().routine;
    std::coroutine_handle<> parent = finished.promise().continuation;
    // Returning the parent's handle resumes it at once, without waiting for the next frame.
    if (parent && routine && !routine->over) {
        routine->leaf = parent;
        return parent;
    }
    // The outermost frame is done, or the routine was stopped while a child ran: go no further.
    if (routine) {
        routine->over = true;
    }
    return std::noop_coroutine();
}

void Coroutine::promise_type::unhandled_exception() noexcept
{
    std::string owner = routine ? detail::Describe(routine->owner) : std::string("a component");
    Log::Error("Coroutine of " + owner + " stopped by an exception: " + detail::CurrentExceptionText());
    // The final suspend still runs after this, and the flag stops it from resuming the parent, so
    // an exception in a child ends the whole routine.
    if (routine) {
        routine->over = true;
    }
}

void NextFrame::await_suspend(Coroutine::Handle h) const noexcept
{
    detail::Suspend(h, detail::WaitKind::NextFrame, 0);
}

void Seconds::await_suspend(Coroutine::Handle h) const noexcept
{
    // Wake times are absolute: a wait of 2 seconds begun at time 10 stores 12.
    detail::Suspend(h, detail::WaitKind::ScaledTime, Time::time + seconds);
}

void RealSeconds::await_suspend(Coroutine::Handle h) const noexcept
{
    detail::Suspend(h, detail::WaitKind::RealTime, Time::unscaledTime + seconds);
}

void WaitUntil::await_suspend(Coroutine::Handle h) const noexcept
{
    detail::Suspend(h, detail::WaitKind::Condition, 0, condition);
}

bool CoroutineHandle::IsRunning() const
{
    return _routine && !_routine->over;
}

namespace detail {

void Suspend(Coroutine::Handle h, WaitKind kind, double wakeAt, std::function<bool()> condition)
{
    Routine* routine = h.promise().routine;
    if (!routine) {
        return;
    }
    // The innermost waiting frame is the one to resume, since its parents continue only when it
    // finishes.
    routine->leaf = h;
    routine->wait = kind;
    routine->wakeAt = wakeAt;
    routine->condition = std::move(condition);
}

} // namespace detail

} // namespace engine
