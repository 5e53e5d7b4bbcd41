// The timing members of Component: coroutines and deferred calls. They live with the timing
// subsystem, which keeps the state behind them.
#include "engine/core/Component.h"
#include "engine/timing/CoroutineRunner.h"
#include "engine/timing/Invoker.h"

namespace engine {

CoroutineHandle Component::StartCoroutine(Coroutine routine)
{
    return CoroutineRunner::Get().Start(this, std::move(routine));
}

void Component::StopCoroutine(const CoroutineHandle& handle)
{
    CoroutineRunner::Get().Stop(this, handle);
}

void Component::StopAllCoroutines()
{
    CoroutineRunner::Get().StopAll(this);
}

void Component::CancelDelayedCalls()
{
    Invoker::Get().Cancel(this, nullptr);
}

} // namespace engine
