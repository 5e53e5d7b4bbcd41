#pragma once
// Plays named states of a controller on an object: each layer has a current state whose clip
// poses the object's and its named descendants' local transforms.
//
// Timing: the animator advances in its Update, which runs before other components' Updates
// (execution order kExecutionOrder), on scaled time (Time::deltaTime × speed × the state's speed),
// so it stands still at time scale 0. A state's time is 0 through the frame in which it was
// entered and grows from the next frame on, wherever in the frame Play was called. A disabled
// animator (or one on an inactive object) neither advances nor writes poses and keeps its
// states for when it is enabled again. Only animated properties are written; each frame the
// layers write in order, so a higher layer wins where two animate the same property.
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "engine/core/Component.h"

namespace engine {

class AnimationClip;
class AnimatorController;

struct AnimatorStateInfo {
    std::string name; // empty when the layer plays no state
    // Time in the state divided by the clip's length: 1 at the end of a non-looping clip and
    // growing beyond (the pose holds the last key); a looping clip counts its passes.
    float normalizedTime = 0;
    float length = 0; // seconds
    float speed = 1;
    bool loop = false;
    bool IsName(const std::string& stateName) const { return !name.empty() && name == stateName; }
};

class Animator : public Component {
public:
    static constexpr int kExecutionOrder = -1000;
    // The length given to a state whose clip could not be loaded, so waits for its end still end.
    static constexpr float kMissingClipLength = 1;

    float speed = 1;

    int ExecutionOrder() const override { return kExecutionOrder; }

    // Every layer enters its default state.
    void SetController(std::shared_ptr<const AnimatorController> controller);
    // From the animation library; false when it cannot be loaded (the library reports the file once).
    bool SetController(const std::string& controllerName);
    const std::shared_ptr<const AnimatorController>& Controller() const { return _controller; }

    // (Re)starts the named state on its layer; an unknown name gives one error line and changes nothing.
    bool Play(const std::string& stateName);
    std::string CurrentStateName() const { return GetCurrentAnimatorStateInfo(0).name; }
    AnimatorStateInfo GetCurrentAnimatorStateInfo(int layer) const;
    int LayerCount() const { return static_cast<int>(_layers.size()); }

    void Start() override;
    void Update() override;

private:
    struct Layer {
        int state = -1;
        std::shared_ptr<const AnimationClip> clip;
        double time = 0;
        int64_t enteredFrame = -1;
    };
    void Enter(Layer& layer, int stateIndex);
    double Length(const Layer& layer) const;
    void WritePose(const Layer& layer);
    std::string Describe() const;

    std::shared_ptr<const AnimatorController> _controller;
    std::vector<Layer> _layers;
    std::set<std::string> _reportedPaths;
    bool _running = false;
};

} // namespace engine
