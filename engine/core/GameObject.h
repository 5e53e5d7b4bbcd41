#pragma once
// A node of a scene: a name, a layer, a tag, an active flag, a transform and its components.
#include <memory>
#include <string>
#include <type_traits>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Object.h"

namespace engine {

class Transform;

class GameObject : public Object {
public:
    std::string name;
    int layer = 0;
    std::string tag = "Untagged";
    Transform* transform = nullptr;

    // Creates an object in the active scene, optionally under a parent.
    static GameObject* Create(const std::string& name, Transform* parent = nullptr);
    // The first active object with this name, or null.
    static GameObject* Find(const std::string& name);

    bool ActiveSelf() const { return _activeSelf; }
    // Kept up to date on every activation and parent change, so asking costs nothing.
    bool ActiveInHierarchy() const { return _activeInHierarchy; }
    void SetActive(bool active);
    bool CompareTag(const std::string& t) const { return tag == t; }

    template <class T, class... Args> T* AddComponent(Args&&... args)
    {
        static_assert(std::is_base_of_v<Component, T>);
        auto owned = std::make_unique<T>(std::forward<Args>(args)...);
        T* c = owned.get();
        Attach(std::move(owned));
        return c;
    }

    template <class T> T* GetComponent() const
    {
        for (auto& c : _components) {
            if (auto* t = dynamic_cast<T*>(c.get()); t && !c->IsDestroyPending()) {
                return t;
            }
        }
        return nullptr;
    }

    template <class T> std::vector<T*> GetComponents() const
    {
        std::vector<T*> out;
        for (auto& c : _components) {
            if (auto* t = dynamic_cast<T*>(c.get()); t && !c->IsDestroyPending()) {
                out.push_back(t);
            }
        }
        return out;
    }

    // Depth-first, this object first; inactive objects only when asked for.
    template <class T> T* GetComponentInChildren(bool includeInactive = false) const;
    template <class T> std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const;
    template <class T> T* GetComponentInParent() const;

    const std::vector<std::unique_ptr<Component>>& Components() const { return _components; }
    // Which scene the object belongs to; kept objects belong to none and survive loads.
    int SceneHandle() const { return _scene; }

private:
    friend class World;
    friend class Transform;
    void Attach(std::unique_ptr<Component> component);
    // Works the flag out again for this object and its subtree after the object's own flag or its
    // parent changed; tells the world when any of them changed.
    void UpdateActiveInHierarchy();

    std::vector<std::unique_ptr<Component>> _components;
    bool _activeSelf = true;
    bool _activeInHierarchy = true;
    int _scene = 0;
};

template <class T> T* Component::GetComponent() const
{
    return gameObject ? gameObject->GetComponent<T>() : nullptr;
}

} // namespace engine

#include "engine/core/Transform.h"

namespace engine {

template <class T> T* GameObject::GetComponentInChildren(bool includeInactive) const
{
    if (!includeInactive && !ActiveInHierarchy()) {
        return nullptr;
    }
    if (T* t = GetComponent<T>()) {
        return t;
    }
    for (int i = 0; i < transform->ChildCount(); ++i) {
        if (T* t = transform->GetChild(i)->gameObject->GetComponentInChildren<T>(includeInactive)) {
            return t;
        }
    }
    return nullptr;
}

template <class T> std::vector<T*> GameObject::GetComponentsInChildren(bool includeInactive) const
{
    std::vector<T*> out;
    if (!includeInactive && !ActiveInHierarchy()) {
        return out;
    }
    for (T* t : GetComponents<T>()) {
        out.push_back(t);
    }
    for (int i = 0; i < transform->ChildCount(); ++i) {
        for (T* t : transform->GetChild(i)->gameObject->GetComponentsInChildren<T>(includeInactive)) {
            out.push_back(t);
        }
    }
    return out;
}

template <class T> T* GameObject::GetComponentInParent() const
{
    for (Transform* t = transform; t; t = t->Parent()) {
        if (T* c = t->gameObject->GetComponent<T>()) {
            return c;
        }
    }
    return nullptr;
}

} // namespace engine
