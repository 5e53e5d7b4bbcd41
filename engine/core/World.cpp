/*
 * Drives the frame loop and carries components through their life: attached, awoken, enabled,
 * started, updated, disabled, destroyed. A new component gets Awake and OnEnable from Refresh,
 * waits as a start candidate until RunStarts, and then enters the sorted phase lists that
 * ForEachUpdating walks. Destroy merely marks and queues an object; Sweep, near the end of Frame,
 * notifies and frees it. Callbacks may call back into the world at almost any point, so shared
 * lists are copied first, walked by index or left with null holes.
 */
#include "engine/core/World.h"

#include <algorithm>

#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/timing/Timing.h"

namespace engine {

World& World::Get()
{
    static World world;
    return world;
}

void World::AddSystem(System* system)
{
    // Adding a system twice keeps its first place, so it still runs once per pass. The pointer is
    // not owned: the system must outlive its stay in the list.
    if (std::find(_systems.begin(), _systems.end(), system) == _systems.end()) {
        _systems.push_back(system);
    }
}

void World::RemoveSystem(System* system)
{
    _systems.erase(std::remove(_systems.begin(), _systems.end(), system), _systems.end());
}

GameObject* World::CreateObject(const std::string& name, Transform* parent)
{
    auto owned = std::make_unique<GameObject>();
    GameObject* go = owned.get();
    go->name = name;
    // The object belongs to the scene active now and is unloaded with it, unless KeepAcrossLoads
    // retags it.
    go->_scene = _activeScene;
    _objects.push_back(std::move(owned));
    // The transform is attached before anything else and never takes part in updates.
    auto t = std::make_unique<Transform>();
    t->gameObject = go;
    t->transform = t.get();
    go->transform = t.get();
    // ActivityChanged offers the transform to AddStartCandidate like any other component; the
    // preset _started flag is what turns it away there.
    t->_awoken = true;
    t->_started = true;
    t->_enabledNotified = true;
    go->_components.push_back(std::move(t));
    if (parent) {
        go->transform->SetParent(parent, false);
    }
    return go;
}

// Orders by execution order, then by creation: order -5 with sequence 20 comes before order 0 with
// sequence 7, which comes before order 0 with sequence 9. The phase lists are binary searched with
// this, so a component's ExecutionOrder must not change while it is listed. Neither argument may
// be null.
bool World::RunsBefore(const Component* a, const Component* b)
{
    int oa = a->ExecutionOrder(), ob = b->ExecutionOrder();
    return oa != ob ? oa < ob : a->_sequence < b->_sequence;
}

void World::InsertUpdating(Component* c)
{
    // Inserting during a walk would shift entries under its index, so that one could be called
    // twice, and the search could meet a null hole that RunsBefore would dereference.
    if (_walking > 0) {
        _incoming.push_back(c);
        return;
    }
    for (auto& list : _phaseLists) {
        list.insert(std::upper_bound(list.begin(), list.end(), c, RunsBefore), c);
    }
}

void World::RemoveUpdating(Component* c)
{
    _incoming.erase(std::remove(_incoming.begin(), _incoming.end(), c), _incoming.end());
    for (auto& list : _phaseLists) {
        if (_walking > 0) {
            // Overwriting instead of erasing keeps the indexes of the open walk valid; the
            // outermost walk closes the holes.
            std::replace(list.begin(), list.end(), c, static_cast<Component*>(nullptr));
        } else {
            list.erase(std::remove(list.begin(), list.end(), c), list.end());
        }
    }
    _updatingHoles |= _walking > 0;
}

void World::RemoveDeadUpdating()
{
    // Entries can already be holes here, hence the null test. The test goes by the owner's mark,
    // so one pass clears a whole tree.
    auto dead = [](Component* c) { return c && c->gameObject->_destroyPending; };
    _incoming.erase(std::remove_if(_incoming.begin(), _incoming.end(), dead), _incoming.end());
    for (auto& list : _phaseLists) {
        if (_walking > 0) {
            std::replace_if(list.begin(), list.end(), dead, static_cast<Component*>(nullptr));
        } else {
            list.erase(std::remove_if(list.begin(), list.end(), dead), list.end());
        }
    }
    _updatingHoles |= _walking > 0;
}

template <class Call> void World::ForEachUpdating(int phase, Call call)
{
    // Phase 1, for example, has idle bit 2.
    const uint8_t idleBit = static_cast<uint8_t>(1u << phase);
    std::vector<Component*>& list = _phaseLists[phase];
    ++_walking;
    // The list does not move while it is walked: insertions wait, removals leave holes.
    bool foundIdle = false;
    for (size_t i = 0; i < list.size(); ++i) {
        Component* c = list[i];
        if (c && c->_started && !c->IsDestroyPending() && c->IsActiveAndEnabled()) {
            // Destroy only queues, so a component that destroys itself in this call can still be
            // read on the next line.
            call(c);
            foundIdle |= (c->_idlePhases & idleBit) != 0;
        }
    }
    // A callback may start another walk. Only the outermost one, which brings the count back to 0,
    // may reshape the lists.
    if (--_walking > 0) {
        return;
    }
    // Those whose call was the empty default leave this phase's list for good.
    if (foundIdle) {
        list.erase(std::remove_if(list.begin(), list.end(),
                                  [idleBit](Component* c) { return c && (c->_idlePhases & idleBit); }),
                   list.end());
    }
    // Holes must go before the insertions below, because upper_bound calls RunsBefore on the
    // entries. All three lists are cleaned, since a removal punches holes in each of them.
    if (_updatingHoles) {
        _updatingHoles = false;
        for (auto& l : _phaseLists) {
            l.erase(std::remove(l.begin(), l.end(), static_cast<Component*>(nullptr)), l.end());
        }
    }
    // Late arrivals join every phase, so one that was added during an Update walk can still get
    // LateUpdate in the same frame.
    for (Component* c : _incoming) {
        for (auto& l : _phaseLists) {
            l.insert(std::upper_bound(l.begin(), l.end(), c, RunsBefore), c);
        }
    }
    _incoming.clear();
}

void World::Attached(Component* c)
{
    // The number is unique and rising, which makes RunsBefore a total order.
    c->_sequence = ++_sequence;
    if (dynamic_cast<Transform*>(c)) {
        return;
    }
    // It joins the per-frame lists when it starts: many wait a long time on inactive objects
    // (pooled pieces, hidden screens), and walking past them every phase was most of a frame.
    AddStartCandidate(c);
    // Outside a construction scope, Awake and OnEnable can run before this method returns.
    if (_constructionDepth > 0) {
        _pendingAwake.push_back(c);
    } else {
        Refresh(c);
    }
}

void World::EndConstruction()
{
    // The depth has to reach 0 before the loop, since Refresh returns at once while a scope is
    // open.
    if (--_constructionDepth > 0) {
        return;
    }
    // Awake/OnEnable may build further objects; those join the queue and are handled here too.
    for (size_t i = 0; i < _pendingAwake.size(); ++i) {
        // The queue is read by index because callbacks can grow it. A scope opened and closed
        // inside a callback runs this method again from the start of the queue, where the flags
        // stop repeated notifications, and empties it, which ends the outer loop.
        Component* c = _pendingAwake[i];
        if (!c->IsDestroyPending()) {
            Refresh(c);
        }
    }
    _pendingAwake.clear();
}

void World::Refresh(Component* c)
{
    if (_constructionDepth > 0 || dynamic_cast<Transform*>(c) || !c->gameObject) {
        return;
    }
    bool active = c->gameObject->ActiveInHierarchy();
    AddStartCandidate(c);
    if (active && !c->_awoken) {
        // Set before the call, so that a Refresh coming from inside Awake does not send Awake
        // again. Awake needs just an active object; OnEnable also needs an enabled component.
        c->_awoken = true;
        c->Awake();
    }
    // The enabled flag and the destroy mark are read after Awake, which may have changed either.
    bool should = active && c->_enabled && !c->IsDestroyPending();
    if (should && !c->_enabledNotified) {
        c->_enabledNotified = true;
        // _enabledNotified remembers what the component was last told, so OnEnable and OnDisable
        // alternate however often Refresh runs.
        c->OnEnable();
    } else if (!should && c->_enabledNotified) {
        c->_enabledNotified = false;
        c->OnDisable();
        timing::OwnerDisabled(c);
    }
}

void World::RefreshSubtree(GameObject* go)
{
    // Copy first: callbacks may add components or children (and walk another subtree, which
    // stacks its copies above ours).
    const size_t firstComponent = _componentStack.size();
    for (auto& c : go->_components) {
        _componentStack.push_back(c.get());
    }
    const size_t components = _componentStack.size();
    // Indexed rather than iterated, as a nested walk may grow the stack and move its buffer. A
    // nested call that begins at size 5 uses slots from 5 up and shrinks the stack back to 5,
    // leaving our slice intact.
    for (size_t i = firstComponent; i < components; ++i) {
        Refresh(_componentStack[i]);
    }
    _componentStack.resize(firstComponent);
    const size_t firstChild = _childStack.size();
    // The children are copied after the components' callbacks, so a child added by one of those is
    // visited too.
    _childStack.insert(_childStack.end(), go->transform->_children.begin(), go->transform->_children.end());
    const size_t children = _childStack.size();
    for (size_t i = firstChild; i < children; ++i) {
        RefreshSubtree(_childStack[i]->gameObject);
    }
    _childStack.resize(firstChild);
}

void World::Destroy(Object* object, float delay)
{
    if (!object || object->_destroyPending) {
        return;
    }
    // A delayed object is not marked yet and goes on as usual. The entry holds its token instead
    // of a pointer, since the object may be gone before the time is up.
    if (delay > 0) {
        _delayed.push_back({object->Token(), delay});
        return;
    }
    // The mark takes effect at once: update walks and RunStarts skip a marked component, and
    // further Destroy calls on the object return early.
    object->_destroyPending = true;
    _destroyQueue.push_back(object);
}

void World::KeepAcrossLoads(GameObject* go)
{
    if (!go) {
        return;
    }
    // Only whole trees are kept: a child goes to the root first.
    go->transform->SetParent(nullptr, true);
    std::vector<GameObject*> tree;
    CollectSubtree(go, tree);
    // The whole tree is tagged, not just its root: UnloadScenes checks the scene of whichever
    // object was queued for destruction, and a child may later be detached and become a root
    // itself.
    for (GameObject* g : tree) {
        g->_scene = kKeptScene;
    }
}

void World::CollectSubtree(GameObject* go, std::vector<GameObject*>& out)
{
    // Parents come before their children, and DestroyNow notifies in this same order.
    out.push_back(go);
    for (Transform* child : go->transform->_children) {
        CollectSubtree(child->gameObject, out);
    }
}

void World::Frame(float unscaledDt)
{
    _inFrame = true;
    ++Time::frameCount;
    Time::unscaledDeltaTime = unscaledDt;
    // With a time scale of 0 the accumulator gains nothing, so fixed steps stop, while Update
    // still runs with a zero delta.
    Time::deltaTime = unscaledDt * Time::timeScale;
    Time::time += Time::deltaTime;
    Time::unscaledTime += unscaledDt;

    // 1. Fixed steps on scaled time; a stalled frame catches up at most a third of a second.
    _fixedAccumulator = std::min(_fixedAccumulator + Time::deltaTime, 0.34);
    // Must be above zero, or the loop below would not end. With a step of 0.02 the cap of 0.34
    // allows 17 steps in one frame.
    const double step = Time::fixedDeltaTime;
    // The small tolerance keeps rounding from putting off a step that is due; the accumulator may
    // end a hair below zero.
    while (_fixedAccumulator + 1e-9 >= step) {
        _fixedAccumulator -= step;
        Time::fixedTime += step;
        Time::inFixedStep = true;
        ForEachUpdating(kFixedUpdatePhase, [](Component* c) { c->FixedUpdate(); });
        for (size_t i = 0; i < _systems.size(); ++i) {
            _systems[i]->FixedStep(static_cast<float>(step));
        }
        Time::inFixedStep = false;
    }

    // 2. Input.
    for (size_t i = 0; i < _systems.size(); ++i) {
        _systems[i]->Input();
    }

    // 3. Start, then Update.
    RunStarts();
    // Components started just above get their first Update now, ahead of any FixedUpdate. One
    // created during Update waits for RunStarts in the next frame.
    ForEachUpdating(kUpdatePhase, [](Component* c) { c->Update(); });

    // 4. Coroutines, deferred calls, tweens.
    timing::AdvanceFrame();

    // 5. LateUpdate, render.
    ForEachUpdating(kLateUpdatePhase, [](Component* c) { c->LateUpdate(); });
    for (size_t i = 0; i < _systems.size(); ++i) {
        _systems[i]->Render();
    }

    // 6. Destruction, then a scene load asked for during the frame.
    ProcessDelayedDestroys();
    // Delayed destroys that came due were queued just before, so they are carried out in this same
    // frame.
    Sweep();
    _inFrame = false;
    if (_pendingLoad) {
        // Taken out and cleared before the call, so the load may itself set another one, which
        // then runs at the end of the next frame.
        auto load = std::move(_pendingLoad);
        _pendingLoad = nullptr;
        load();
    }
}

void World::AddStartCandidate(Component* c)
{
    // The flag keeps duplicates out without searching the list.
    if (!c->_started && !c->_startCandidate) {
        c->_startCandidate = true;
        _startCandidates.push_back(c);
    }
}

void World::ActivityChanged(GameObject* go)
{
    for (auto& c : go->_components) {
        AddStartCandidate(c.get());
    }
}

void World::RunStarts()
{
    // Candidates not ready yet are let go: whatever makes them ready (an activation, an
    // enabling) makes them candidates again.
    if (_startCandidates.empty()) {
        return;
    }
    std::vector<Component*>& batch = _startBatch;
    batch.clear();
    for (Component* c : _startCandidates) {
        // Cleared first, so the component can become a candidate again, even from a Start in this
        // batch.
        c->_startCandidate = false;
        if (c->IsDestroyPending() || c->_started) {
            continue;
        }
        // A component whose construction scope is still open has not been awoken and must not
        // start before Awake.
        if (c->IsActiveAndEnabled() && c->_awoken) {
            batch.push_back(c);
        }
    }
    _startCandidates.clear();
    std::stable_sort(batch.begin(), batch.end(), RunsBefore);
    for (Component* c : batch) {
        // An earlier Start may have disabled or destroyed this one.
        if (c->IsDestroyPending() || !c->IsActiveAndEnabled()) {
            AddStartCandidate(c);
            continue;
        }
        // Marked before Start runs, so a Refresh from inside Start cannot make it a candidate
        // again and start it twice.
        c->_started = true;
        InsertUpdating(c);
        c->Start();
    }
}

void World::ProcessDelayedDestroys()
{
    if (_delayed.empty()) {
        return;
    }
    std::vector<Object*>& due = _due;
    due.clear();
    // Compacts in place: with A, a dead B and C, C moves from slot 2 to slot 1 and the list
    // shrinks to 2.
    size_t kept = 0;
    for (size_t i = 0; i < _delayed.size(); ++i) {
        Delayed& d = _delayed[i];
        if (!d.token->alive) {
            continue;
        }
        // The frame in which the request was made counts too: a delay of 0.05 at 0.02 per frame
        // goes to 0.03, 0.01, then -0.01, and is due at the end of the third frame.
        d.remaining -= Time::deltaTime;
        if (d.remaining <= 1e-6f) {
            due.push_back(d.token->object);
        } else {
            if (kept != i) {
                _delayed[kept] = std::move(d);
            }
            ++kept;
        }
    }
    _delayed.resize(kept);
    for (Object* o : due) {
        Destroy(o, 0);
    }
}

void World::NotifyDestroyed(Component* c)
{
    // OnDisable goes only to a component that was told it is enabled, and OnDestroy only to one
    // that was awoken. The token dies last, so it still reads as alive during these callbacks.
    if (c->_enabledNotified) {
        c->_enabledNotified = false;
        c->OnDisable();
        timing::OwnerDisabled(c);
    }
    if (c->_awoken) {
        c->OnDestroy();
    }
    timing::OwnerDestroyed(c);
    c->Token()->alive = false;
}

void World::DestroyComponentNow(Component* c)
{
    GameObject* go = c->gameObject;
    NotifyDestroyed(c);
    auto& comps = go->_components;
    // Every raw pointer to the component has to leave the lists before the last line frees it.
    RemoveUpdating(c);
    _startCandidates.erase(std::remove(_startCandidates.begin(), _startCandidates.end(), c), _startCandidates.end());
    _pendingAwake.erase(std::remove(_pendingAwake.begin(), _pendingAwake.end(), c), _pendingAwake.end());
    comps.erase(std::remove_if(comps.begin(), comps.end(), [c](auto& p) { return p.get() == c; }), comps.end());
}

void World::DestroyNow(GameObject* root)
{
    const size_t firstInTree = _treeStack.size();
    CollectSubtree(root, _treeStack);
    const size_t treeEnd = _treeStack.size();
    for (size_t i = firstInTree; i < treeEnd; ++i) {
        GameObject* go = _treeStack[i];
        // The whole tree is marked before any callback runs, so callbacks see all of it as pending
        // and their Destroy calls on its members do nothing.
        go->_destroyPending = true;
        for (auto& c : go->_components) {
            c->_destroyPending = true;
        }
    }
    for (size_t i = firstInTree; i < treeEnd; ++i) {
        const size_t firstComponent = _componentStack.size();
        for (auto& c : _treeStack[i]->_components) {
            _componentStack.push_back(c.get());
        }
        const size_t components = _componentStack.size();
        for (size_t k = firstComponent; k < components; ++k) {
            // Nothing is freed during this loop, so callbacks can still reach the transform and
            // the rest of the tree.
            if (!dynamic_cast<Transform*>(_componentStack[k])) {
                NotifyDestroyed(_componentStack[k]);
            }
        }
        _componentStack.resize(firstComponent);
    }
    // A parent that lives on must not keep the freed transform among the children that later walks
    // follow.
    root->transform->SetParent(nullptr, false);
    auto dead = [](Component* c) { return c->gameObject->_destroyPending; };
    RemoveDeadUpdating();
    // The test reads each component's owner, so it has to run while the objects still exist.
    _startCandidates.erase(std::remove_if(_startCandidates.begin(), _startCandidates.end(), dead),
                           _startCandidates.end());
    _pendingAwake.erase(std::remove_if(_pendingAwake.begin(), _pendingAwake.end(), dead), _pendingAwake.end());
    for (size_t i = firstInTree; i < treeEnd; ++i) {
        _treeStack[i]->Token()->alive = false;
    }
    _treeStack.resize(firstInTree);
    // Only this tree goes: other objects marked in the same frame are still linked to their
    // parents and are destroyed as roots of their own.
    _objects.erase(std::remove_if(_objects.begin(), _objects.end(),
                                  [](const std::unique_ptr<GameObject>& g) { return !g->Token()->alive; }),
                   _objects.end());
}

void World::Sweep()
{
    // OnDestroy may destroy more; go on until nothing is left, with a generous bound.
    for (int round = 0; round < 64 && !_destroyQueue.empty(); ++round) {
        // The queue's buffers trade places, so both keep what they have grown to.
        std::vector<Object*>& queue = _sweepQueue;
        queue.clear();
        // Destroy calls made by callbacks now land in the emptied queue and wait for the next
        // round. Whatever is left after 64 rounds stays queued for the next Sweep.
        std::swap(queue, _destroyQueue);
        std::vector<GameObject*>& objects = _sweepObjects;
        objects.clear();
        for (Object* o : queue) {
            if (auto* go = dynamic_cast<GameObject*>(o)) {
                objects.push_back(go);
            } else if (auto* c = dynamic_cast<Component*>(o)) {
                // Components of a marked object are left to DestroyNow, which notifies them with
                // their tree.
                if (!c->gameObject->_destroyPending && !dynamic_cast<Transform*>(c)) {
                    DestroyComponentNow(c);
                }
            }
        }
        // Destroy only roots of the marked set; their subtrees go with them.
        std::vector<std::shared_ptr<ObjectToken>>& rootTokens = _sweepRoots;
        rootTokens.clear();
        for (GameObject* go : objects) {
            bool ancestorMarked = false;
            // The climb goes through unmarked parents as well: if A and its grandchild C are
            // marked but B between them is not, C still goes with A.
            for (Transform* p = go->transform->Parent(); p; p = p->Parent()) {
                if (p->gameObject->_destroyPending) {
                    ancestorMarked = true;
                    break;
                }
            }
            if (!ancestorMarked) {
                rootTokens.push_back(go->Token());
            }
        }
        for (auto& token : rootTokens) {
            if (token->alive && token->object) {
                DestroyNow(static_cast<GameObject*>(token->object));
            }
        }
    }
    _sweepQueue.clear();
    _sweepObjects.clear();
    _sweepRoots.clear();
}

void World::UnloadScenes(int newSceneHandle)
{
    std::vector<std::shared_ptr<ObjectToken>> roots;
    for (auto& go : _objects) {
        if (go->_scene != kKeptScene && !go->transform->Parent()) {
            roots.push_back(go->Token());
        }
    }
    // Destroys asked for on kept objects still happen at the end of the frame; those of the
    // unloaded scenes are done with the scenes.
    std::vector<Object*> keptQueue;
    // Sorted out before the trees are destroyed, because the queue holds raw pointers that must
    // still be readable here.
    for (Object* o : _destroyQueue) {
        auto* go = dynamic_cast<GameObject*>(o);
        if (auto* c = dynamic_cast<Component*>(o)) {
            go = c->gameObject;
        }
        if (go && go->_scene == kKeptScene) {
            keptQueue.push_back(o);
        }
    }
    for (auto& token : roots) {
        if (token->alive && token->object) {
            DestroyNow(static_cast<GameObject*>(token->object));
        }
    }
    _destroyQueue = std::move(keptQueue);
    _activeScene = newSceneHandle;
    for (size_t i = 0; i < _systems.size(); ++i) {
        _systems[i]->SceneUnloaded();
    }
}

void World::Reset()
{
    std::vector<std::shared_ptr<ObjectToken>> roots;
    for (auto& go : _objects) {
        if (!go->transform->Parent()) {
            roots.push_back(go->Token());
        }
    }
    for (auto& token : roots) {
        if (token->alive && token->object) {
            DestroyNow(static_cast<GameObject*>(token->object));
        }
    }
    // Objects that callbacks created during the teardown are freed here without notifications.
    // Systems, the sequence counter and the active scene handle keep their values.
    _objects.clear();
    for (auto& list : _phaseLists) {
        list.clear();
    }
    _incoming.clear();
    _updatingHoles = false;
    _startCandidates.clear();
    _pendingAwake.clear();
    _destroyQueue.clear();
    _delayed.clear();
    _pendingLoad = nullptr;
    _constructionDepth = 0;
    _fixedAccumulator = 0;
    _inFrame = false;
    // Comes after the teardown, which still reports each component it notifies to timing.
    timing::Reset();
    Time::Reset();
}

} // namespace engine
