/*
 * Keeps scene builders by name and swaps scenes: LoadNow unloads the old objects, runs the builder
 * and then the listeners. LoadScene calls it directly, or hands it to the world to run once the
 * current frame is over. A background load is counted out over frames by a driver component, which
 * then goes through LoadScene as well. All of them share the one SceneState.
 */
#include "engine/core/SceneManager.h"

#include <map>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"

namespace engine {

namespace {
struct SceneState {
    std::map<std::string, SceneManager::Builder> builders;
    std::string active;
    // Raised on every load, so each loaded scene's objects carry a number of their own.
    int nextHandle = 2;
    std::shared_ptr<AsyncOperation> async;
    std::string asyncScene;
    int asyncFrames = 0;
    GameObject* driver = nullptr;
    std::map<int, std::function<void(const std::string&)>> builtListeners;
    int nextListener = 1;
};

SceneState& State()
{
    static SceneState state;
    return state;
}

// Drives a background load from inside the frame; kept across loads, it removes itself when done.
class AsyncLoadDriver : public Component {
public:
    void Update() override
    {
        SceneState& s = State();
        if (!s.async) {
            Destroy(gameObject);
            return;
        }
        if (s.asyncFrames < SceneManager::kAsyncLoadFrames) {
            ++s.asyncFrames;
            // The last step lands on 0.9 exactly: callers compare against it.
            s.async->progress = s.asyncFrames == SceneManager::kAsyncLoadFrames
                                    ? 0.9f
                                    : 0.9f * static_cast<float>(s.asyncFrames) / SceneManager::kAsyncLoadFrames;
            return;
        }
        // First reached on the update after progress hit 0.9, the tenth with nine load frames.
        if (!s.async->allowSceneActivation) {
            return;
        }
        auto op = s.async;
        std::string name = s.asyncScene;
        // Cleared here, with the driver below, so that LoadNow finds nothing in flight to cancel;
        // the driver is swept before the load runs.
        s.async.reset();
        s.driver = nullptr;
        Destroy(gameObject);
        World::Get().SetPendingSceneLoad([op, name] {
            SceneManager::LoadScene(name);
            op->progress = 1;
            op->isDone = true;
        });
    }
};
} // namespace

void SceneManager::Register(const std::string& name, Builder builder)
{
    State().builders[name] = std::move(builder);
}

bool SceneManager::IsRegistered(const std::string& name)
{
    return State().builders.count(name) > 0;
}

const std::string& SceneManager::ActiveSceneName()
{
    return State().active;
}

void SceneManager::LoadNow(const std::string& name)
{
    SceneState& s = State();
    World& world = World::Get();
    // An ordinary load overrides a background load still in flight.
    if (s.async) {
        s.async.reset();
        if (s.driver) {
            Destroy(s.driver);
            s.driver = nullptr;
        }
    }
    world.UnloadScenes(s.nextHandle++);
    s.active = name;
    ConstructionScope scope;
    s.builders[name]();
    // A copy, so a listener may add or remove listeners without upsetting the loop; the changes
    // count from the next build.
    auto listeners = s.builtListeners;
    for (auto& [id, listener] : listeners) {
        listener(name);
    }
}

int SceneManager::AddSceneBuiltListener(std::function<void(const std::string&)> listener)
{
    SceneState& s = State();
    int id = s.nextListener++;
    s.builtListeners[id] = std::move(listener);
    return id;
}

void SceneManager::RemoveSceneBuiltListener(int id)
{
    State().builtListeners.erase(id);
}

bool SceneManager::LoadScene(const std::string& name)
{
    if (!IsRegistered(name)) {
        Log::Error("Scene '" + name + "' is not registered");
        return false;
    }
    if (World::Get().InFrame()) {
        // The name is captured by value because the caller's string may be gone or changed by the
        // end of the frame.
        World::Get().SetPendingSceneLoad([name] { LoadNow(name); });
    } else {
        LoadNow(name);
    }
    return true;
}

std::shared_ptr<AsyncOperation> SceneManager::LoadSceneAsync(const std::string& name)
{
    SceneState& s = State();
    auto op = std::make_shared<AsyncOperation>();
    if (!IsRegistered(name)) {
        Log::Error("Scene '" + name + "' is not registered");
        return op;
    }
    // A second request takes over the running driver and starts counting from zero again.
    s.async = op;
    s.asyncScene = name;
    s.asyncFrames = 0;
    if (!s.driver) {
        s.driver = GameObject::Create("AsyncSceneLoad");
        DontDestroyOnLoad(s.driver);
        s.driver->AddComponent<AsyncLoadDriver>();
    }
    return op;
}

void SceneManager::ReloadActiveScene()
{
    if (!State().active.empty()) {
        LoadScene(State().active);
    }
}

// The id counters run on, so a listener id from before cannot remove one added later.
void SceneManager::Reset()
{
    SceneState& s = State();
    s.builders.clear();
    s.active.clear();
    s.async.reset();
    s.asyncFrames = 0;
    s.driver = nullptr;
    s.builtListeners.clear();
}

} // namespace engine
