/*
 * Builds a copy of a template by creating a fresh root, placing it where asked and running the
 * builder on it, all inside one construction scope.
 */
#include "engine/core/Prefab.h"

#include "engine/core/Log.h"
#include "engine/core/World.h"

namespace engine {

GameObject* Prefab::Instantiate(Vector3 position, Quaternion rotation, Transform* parent) const
{
    if (!_builder) {
        Log::Error("Instantiate of an unset template");
        return nullptr;
    }
    // Opened before the root exists, so no Awake runs on a half-built tree.
    ConstructionScope scope;
    GameObject* root = GameObject::Create(_name, parent);
    root->transform->SetPositionAndRotation(position, rotation);
    (*_builder)(*root);
    return root;
}

GameObject* Prefab::Instantiate(Transform* parent) const
{
    if (!_builder) {
        Log::Error("Instantiate of an unset template");
        return nullptr;
    }
    ConstructionScope scope;
    GameObject* root = GameObject::Create(_name, parent);
    (*_builder)(*root);
    return root;
}

} // namespace engine
