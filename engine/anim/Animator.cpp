/*
 * Advances a clock per layer and writes the clip's pose at that time to the transforms.
 * SetController sizes the layers to the controller, and Enter puts a layer into a state and
 * resolves its clip; Update then moves the clocks and has WritePose sample the tracks. A layer
 * stores its state as an index into the controller's States(), so the layers are rebuilt whenever
 * the controller is replaced.
 */
#include "engine/anim/Animator.h"

#include "engine/anim/AnimationClip.h"
#include "engine/anim/AnimationLibrary.h"
#include "engine/anim/AnimatorController.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"

namespace engine {

std::string Animator::Describe() const
{
    return "Animator on '" + (gameObject ? gameObject->name : std::string()) + "'";
}

void Animator::SetController(std::shared_ptr<const AnimatorController> controller)
{
    _controller = std::move(controller);
    // Cleared before the null check: a leftover layer would hold a state index with no controller
    // to look it up in.
    _layers.clear();
    if (!_controller) {
        return;
    }
    _layers.resize(_controller->LayerCount());
    for (int i = 0; i < int(_layers.size()); ++i) {
        Enter(_layers[i], _controller->DefaultState(i));
    }
}

bool Animator::SetController(const std::string& controllerName)
{
    auto controller = AnimationLibrary::Controller(controllerName);
    if (!controller) {
        return false; // the library has reported the file
    }
    SetController(std::move(controller));
    return true;
}

void Animator::Enter(Layer& layer, int stateIndex)
{
    layer.state = stateIndex;
    layer.time = 0;
    // Update compares this stamp with the current frame and skips the advance when they match, so
    // it makes no difference whether the state was entered before or after Update ran.
    layer.enteredFrame = Time::frameCount;
    layer.clip = nullptr;
    if (stateIndex < 0) {
        return;
    }
    const AnimatorState& s = _controller->States()[stateIndex];
    // May stay null when the library has no such clip. The state still counts as playing and its
    // time grows, but WritePose leaves the transforms alone.
    layer.clip = s.clip ? s.clip : AnimationLibrary::Clip(s.clipName);
}

bool Animator::Play(const std::string& stateName)
{
    int index = _controller ? _controller->FindState(stateName) : -1;
    if (index < 0) {
        Log::Error(Describe() + ": no state '" + stateName + "' to play");
        return false;
    }
    // In range because SetController made LayerCount() layers, which covers the layer of each
    // state the controller had then. States must therefore not be added to a controller already in
    // use.
    Layer& layer = _layers[_controller->States()[index].layer];
    Enter(layer, index);
    // Once running, show the first pose at once rather than a frame later.
    if (_running && IsActiveAndEnabled()) {
        WritePose(layer);
    }
    return true;
}

double Animator::Length(const Layer& layer) const
{
    return layer.clip ? layer.clip->length : kMissingClipLength;
}

AnimatorStateInfo Animator::GetCurrentAnimatorStateInfo(int layerIndex) const
{
    AnimatorStateInfo info;
    if (layerIndex < 0 || layerIndex >= int(_layers.size())) {
        // Layer 0 is exempt because CurrentStateName asks for it even when no controller is set;
        // that gives an empty info without an error line.
        if (layerIndex != 0) {
            Log::Error(Describe() + ": no layer " + std::to_string(layerIndex));
        }
        return info;
    }
    const Layer& layer = _layers[layerIndex];
    if (layer.state < 0) {
        return info;
    }
    const AnimatorState& s = _controller->States()[layer.state];
    info.name = s.name;
    info.length = static_cast<float>(Length(layer));
    // 0.45 s into a clip of 0.3 s gives 1.5. With a missing clip the divisor is
    // kMissingClipLength, so the value equals the seconds played.
    info.normalizedTime = static_cast<float>(layer.time / Length(layer));
    info.speed = s.speed;
    info.loop = layer.clip && layer.clip->loop;
    return info;
}

void Animator::Start()
{
    _running = true;
}

void Animator::Update()
{
    if (!_controller) {
        return;
    }
    for (Layer& layer : _layers) {
        if (layer.state < 0) {
            continue;
        }
        // Time is kept in double: float sums of 1/60 would fall just short of a clip's end.
        if (layer.enteredFrame != Time::frameCount) {
            // The speeds multiply: a frame of 0.02 s at animator speed 2 and state speed 1.5 adds
            // 0.06 s.
            layer.time += double(Time::deltaTime) * speed * _controller->States()[layer.state].speed;
        }
        WritePose(layer);
    }
}

void Animator::WritePose(const Layer& layer)
{
    if (!layer.clip) {
        return;
    }
    float t = layer.clip->ClipTime(layer.time);
    for (const AnimationTrack& track : layer.clip->tracks) {
        // Looked up on each write, not cached, so a descendant that appears later is animated from
        // then on.
        Transform* target = track.path.empty() ? transform : transform->Find(track.path);
        if (!target) {
            // insert reports true only for a path not yet in the set, which limits the error to
            // one line per path for this animator, even if several clips use that path.
            if (_reportedPaths.insert(track.path).second) {
                Log::Error(Describe() + ": clip '" + layer.clip->name + "' animates '" + track.path +
                           "', which is not below this object");
            }
            continue;
        }
        track.Apply(*target, t);
    }
}

} // namespace engine
