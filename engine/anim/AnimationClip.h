#pragma once
// A keyframed animation of local transforms: tracks of position, rotation or scale keys for the
// animated object itself (path "") or a named descendant ("Lid", "Body/Lid"), linearly
// interpolated between keys and held before the first and after the last.
//
// File form (assets/anim/<name>.json):
//   {"length": 0.3, "loop": false,
//    "tracks": [{"path": "", "property": "scale", "keys": [[0, [1, 1, 1]], [0.15, [1.1, 0.9, 1.1]], [0.3, [1, 1,
//    1]]]}]}
// Properties: "position", "scale" ([x, y, z]), "rotation" (Euler degrees [x, y, z], interpolated
// per angle so 0 -> 360 is a full turn), "quaternion" ([x, y, z, w], spherical interpolation),
// and single axes "position.x" ... "scale.z" (a number), which leave the other axes alone.
// "length" defaults to the last key's time; "name" is optional.
#include <optional>
#include <string>
#include <vector>

#include "engine/core/Math.h"
#include "engine/core/Result.h"

namespace engine {

class Json;
class Transform;

enum class AnimatedProperty {
    Position,
    Rotation, // Euler degrees
    Quaternion,
    Scale,
    PositionX,
    PositionY,
    PositionZ,
    ScaleX,
    ScaleY,
    ScaleZ,
};

struct AnimationKey {
    float time = 0;
    float value[4] = {0, 0, 0, 0};
};

struct AnimationTrack {
    std::string path;
    AnimatedProperty property = AnimatedProperty::Position;
    std::vector<AnimationKey> keys; // in time order

    // Keys for clips made in code; each goes after the keys of the same or an earlier time.
    AnimationTrack& Key(float time, Vector3 value);
    AnimationTrack& Key(float time, engine::Quaternion value);
    AnimationTrack& Key(float time, float value);

    // Writes the track's value at clip time t to the target's local transform.
    void Apply(Transform& target, float t) const;
};

class AnimationClip {
public:
    std::string name;
    double length = 1;
    bool loop = false;
    std::vector<AnimationTrack> tracks;

    AnimationTrack& AddTrack(const std::string& path, AnimatedProperty property);
    // The time inside the clip for a state that has run `stateTime` seconds: wrapped when
    // looping, else held at the end.
    float ClipTime(double stateTime) const;

    // The clip, or the first field of the file that is wrong and why.
    static Result<AnimationClip> FromJson(const Json& json, const std::string& name);
    static std::optional<AnimatedProperty> PropertyFromName(const std::string& name);
};

} // namespace engine
