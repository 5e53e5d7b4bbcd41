/*
 * Keeps the first font database alive across loads, destroys later duplicates and clears the
 * shared reference when its owner goes.
 */
#include "game/Art/FontAssetDatabase.h"

#include "engine/core/GameObject.h"
#include "engine/core/World.h"

void FontAssetDatabase::Awake()
{
    if (_instance && _instance.Get() != this) {
        engine::Destroy(gameObject);
        return;
    }
    _instance = this;
    engine::DontDestroyOnLoad(gameObject);
}

void FontAssetDatabase::OnDestroy()
{
    if (_instance.Get() == this) {
        _instance = nullptr;
    }
}
