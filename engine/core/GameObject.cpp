/*
 * Keeps each object's cached active flag in step with its own flag and its parent's, and passes
 * creation, activation and new components on to the world.
 */
#include "engine/core/GameObject.h"

#include "engine/core/World.h"

namespace engine {

GameObject* GameObject::Create(const std::string& name, Transform* parent)
{
    return World::Get().CreateObject(name, parent);
}

GameObject* GameObject::Find(const std::string& name)
{
    for (auto& go : World::Get().Objects()) {
        if (go->name == name && !go->IsDestroyPending() && go->ActiveInHierarchy()) {
            return go.get();
        }
    }
    return nullptr;
}

void GameObject::UpdateActiveInHierarchy()
{
    const Transform* parent = transform ? transform->Parent() : nullptr;
    bool active = _activeSelf && (!parent || parent->gameObject->_activeInHierarchy);
    // A child's flag depends only on its own flag and its parent's, so an unchanged result here
    // ends the walk.
    if (active == _activeInHierarchy) {
        return;
    }
    _activeInHierarchy = active;
    World::Get().ActivityChanged(this);
    if (transform) {
        for (Transform* child : transform->_children) {
            child->gameObject->UpdateActiveInHierarchy();
        }
    }
}

void GameObject::SetActive(bool active)
{
    if (_activeSelf == active) {
        return;
    }
    _activeSelf = active;
    UpdateActiveInHierarchy();
    // Runs after the whole subtree's flags are settled.
    World::Get().RefreshSubtree(this);
}

void GameObject::Attach(std::unique_ptr<Component> component)
{
    Component* c = component.get();
    // The owner and transform are set before the world hears of the component.
    c->gameObject = this;
    c->transform = transform;
    _components.push_back(std::move(component));
    World::Get().Attached(c);
}

} // namespace engine
