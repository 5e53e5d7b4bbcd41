#include "engine/timing/DelayedCall.h"

#include "engine/timing/Invoker.h"

namespace engine {

DelayedCall::~DelayedCall()
{
    // The owner's destruction drops its calls too; this covers a call kept outside a component.
    Invoker::Get().Cancel(_owner, &_id);
}

uint64_t DelayedCall::NextId()
{
    static uint64_t next = 0;
    return ++next;
}

void DelayedCall::After(float delay)
{
    Invoker::Get().Schedule(_owner, _id, _run, delay);
}

bool DelayedCall::IsPending() const
{
    return Invoker::Get().IsPending(_owner, _id);
}

void DelayedCall::Cancel()
{
    Invoker::Get().Cancel(_owner, &_id);
}

} // namespace engine
