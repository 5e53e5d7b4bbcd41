/*
 * Builds animation clips from JSON or from keys added in code, and writes their interpolated
 * values to a Transform. Reading runs from FromJson through ReadTrack to ReadKey, each handed a
 * JsonReader for its own part so that an error names the field at fault. For playback, ClipTime
 * maps a running time into the clip and Apply samples one track at that time. Apply finds its keys
 * by binary search, so both ways of building a track must leave them in time order.
 */
#include "engine/anim/AnimationClip.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Transform.h"
#include "engine/data/Json.h"
#include "engine/data/JsonReader.h"

namespace engine {

namespace {

struct PropertyInfo {
    AnimatedProperty property;
    const char* name;
    int arity; // numbers per key value; 1 is a plain number
};

// PropertyFromName and Arity both search this table, so a new property needs a row here; without
// one, files cannot name it and Arity falls back to 3.
constexpr PropertyInfo kProperties[] = {
    {AnimatedProperty::Position, "position", 3},     {AnimatedProperty::Rotation, "rotation", 3},
    {AnimatedProperty::Quaternion, "quaternion", 4}, {AnimatedProperty::Scale, "scale", 3},
    {AnimatedProperty::PositionX, "position.x", 1},  {AnimatedProperty::PositionY, "position.y", 1},
    {AnimatedProperty::PositionZ, "position.z", 1},  {AnimatedProperty::ScaleX, "scale.x", 1},
    {AnimatedProperty::ScaleY, "scale.y", 1},        {AnimatedProperty::ScaleZ, "scale.z", 1},
};

int Arity(AnimatedProperty p)
{
    for (const auto& info : kProperties) {
        if (info.property == p) {
            return info.arity;
        }
    }
    return 3;
}

void Insert(std::vector<AnimationKey>& keys, const AnimationKey& key)
{
    // Keys of equal time stay in the order they were added, which allows a jump: with two keys at
    // 0.2, Apply blends towards the first before 0.2 and starts from the second at 0.2.
    auto at =
        std::upper_bound(keys.begin(), keys.end(), key.time, [](float t, const AnimationKey& k) { return t < k.time; });
    keys.insert(at, key);
}

Quaternion Quat(const float* v)
{
    return {v[0], v[1], v[2], v[3]};
}

} // namespace

AnimationTrack& AnimationTrack::Key(float time, Vector3 value)
{
    AnimationKey k;
    k.time = time;
    k.value[0] = value.x, k.value[1] = value.y, k.value[2] = value.z;
    Insert(keys, k);
    return *this;
}

AnimationTrack& AnimationTrack::Key(float time, engine::Quaternion value)
{
    // Stored normalized, as ReadKey does for files, so Slerp gets unit rotations from either
    // source.
    Quaternion q = value.Normalized();
    AnimationKey k;
    k.time = time;
    k.value[0] = q.x, k.value[1] = q.y, k.value[2] = q.z, k.value[3] = q.w;
    Insert(keys, k);
    return *this;
}

// The overload must suit the track's property: only value[0] is set, so on a Scale track y and z
// would become 0.
AnimationTrack& AnimationTrack::Key(float time, float value)
{
    AnimationKey k;
    k.time = time;
    k.value[0] = value;
    Insert(keys, k);
    return *this;
}

void AnimationTrack::Apply(Transform& target, float t) const
{
    if (keys.empty()) {
        return;
    }
    // The pair of keys around t; before the first or after the last the end key holds.
    const AnimationKey* a = &keys.front();
    const AnimationKey* b = a;
    float f = 0;
    if (t >= keys.back().time) {
        a = b = &keys.back();
    } else if (t > keys.front().time) {
        // Here t lies after the first key and before the last, so next is neither begin nor end
        // and both pointers are valid. With keys at 0, 0.15 and 0.3, t = 0.2 picks the last two
        // and f = 0.05 / 0.15, about 0.33.
        auto next =
            std::upper_bound(keys.begin(), keys.end(), t, [](float v, const AnimationKey& k) { return v < k.time; });
        b = &*next;
        a = &*(next - 1);
        float span = b->time - a->time;
        f = span > 0 ? (t - a->time) / span : 1.0f;
    }
    auto lerp = [&](int i) { return a->value[i] + (b->value[i] - a->value[i]) * f; };
    Vector3 lerped{lerp(0), lerp(1), lerp(2)};
    switch (property) {
    case AnimatedProperty::Position:
        target.SetLocalPosition(lerped);
        break;
    case AnimatedProperty::Rotation:
        target.SetLocalRotation(Quaternion::Euler(lerped));
        break;
    case AnimatedProperty::Quaternion:
        target.SetLocalRotation(Quaternion::Slerp(Quat(a->value), Quat(b->value), f));
        break;
    case AnimatedProperty::Scale:
        target.SetLocalScale(lerped);
        break;
    case AnimatedProperty::PositionX:
    case AnimatedProperty::PositionY:
    case AnimatedProperty::PositionZ: {
        // The setter takes all three axes, so the current position is read and one axis replaced;
        // tracks for x and y can then share a target. The axis is an offset from PositionX, so the
        // enum must keep X, Y and Z consecutive.
        Vector3 p = target.LocalPosition();
        int axis = int(property) - int(AnimatedProperty::PositionX);
        (axis == 0 ? p.x : axis == 1 ? p.y : p.z) = lerped.x;
        target.SetLocalPosition(p);
        break;
    }
    case AnimatedProperty::ScaleX:
    case AnimatedProperty::ScaleY:
    case AnimatedProperty::ScaleZ: {
        Vector3 s = target.LocalScale();
        int axis = int(property) - int(AnimatedProperty::ScaleX);
        (axis == 0 ? s.x : axis == 1 ? s.y : s.z) = lerped.x;
        target.SetLocalScale(s);
        break;
    }
    }
}

AnimationTrack& AnimationClip::AddTrack(const std::string& path, AnimatedProperty property)
{
    // The returned reference points into the vector and a later AddTrack may invalidate it, so
    // finish one track's keys before adding the next.
    tracks.push_back(AnimationTrack{path, property, {}});
    return tracks.back();
}

float AnimationClip::ClipTime(double stateTime) const
{
    // With length 0 fmod would give NaN, and with a negative one clamp's bounds would be reversed.
    if (length <= 0) {
        return 0;
    }
    if (loop) {
        // fmod keeps the sign of stateTime, so a negative result is moved up by one length: with
        // length 0.3, -0.1 becomes 0.2. Wrapping in double, before the cast, keeps precision for
        // long-running states.
        double t = std::fmod(stateTime, length);
        return static_cast<float>(t < 0 ? t + length : t);
    }
    return static_cast<float>(std::clamp(stateTime, 0.0, length));
}

std::optional<AnimatedProperty> AnimationClip::PropertyFromName(const std::string& name)
{
    for (const auto& info : kProperties) {
        if (name == info.name) {
            return info.property;
        }
    }
    return std::nullopt;
}

namespace {

// One key: [time, value] with the value's numbers for the property; times never go back.
Result<AnimationKey> ReadKey(const JsonReader& json, AnimatedProperty property, const std::string& propName,
                             const std::vector<AnimationKey>& before)
{
    const Json& kj = json.Value();
    if (!kj.IsArray() || kj.Size() != 2 || !kj.At(0).IsNumber()) {
        return json.Fail("must be [time, value]");
    }
    AnimationKey key;
    double time = kj.At(0).AsDouble();
    if (time < 0 || !std::isfinite(time)) {
        return json.Fail("time must not be negative");
    }
    // ReadTrack appends keys without sorting, so this check is what keeps a file's keys in order.
    if (!before.empty() && time < before.back().time) {
        return json.Fail("time goes backwards");
    }
    key.time = static_cast<float>(time);
    Json v = kj.At(1);
    int arity = Arity(property);
    if (arity == 1) {
        if (!v.IsNumber()) {
            return json.Fail("value of " + propName + " must be a number");
        }
        key.value[0] = v.AsFloat();
        return key;
    }
    bool ok = v.IsArray() && v.Size() == std::size_t(arity);
    // Testing ok first means a value that is no array, or has the wrong size, is never indexed.
    for (int c = 0; ok && c < arity; ++c) {
        ok = v.At(c).IsNumber();
        key.value[c] = v.At(c).AsFloat();
    }
    if (!ok) {
        return json.Fail("value of " + propName + " must be " + std::to_string(arity) + " numbers");
    }
    if (property == AnimatedProperty::Quaternion) {
        Quaternion q = Quat(key.value);
        // The dot product is the squared length, so anything shorter than about 1e-6 is refused
        // before Normalized has to divide by it.
        if (Quaternion::Dot(q, q) < 1e-12f) {
            return json.Fail("a rotation quaternion cannot be zero");
        }
        q = q.Normalized();
        key.value[0] = q.x, key.value[1] = q.y, key.value[2] = q.z, key.value[3] = q.w;
    }
    return key;
}

// A track; `lastKey` rises to its last key's time as written.
Result<AnimationTrack> ReadTrack(const JsonReader& json, double& lastKey)
{
    ENGINE_TRY(json.Object());
    ENGINE_TRY(json.OnlyMembers({"path", "property", "keys"}));
    AnimationTrack track;
    if (json.Has("path")) {
        ENGINE_TRY_SET(track.path, json.Get("path").Text());
    }
    // Settled before the keys are read, because ReadKey needs the property to know how many
    // numbers a value holds.
    const Json property = json.Value().Get("property");
    std::string propName = property.AsString();
    auto prop = AnimationClip::PropertyFromName(propName);
    if (!prop) {
        return json.Get("property")
            .Fail("unknown property '" + (property.IsString() ? propName : property.Dump()) + "'");
    }
    track.property = *prop;
    JsonReader keys = json.Get("keys");
    if (!keys.Value().IsArray() || keys.Size() == 0) {
        return keys.Fail("must be a non-empty array");
    }
    ENGINE_TRY(keys.EachElement([&](const JsonReader& key) -> Result<void> {
        Result<AnimationKey> read = ReadKey(key, track.property, propName, track.keys);
        if (!read) {
            return read.GetError();
        }
        track.keys.push_back(*read);
        // Taken from the JSON double rather than the key's float, so a length derived from a last
        // key at 0.3 is not rounded to float.
        lastKey = std::max(lastKey, key.Value().At(0).AsDouble());
        return {};
    }));
    return track;
}

} // namespace

Result<AnimationClip> AnimationClip::FromJson(const Json& json, const std::string& name)
{
    if (!json.IsObject()) {
        return Error{"", "a clip must be a JSON object"};
    }
    JsonReader root(json);
    ENGINE_TRY(root.OnlyMembers({"name", "length", "loop", "tracks"}));
    AnimationClip clip;
    clip.name = name;
    if (root.Has("name")) {
        ENGINE_TRY_SET(clip.name, root.Get("name").Text());
    }
    if (root.Has("loop")) {
        ENGINE_TRY_SET(clip.loop, root.Get("loop").Bool());
    }
    // Shared by all tracks: if their last keys are at 0.3 and 0.5, the default length is 0.5.
    double lastKey = 0;
    if (root.Has("tracks")) {
        ENGINE_TRY_SET(clip.tracks,
                       root.Get("tracks").List([&](const JsonReader& track) { return ReadTrack(track, lastKey); }));
    }
    JsonReader length = root.Get("length");
    if (length.Present()) {
        Result<double> l = length.Number();
        // Written as "not above 0" so that NaN is refused as well.
        if (!l || !(*l > 0)) {
            return length.Fail("must be a number above 0");
        }
        clip.length = *l;
    } else if (lastKey > 0) {
        clip.length = lastKey;
    } else {
        // A clip without tracks, or with keys only at time 0, has to state its length.
        return length.Fail("missing, and the keys span no time");
    }
    return clip;
}

} // namespace engine
