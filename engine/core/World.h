#pragma once
// Owns every live game object and runs the frame: fixed steps, input, Start and Update,
// timed work, LateUpdate and render, then the destruction of what was destroyed.
#include <memory>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/System.h"

namespace engine {

class World {
public:
    static World& Get();

    // One frame of `unscaledDt` real seconds; scaled time follows Time::timeScale.
    void Frame(float unscaledDt);
    bool InFrame() const { return _inFrame; }

    // Systems run in the order they were added.
    void AddSystem(System* system);
    void RemoveSystem(System* system);

    // Marks an object for destruction at the end of this frame, or `delay` scaled seconds later.
    void Destroy(Object* object, float delay = 0);
    // Destroys every object, including those kept across loads, and resets the clocks.
    void Reset();

    const std::vector<std::unique_ptr<GameObject>>& Objects() const { return _objects; }

    template <class T> T* FindObjectOfType(bool includeInactive = false) const
    {
        for (auto& go : _objects) {
            if (go->IsDestroyPending() || (!includeInactive && !go->ActiveInHierarchy())) {
                continue;
            }
            if (T* t = go->GetComponent<T>()) {
                if (includeInactive || !std::is_base_of_v<Component, T> || t->IsEnabled()) {
                    return t;
                }
            }
        }
        return nullptr;
    }

    template <class T> std::vector<T*> FindObjectsOfType(bool includeInactive = false) const
    {
        std::vector<T*> out;
        for (auto& go : _objects) {
            if (go->IsDestroyPending() || (!includeInactive && !go->ActiveInHierarchy())) {
                continue;
            }
            for (T* t : go->GetComponents<T>()) {
                out.push_back(t);
            }
        }
        return out;
    }

    // While a construction scope is open, Awake and OnEnable of new components wait until it
    // closes, so a whole template or scene is built before any of it starts.
    void BeginConstruction() { ++_constructionDepth; }
    void EndConstruction();

    // Scene bookkeeping used by the scene manager.
    int ActiveSceneHandle() const { return _activeScene; }
    static constexpr int kKeptScene = -1;
    void KeepAcrossLoads(GameObject* go);
    // Destroys at once every object of every scene but the kept one; the new handle takes over.
    void UnloadScenes(int newSceneHandle);
    void SetPendingSceneLoad(std::function<void()> load) { _pendingLoad = std::move(load); }

    // Called by game objects and components.
    GameObject* CreateObject(const std::string& name, Transform* parent);
    void Attached(Component* c);
    void RefreshSubtree(GameObject* go);
    void Refresh(Component* c);
    // The object's active-in-hierarchy flag changed: its components waiting for their Start may
    // be ready now.
    void ActivityChanged(GameObject* go);

private:
    World() = default;
    void RunStarts();
    void ProcessDelayedDestroys();
    void Sweep();
    void DestroyNow(GameObject* go);
    void DestroyComponentNow(Component* c);
    void CollectSubtree(GameObject* go, std::vector<GameObject*>& out);
    void NotifyDestroyed(Component* c);
    // Calls `call` on every started, live, active and enabled component of the update list, in
    // its order, but for those found to have nothing to do in `phase`. Components added meanwhile
    // join the list afterwards; removed ones are skipped.
    template <class Call> void ForEachUpdating(int phase, Call call);
    static bool RunsBefore(const Component* a, const Component* b);
    void InsertUpdating(Component* c);
    void RemoveUpdating(Component* c);
    void RemoveDeadUpdating();

    std::vector<std::unique_ptr<GameObject>> _objects;
    // Started components per per-frame call (bit i of Component's idle flags is phase i), sorted
    // by execution order, then creation; one found to have nothing to do in a phase leaves its list.
    static constexpr int kUpdatePhase = 0, kFixedUpdatePhase = 1, kLateUpdatePhase = 2;
    std::vector<Component*> _phaseLists[3];
    // While the update list is walked, new components wait here and removed ones leave a null.
    std::vector<Component*> _incoming;
    int _walking = 0;
    bool _updatingHoles = false;
    // Components not started yet that may be ready to: each was attached, enabled, or had its
    // object's activity change since the last look. The many that wait on inactive objects are
    // not looked at again until something happens to them.
    std::vector<Component*> _startCandidates;
    std::vector<Component*> _startBatch; // reused by RunStarts
    void AddStartCandidate(Component* c);
    std::vector<Object*> _due; // reused by ProcessDelayedDestroys
    std::vector<Component*> _pendingAwake;
    std::vector<Object*> _destroyQueue;
    // Reused by Sweep, DestroyNow and RefreshSubtree, so destroying or switching objects on and
    // off allocates nothing once they have grown. The two stacks are used from their ends and
    // given back on return, since callbacks may start another walk inside one.
    std::vector<Object*> _sweepQueue;
    std::vector<GameObject*> _sweepObjects;
    std::vector<std::shared_ptr<ObjectToken>> _sweepRoots;
    std::vector<GameObject*> _treeStack;
    std::vector<Component*> _componentStack;
    std::vector<Transform*> _childStack;
    struct Delayed {
        std::shared_ptr<ObjectToken> token;
        float remaining;
    };
    std::vector<Delayed> _delayed;
    std::vector<System*> _systems;
    std::function<void()> _pendingLoad;
    int _constructionDepth = 0;
    int _activeScene = 1;
    bool _inFrame = false;
    double _fixedAccumulator = 0;
    uint64_t _sequence = 0;
};

// Free functions in the engine's usual vocabulary.
inline void Destroy(Object* object, float delay = 0)
{
    World::Get().Destroy(object, delay);
}
inline void DontDestroyOnLoad(GameObject* go)
{
    World::Get().KeepAcrossLoads(go);
}
template <class T> T* FindObjectOfType(bool includeInactive = false)
{
    return World::Get().FindObjectOfType<T>(includeInactive);
}
template <class T> std::vector<T*> FindObjectsOfType(bool includeInactive = false)
{
    return World::Get().FindObjectsOfType<T>(includeInactive);
}

// Opens a construction scope for its lifetime.
class ConstructionScope {
public:
    ConstructionScope() { World::Get().BeginConstruction(); }
    ~ConstructionScope() { World::Get().EndConstruction(); }
    ConstructionScope(const ConstructionScope&) = delete;
    ConstructionScope& operator=(const ConstructionScope&) = delete;
};

} // namespace engine
