/*
 * Builds the table of states an animator plays and answers which state each layer starts with.
 * Both AddState forms and FromJson pass through Add, which holds the rules on names and layers: a
 * refusal in code is logged and the chain of calls goes on, while a file stops at its first error.
 * States are only ever appended, so an index into them stays good, and the per-layer defaults are
 * such indices. A default is looked up among the states already added, so states must come first.
 */
#include "engine/anim/AnimatorController.h"

#include <algorithm>
#include <cstdint>

#include "engine/anim/AnimationClip.h"
#include "engine/core/Log.h"
#include "engine/data/Json.h"
#include "engine/data/JsonReader.h"

namespace engine {

// The checks all come before the push, so a refused state leaves the controller as it was.
Result<void> AnimatorController::Add(AnimatorState state)
{
    if (state.name.empty()) {
        return Error{"", "a state needs a name"};
    }
    if (FindState(state.name) >= 0) {
        return Error{"", "state '" + state.name + "' is defined twice"};
    }
    // With kMaxLayers at 8, layers 0 to 7 pass while -1 and 8 are refused. SetDefaultState relies
    // on this bound when it uses the layer as an index and a size.
    if (state.layer < 0 || state.layer >= kMaxLayers) {
        return Error{"", "state '" + state.name + "': layer must be 0.." + std::to_string(kMaxLayers - 1)};
    }
    _states.push_back(std::move(state));
    return {};
}

AnimatorController& AnimatorController::AddState(const std::string& stateName, const std::string& clipName, int layer,
                                                 float speed)
{
    if (Result<void> added = Add(AnimatorState{stateName, clipName, nullptr, layer, speed}); !added) {
        Log::Error("Animator controller '" + name + "': " + added.Message());
    }
    return *this;
}

AnimatorController& AnimatorController::AddState(const std::string& stateName,
                                                 std::shared_ptr<const AnimationClip> clip, int layer, float speed)
{
    // The clip's name is taken before the pointer is moved into the state below; a null clip gives
    // an empty name.
    std::string clipName = clip ? clip->name : std::string();
    if (Result<void> added = Add(AnimatorState{stateName, clipName, std::move(clip), layer, speed}); !added) {
        Log::Error("Animator controller '" + name + "': " + added.Message());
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
    // The list grows only as far as needed: naming a state of layer 2 first gives {-1, -1, index}.
    // Naming another state of the same layer later replaces the entry.
    if (int(_defaults.size()) <= layer) {
        _defaults.resize(layer + 1, -1);
    }
    _defaults[layer] = index;
    return true;
}

int AnimatorController::FindState(const std::string& stateName) const
{
    // Add keeps names unique across all layers, so the first match is the only one.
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
    // Gaps count as layers: states on layers 0 and 3 alone give 4. No states give 0.
    for (const AnimatorState& s : _states) {
        n = std::max(n, s.layer + 1);
    }
    return n;
}

int AnimatorController::DefaultState(int layer) const
{
    // The list may be shorter than LayerCount(), so an entry past its end means the same as -1:
    // not named.
    if (layer >= 0 && layer < int(_defaults.size()) && _defaults[layer] >= 0) {
        return _defaults[layer];
    }
    if (layer != 0) {
        return -1;
    }
    // The result is an index among all states, not within the layer: with a layer 1 state added
    // first and a layer 0 state second, layer 0 starts with index 1.
    for (std::size_t i = 0; i < _states.size(); ++i) {
        if (_states[i].layer == 0) {
            return static_cast<int>(i);
        }
    }
    return -1;
}

namespace {
// One state as written: a name, a clip by name, and a layer and speed when given.
Result<AnimatorState> ReadState(const JsonReader& json)
{
    ENGINE_TRY(json.Object());
    ENGINE_TRY(json.OnlyMembers({"name", "clip", "layer", "speed"}));
    AnimatorState state;
    ENGINE_TRY_SET(state.name, json.Get("name").Text());
    JsonReader clip = json.Get("clip");
    // Add does not look at the clip, so a state without one has to be caught here. Only the name
    // is read; no clip is loaded.
    if (!clip.Value().IsString() || clip.Value().AsString().empty()) {
        return clip.Fail("must name a clip");
    }
    state.clipName = clip.Value().AsString();
    if (json.Has("layer")) {
        // Kept in 64 bits until it is clamped: 4294967296 becomes 8, which Add refuses, where a
        // bare cast to int would give 0, a valid layer.
        std::int64_t layer = 0;
        ENGINE_TRY_SET(layer, json.Get("layer").Whole());
        // A number beyond int is beyond the layers too; kept out of range so that Add refuses it.
        state.layer = static_cast<int>(std::clamp<std::int64_t>(layer, -1, AnimatorController::kMaxLayers));
    }
    if (json.Has("speed")) {
        double speed = 1;
        ENGINE_TRY_SET(speed, json.Get("speed").Number());
        state.speed = static_cast<float>(speed);
    }
    return state;
}

// The state names "default" gives: one, a list (one per layer), or none.
Result<std::vector<std::string>> ReadDefaults(const JsonReader& def)
{
    std::vector<std::string> names;
    if (def.Value().IsString()) {
        names.push_back(def.Value().AsString());
    } else if (def.Value().IsArray()) {
        for (std::size_t i = 0; i < def.Size(); ++i) {
            if (!def.Value().At(i).IsString()) {
                return def.Fail("must name states");
            }
            names.push_back(def.Value().At(i).AsString());
        }
    } else if (!def.Value().IsNull()) {
        return def.Fail("must name a state");
    }
    return names;
}
} // namespace

Result<AnimatorController> AnimatorController::FromJson(const Json& json, const std::string& name)
{
    if (!json.IsObject()) {
        return Error{"", "a controller must be a JSON object"};
    }
    JsonReader root(json);
    ENGINE_TRY(root.OnlyMembers({"states", "default", "name"}));
    AnimatorController controller;
    controller.name = name;
    if (root.Has("name")) {
        ENGINE_TRY_SET(controller.name, root.Get("name").Text());
    }
    JsonReader states = root.Get("states");
    if (!states.Value().IsArray() || states.Size() == 0) {
        return states.Fail("must be a non-empty array");
    }
    ENGINE_TRY(states.EachElement([&](const JsonReader& state) -> Result<void> {
        Result<AnimatorState> read = ReadState(state);
        if (!read) {
            return read.GetError();
        }
        // Add's errors do not say where in the file they arose, so the message is failed again
        // through the element's reader; ReadState's errors are passed on unchanged.
        Result<void> added = controller.Add(*std::move(read));
        if (!added) {
            return state.Fail(added.Message());
        }
        return {};
    }));
    std::vector<std::string> defaults;
    JsonReader def = root.Get("default");
    ENGINE_TRY_SET(defaults, ReadDefaults(def));
    // A name's place in the list does not choose its layer; the state's own layer does. Two names
    // on one layer leave the later one in force.
    for (const std::string& d : defaults) {
        // Checked here so that an unknown name fails the whole file; SetDefaultState would only
        // log it.
        if (controller.FindState(d) < 0) {
            return def.Fail("no state '" + d + "'");
        }
        controller.SetDefaultState(d);
    }
    return controller;
}

} // namespace engine
