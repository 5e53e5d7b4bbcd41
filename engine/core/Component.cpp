/*
 * Flips a component's own enabled flag, reporting only real changes to the world; being active
 * also needs an active owner.
 */
#include "engine/core/Component.h"

#include "engine/core/GameObject.h"
#include "engine/core/World.h"

namespace engine {

void Component::SetEnabled(bool enabled)
{
    if (_enabled == enabled) {
        return;
    }
    _enabled = enabled;
    World::Get().Refresh(this);
}

bool Component::IsActiveAndEnabled() const
{
    return _enabled && gameObject && gameObject->ActiveInHierarchy();
}

} // namespace engine
