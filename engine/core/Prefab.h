#pragma once
// A template of an object tree: a named builder that fills a fresh root object. Instantiate makes
// a new copy; Awake and OnEnable of its components run once the whole tree is built.
#include <functional>
#include <memory>
#include <string>

#include "engine/core/GameObject.h"
#include "engine/core/Math.h"

namespace engine {

class Prefab {
public:
    using Builder = std::function<void(GameObject& root)>;
    Prefab() = default;
    Prefab(std::string name, Builder builder)
        : _name(std::move(name)), _builder(std::make_shared<Builder>(std::move(builder)))
    {
    }

    bool IsSet() const { return _builder != nullptr; }
    const std::string& Name() const { return _name; }

    // A copy at a world position and rotation, under a parent (null: scene root). Null when unset.
    GameObject* Instantiate(Vector3 position, Quaternion rotation, Transform* parent = nullptr) const;
    GameObject* Instantiate(Transform* parent = nullptr) const;

private:
    std::string _name;
    std::shared_ptr<Builder> _builder;
};

inline GameObject* Instantiate(const Prefab& prefab, Vector3 position, Quaternion rotation, Transform* parent = nullptr)
{
    return prefab.Instantiate(position, rotation, parent);
}

template <class T>
T* Instantiate(const Prefab& prefab, Vector3 position, Quaternion rotation, Transform* parent = nullptr)
{
    GameObject* go = prefab.Instantiate(position, rotation, parent);
    return go ? go->GetComponent<T>() : nullptr;
}

} // namespace engine
