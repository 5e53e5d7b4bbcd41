/*
 * Keeps the enabled lights in one list sorted by instance id, maintained by the enable and disable
 * callbacks, so that Main() can return the first usable entry.
 */
#include "engine/render/Light.h"

#include <algorithm>

#include "engine/core/Transform.h"

namespace engine {

namespace {
std::vector<Light*>& Enabled()
{
    static std::vector<Light*> lights;
    return lights;
}
} // namespace

Vector3 Light::Direction() const
{
    return transform->Forward().Normalized();
}

Light* Light::Main()
{
    for (Light* l : Enabled()) {
        if (!l->IsDestroyPending() && l->IsActiveAndEnabled()) {
            return l;
        }
    }
    return nullptr;
}

void Light::OnEnable()
{
    auto& all = Enabled();
    // The sorted insert puts a light that was switched off and on again back in its old place, not
    // at the end.
    auto at = std::lower_bound(all.begin(), all.end(), this,
                               [](const Light* a, const Light* b) { return a->InstanceId() < b->InstanceId(); });
    all.insert(at, this);
}

void Light::OnDisable()
{
    auto& all = Enabled();
    all.erase(std::remove(all.begin(), all.end(), this), all.end());
}

} // namespace engine
