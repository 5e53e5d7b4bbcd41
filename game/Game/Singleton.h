#pragma once
// One-instance base of the manager components: the first component of type T that is created
// registers itself, later ones destroy their own object, and Instance() finds the live one.
#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Ref.h"
#include "engine/core/World.h"

template <class T> class Singleton : public engine::Component {
public:
    // The registered component; when none is registered (or it was destroyed), the first active
    // component of type T in the loaded scenes, remembered for later calls. Null when there is none.
    static T* Instance()
    {
        if (!_instance) {
            _instance = engine::FindObjectOfType<T>();
        }
        return _instance.Get();
    }

    static void InstanceToNull() { _instance = nullptr; }

protected:
    // The creation step; subclasses that override it call it first.
    void Awake() override
    {
        T* self = static_cast<T*>(this);
        if (!_instance) {
            _instance = self;
        }
        if (_instance.Get() != self) {
            // A duplicate, typically brought by a reloaded scene: the first one keeps its place.
            engine::Log::Debug("Destroying duplicate singleton " + gameObject->name);
            engine::Destroy(gameObject);
        }
    }

    void OnDestroy() override
    {
        if (_instance.Get() == static_cast<T*>(this)) {
            _instance = nullptr;
        }
    }

private:
    static inline engine::Ref<T> _instance;
};
