#pragma once
// Scenes registered by name with a builder. Loading a scene destroys the objects of the current
// one (except those kept across loads) and builds the new one; loads asked for during a frame
// happen at its end.
#include <functional>
#include <memory>
#include <string>

namespace engine {

// A background scene load: progress climbs to 0.9 and holds there until activation is allowed.
class AsyncOperation {
public:
    float progress = 0;
    bool isDone = false;
    bool allowSceneActivation = true;
};

class SceneManager {
public:
    using Builder = std::function<void()>;
    static void Register(const std::string& name, Builder builder);
    static bool IsRegistered(const std::string& name);

    // Loads at once outside a frame, at the end of the frame inside one. Unknown names log an error.
    static bool LoadScene(const std::string& name);
    static std::shared_ptr<AsyncOperation> LoadSceneAsync(const std::string& name);
    static void ReloadActiveScene();
    static const std::string& ActiveSceneName();
    // Frames a background load takes to reach 0.9.
    static constexpr int kAsyncLoadFrames = 9;

    // Called after every build of a scene, inside its construction scope, with the scene's name:
    // optional parts (tools, capture modes) add their objects to scenes they do not own.
    static int AddSceneBuiltListener(std::function<void(const std::string&)> listener);
    static void RemoveSceneBuiltListener(int id);

    // Forgets every scene and any load in flight (tests).
    static void Reset();

private:
    static void LoadNow(const std::string& name);
};

} // namespace engine
