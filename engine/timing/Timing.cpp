/*
 * Passes frame steps, owner changes and resets on to the three runners.
 */
#include "engine/timing/Timing.h"

#include "engine/timing/CoroutineRunner.h"
#include "engine/timing/Invoker.h"
#include "engine/timing/TweenRunner.h"

namespace engine::timing {

void AdvanceFrame()
{
    CoroutineRunner::Get().Advance();
    Invoker::Get().Advance();
    TweenRunner::Get().Advance();
}

void OwnerDisabled(Component* owner)
{
    // Deferred calls stay queued, and Invoker does not ask whether the owner is enabled.
    CoroutineRunner::Get().StopAll(owner);
}

void OwnerDestroyed(Component* owner)
{
    CoroutineRunner::Get().StopAll(owner);
    Invoker::Get().DropOwner(owner);
}

void Reset()
{
    // Coroutines go first: destructors of their locals may schedule calls or tweens, which the
    // next two resets then drop.
    CoroutineRunner::Get().Reset();
    Invoker::Get().Reset();
    TweenRunner::Get().Reset();
}

} // namespace engine::timing
