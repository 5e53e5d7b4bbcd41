/*
 * Collects animator states in one flat list and works out which state each layer starts with. Both
 * AddState forms and FromJson pass through Add, so states from code and from files obey the same
 * rules on names and layers. States are only ever appended, which keeps an index from FindState
 * valid; the defaults and the animators' layers store such indices. FromJson stops at the first
 * problem and then returns no controller.
 */
#include "engine/anim/AnimatorController.h"

#include <algorithm>

#include "engine/anim/AnimationClip.h"
#include "engine/core/Log.h"
#include "engine/data/Json.h"

namespace engine {

bool AnimatorController::Add(AnimatorState state, std::string& error)
{
    if (state.name.empty()) {
        error = "a state needs a name";
        return false;
    }
    if (FindState(state.name) >= 0) {
        error = "state '" + state.name + "' is defined twice";
        return false;
    }
    if (state.layer < 0 || state.layer >= kMaxLayers) {
        error = "state '" + state.name + "': layer must be 0.." + std::to_string(kMaxLayers - 1);
        return false;
    }
    _states.push_back(std::move(state));
    return true;
}

AnimatorController& AnimatorController::AddState(const std::string& stateName, const std::string& clipName, int layer,
                                                 float speed)
{
    std::string error;
    // A refused state is logged and left out, and the chain of calls goes on with the states
    // already held.
    if (!Add(AnimatorState{stateName, clipName, nullptr, layer, speed}, error)) {
        Log::Error("Animator controller '" + name + "': " + error);
    }
    return *this;
}

AnimatorController& AnimatorController::AddState(const std::string& stateName,
                                                 std::shared_ptr<const AnimationClip> clip, int layer, float speed)
{
    std::string error;
    // Copied out first, because the clip pointer is moved into the state below.
    std::string clipName = clip ? clip->name : std::string();
    if (!Add(AnimatorState{stateName, clipName, std::move(clip), layer, speed}, error)) {
        Log::Error("Animator controller '" + name + "': " + error);
    }
    return *this;
}

bool AnimatorController::SetDefaultState(const std::string& stateName)
{
    int index = FindState(stateName);
    if (index < 0) {
        Log::Error("Animator controller '" + name + "': no state '" + stateName + "' to start with");
        return false;
    }
    int layer = _states[index].layer;
    // Grows only as far as needed and marks skipped layers as not named: a first default on layer
    // 2 gives {-1, -1, index}.
    if (int(_defaults.size()) <= layer) {
        _defaults.resize(layer + 1, -1);
    }
    _defaults[layer] = index;
    return true;
}

int AnimatorController::FindState(const std::string& stateName) const
{
    for (std::size_t i = 0; i < _states.size(); ++i) {
        if (_states[i].name == stateName) {
            return static_cast<int>(i);
        }
    }
    return -1;
}

int AnimatorController::LayerCount() const
{
    int n = 0;
    for (const AnimatorState& s : _states) {
        // Layers are counted from the highest one used, gaps included: a single state on layer 3
        // gives 4, and layers 0 to 2 then have nothing to play. No states give 0.
        n = std::max(n, s.layer + 1);
    }
    return n;
}

int AnimatorController::DefaultState(int layer) const
{
    // A default set by name wins. Without one, only layer 0 falls back to its first state in the
    // order added; another layer gets -1 and stays idle until a state on it is played.
    if (layer >= 0 && layer < int(_defaults.size()) && _defaults[layer] >= 0) {
        return _defaults[layer];
    }
    if (layer != 0) {
        return -1;
    }
    for (std::size_t i = 0; i < _states.size(); ++i) {
        if (_states[i].layer == 0) {
            return static_cast<int>(i);
        }
    }
    return -1;
}

std::optional<AnimatorController> AnimatorController::FromJson(const Json& json, const std::string& name,
                                                               std::string& error)
{
    auto fail = [&](const std::string& what) {
        error = what;
        return std::nullopt;
    };
    if (!json.IsObject()) {
        return fail("a controller must be a JSON object");
    }
    // Unknown fields are refused so that a misspelt one is reported instead of being quietly
    // ignored.
    for (const std::string& key : json.Keys()) {
        if (key != "states" && key != "default" && key != "name") {
            return fail("unknown field '" + key + "'");
        }
    }
    AnimatorController controller;
    controller.name = json.Get("name").AsString(name);
    Json states = json.Get("states");
    if (!states.IsArray() || states.Size() == 0) {
        return fail("states: must be a non-empty array");
    }
    for (std::size_t i = 0; i < states.Size(); ++i) {
        std::string where = "states[" + std::to_string(i) + "]";
        Json s = states.At(i);
        if (!s.IsObject()) {
            return fail(where + ": must be an object");
        }
        for (const std::string& key : s.Keys()) {
            if (key != "name" && key != "clip" && key != "layer" && key != "speed") {
                return fail(where + ": unknown field '" + key + "'");
            }
        }
        if (!s.Get("name").IsString()) {
            return fail(where + ".name: must be a text");
        }
        if (!s.Get("clip").IsString() || s.Get("clip").AsString().empty()) {
            return fail(where + ".clip: must name a clip");
        }
        // Only a field that is present is checked for its type. A missing layer or speed passes
        // and takes its default, 0 or 1, below.
        if (s.Contains("layer") && !s.Get("layer").IsInt()) {
            return fail(where + ".layer: must be a whole number");
        }
        if (s.Contains("speed") && !s.Get("speed").IsNumber()) {
            return fail(where + ".speed: must be a number");
        }
        AnimatorState state{s.Get("name").AsString(), s.Get("clip").AsString(), nullptr, s.Get("layer").AsInt(0),
                            s.Get("speed").AsFloat(1)};
        std::string why;
        // Add knows only the state, so the position is put in front, as in "states[2]: state
        // 'Idle' is defined twice".
        if (!controller.Add(std::move(state), why)) {
            return fail(where + ": " + why);
        }
    }
    // Read after the states, since the names are resolved against them. A single text becomes a
    // list of one, and an absent field leaves the list empty.
    Json def = json.Get("default");
    std::vector<std::string> defaults;
    if (def.IsString()) {
        defaults.push_back(def.AsString());
    } else if (def.IsArray()) {
        for (std::size_t i = 0; i < def.Size(); ++i) {
            if (!def.At(i).IsString()) {
                return fail("default: must name states");
            }
            defaults.push_back(def.At(i).AsString());
        }
    } else if (!def.IsNull()) {
        return fail("default: must name a state");
    }
    for (const std::string& d : defaults) {
        // Tested here so the problem reaches the caller through `error`; SetDefaultState would
        // only log it. The layer comes from the named state, not from the position in the list,
        // and of two names on one layer the later wins.
        if (controller.FindState(d) < 0) {
            return fail("default: no state '" + d + "'");
        }
        controller.SetDefaultState(d);
    }
    return controller;
}

} // namespace engine
