#pragma once
// The states an animator can play: each a name, a clip (by library name or given directly), a
// layer and a speed, plus the state each layer enters first. Shared by every animator using it.
//
// File form (assets/anim/controllers/<name>.json):
//   {"states": [{"name": "Idle", "clip": "Box_Idle"}, {"name": "Placed", "clip": "Box_Placed", "layer": 0, "speed":
//   1}],
//    "default": "Idle"}
// "default" names the first state of layer 0 (or is a list, one state per layer). Without it
// layer 0 starts with its first state and the other layers with none.
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Result.h"

namespace engine {

class AnimationClip;
class Json;

struct AnimatorState {
    std::string name;
    std::string clipName;                      // looked up in the animation library when empty `clip`
    std::shared_ptr<const AnimationClip> clip; // a clip given directly
    int layer = 0;
    float speed = 1;
};

class AnimatorController {
public:
    static constexpr int kMaxLayers = 8;

    std::string name;

    // A second state of the same name, or a layer outside [0, kMaxLayers), is refused with an error line.
    AnimatorController& AddState(const std::string& stateName, const std::string& clipName, int layer = 0,
                                 float speed = 1);
    AnimatorController& AddState(const std::string& stateName, std::shared_ptr<const AnimationClip> clip, int layer = 0,
                                 float speed = 1);
    // Makes a state the one its layer starts with.
    bool SetDefaultState(const std::string& stateName);

    const std::vector<AnimatorState>& States() const { return _states; }
    // Index into States(), or -1.
    int FindState(const std::string& stateName) const;
    // One more than the highest layer of any state.
    int LayerCount() const;
    // Index of the state the layer starts with, or -1 for none.
    int DefaultState(int layer) const;

    // The controller, or the first field of the file that is wrong and why.
    static Result<AnimatorController> FromJson(const Json& json, const std::string& name);

private:
    Result<void> Add(AnimatorState state);
    std::vector<AnimatorState> _states;
    std::vector<int> _defaults; // per layer, -1 = not named
};

} // namespace engine
