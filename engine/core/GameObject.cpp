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

bool GameObject::ActiveInHierarchy() const
{
    for (const Transform* t = transform; t; t = t->Parent()) {
        if (!t->gameObject->_activeSelf) {
            return false;
        }
    }
    return true;
}

void GameObject::SetActive(bool active)
{
    if (_activeSelf == active) {
        return;
    }
    _activeSelf = active;
    World::Get().RefreshSubtree(this);
}

void GameObject::Attach(std::unique_ptr<Component> component)
{
    Component* c = component.get();
    c->gameObject = this;
    c->transform = transform;
    _components.push_back(std::move(component));
    World::Get().Attached(c);
}

} // namespace engine
