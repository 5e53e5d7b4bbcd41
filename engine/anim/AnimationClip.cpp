/*
 * Samples keyframed tracks onto transforms and builds clips of such tracks from JSON. A clip is
 * filled either in code, by AddTrack and chained Key calls, or by FromJson, which gives up at the
 * first error and then yields no clip. For playback, ClipTime folds a running time into the clip's
 * length, and Apply writes one track's value at a given time to a Transform. Apply searches the
 * keys by time, so they must stay sorted: Key inserts in order, and FromJson refuses times that go
 * backwards.
 */
#include "engine/anim/AnimationClip.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Transform.h"
#include "engine/data/Json.h"

namespace engine {

namespace {

struct PropertyInfo {
    AnimatedProperty property;
    const char* name;
    int arity; // numbers per key value; 1 is a plain number
};

// Links each property to its JSON name and value count. A new property needs a row here and a case
// in AnimationTrack::Apply; without the row PropertyFromName cannot find it and Arity answers 3.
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

// Keeps keys sorted by time. upper_bound places a key behind those of equal time, so with keys at
// 0, 1 and 2 another key at 1 lands third.
void Insert(std::vector<AnimationKey>& keys, const AnimationKey& key)
{
    auto at =
        std::upper_bound(keys.begin(), keys.end(), key.time, [](float t, const AnimationKey& k) { return t < k.time; });
    keys.insert(at, key);
}

// Reads x, y, z, w, the order in which the quaternion Key overload and FromJson store them.
Quaternion Quat(const float* v)
{
    return {v[0], v[1], v[2], v[3]};
}

// Turns a misspelt field into an error instead of ignoring it silently. unknown receives the first
// key that is not allowed and is left alone on success.
bool HasOnly(const Json& object, std::initializer_list<const char*> allowed, std::string& unknown)
{
    for (const std::string& key : object.Keys()) {
        if (std::none_of(allowed.begin(), allowed.end(), [&](const char* a) { return key == a; })) {
            unknown = key;
            return false;
        }
    }
    return true;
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
    // FromJson normalizes as well, so Slerp in Apply gets unit quaternions by either route.
    Quaternion q = value.Normalized();
    AnimationKey k;
    k.time = time;
    k.value[0] = q.x, k.value[1] = q.y, k.value[2] = q.z, k.value[3] = q.w;
    Insert(keys, k);
    return *this;
}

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
    // A track without keys leaves the target as it is; front() and back() below need at least one
    // key.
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
        // t lies strictly between the first and last key here, so next is neither begin nor end
        // and next - 1 exists. With keys at 0, 1, 1 and 3, t = 1 starts from the second key at 1
        // with f = 0, while a t just below 1 still heads for the first: two keys at one time make
        // a jump.
        auto next =
            std::upper_bound(keys.begin(), keys.end(), t, [](float v, const AnimationKey& k) { return v < k.time; });
        b = &*next;
        a = &*(next - 1);
        float span = b->time - a->time;
        f = span > 0 ? (t - a->time) / span : 1.0f;
    }
    auto lerp = [&](int i) { return a->value[i] + (b->value[i] - a->value[i]) * f; };
    // Single-number tracks use only x of this, and quaternion tracks ignore it.
    Vector3 lerped{lerp(0), lerp(1), lerp(2)};
    switch (property) {
    case AnimatedProperty::Position:
        target.SetLocalPosition(lerped);
        break;
    case AnimatedProperty::Rotation:
        // The angles are blended before the conversion, so keys of 0 and 360 on one axis pass
        // through 180 and make a full turn.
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
        // Starts from the current position and replaces one axis, so separate x, y and z tracks on
        // one target add up to a full position.
        Vector3 p = target.LocalPosition();
        // Relies on PositionX, PositionY and PositionZ being consecutive in the enum; ScaleX to
        // ScaleZ below need the same.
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

// Returns the track stored in the clip, not a copy, so Key calls chained on the result edit the
// clip itself.
AnimationTrack& AnimationClip::AddTrack(const std::string& path, AnimatedProperty property)
{
    tracks.push_back(AnimationTrack{path, property, {}});
    return tracks.back();
}

float AnimationClip::ClipTime(double stateTime) const
{
    // Also keeps fmod away from a zero divisor, which would give NaN.
    if (length <= 0) {
        return 0;
    }
    if (loop) {
        // fmod keeps the sign of stateTime, so negative times are shifted up by one length. With
        // length 2, a time of 5 gives 1, -0.5 gives 1.5, and 2 wraps to 0; without loop, 5 would
        // stay at 2.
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

// name is used unless the JSON has its own "name". error is written only on failure and names the
// place, such as tracks[0].keys[2].
std::optional<AnimationClip> AnimationClip::FromJson(const Json& json, const std::string& name, std::string& error)
{
    auto fail = [&](const std::string& what) {
        error = what;
        return std::nullopt;
    };
    if (!json.IsObject()) {
        return fail("a clip must be a JSON object");
    }
    std::string unknown;
    if (!HasOnly(json, {"name", "length", "loop", "tracks"}, unknown)) {
        return fail("unknown field '" + unknown + "'");
    }
    AnimationClip clip;
    clip.name = name;
    if (json.Contains("name")) {
        if (!json.Get("name").IsString()) {
            return fail("name: must be a text");
        }
        clip.name = json.Get("name").AsString();
    }
    if (json.Contains("loop")) {
        if (!json.Get("loop").IsBool()) {
            return fail("loop: must be true or false");
        }
        clip.loop = json.Get("loop").AsBool();
    }
    Json tracks = json.Get("tracks");
    if (json.Contains("tracks") && !tracks.IsArray()) {
        return fail("tracks: must be an array");
    }
    // Latest key time over all tracks, the fallback for a missing length.
    double lastKey = 0;
    for (std::size_t i = 0; i < tracks.Size(); ++i) {
        std::string where = "tracks[" + std::to_string(i) + "]";
        Json tj = tracks.At(i);
        if (!tj.IsObject()) {
            return fail(where + ": must be an object");
        }
        if (!HasOnly(tj, {"path", "property", "keys"}, unknown)) {
            return fail(where + ": unknown field '" + unknown + "'");
        }
        if (tj.Contains("path") && !tj.Get("path").IsString()) {
            return fail(where + ".path: must be a text");
        }
        std::string propName = tj.Get("property").AsString();
        auto prop = PropertyFromName(propName);
        if (!prop) {
            // A property that is not a text is shown as its JSON, so the message still tells what
            // was found.
            return fail(where + ".property: unknown property '" +
                        (tj.Get("property").IsString() ? propName : tj.Get("property").Dump()) + "'");
        }
        AnimationTrack track{tj.Get("path").AsString(), *prop, {}};
        int arity = Arity(*prop);
        Json keys = tj.Get("keys");
        if (!keys.IsArray() || keys.Size() == 0) {
            return fail(where + ".keys: must be a non-empty array");
        }
        for (std::size_t k = 0; k < keys.Size(); ++k) {
            std::string kwhere = where + ".keys[" + std::to_string(k) + "]";
            Json kj = keys.At(k);
            if (!kj.IsArray() || kj.Size() != 2 || !kj.At(0).IsNumber()) {
                return fail(kwhere + ": must be [time, value]");
            }
            AnimationKey key;
            double time = kj.At(0).AsDouble();
            if (time < 0 || !std::isfinite(time)) {
                return fail(kwhere + ": time must not be negative");
            }
            // Keys are appended below without sorting, so the order in the document has to be the
            // ascending one Apply searches.
            if (!track.keys.empty() && time < track.keys.back().time) {
                return fail(kwhere + ": time goes backwards");
            }
            key.time = static_cast<float>(time);
            Json v = kj.At(1);
            if (arity == 1) {
                if (!v.IsNumber()) {
                    return fail(kwhere + ": value of " + propName + " must be a number");
                }
                key.value[0] = v.AsFloat();
            } else {
                bool ok = v.IsArray() && v.Size() == std::size_t(arity);
                // Stops at the first entry that is not a number; the half-filled key is then
                // dropped along with the whole clip.
                for (int c = 0; ok && c < arity; ++c) {
                    ok = v.At(c).IsNumber();
                    key.value[c] = v.At(c).AsFloat();
                }
                if (!ok) {
                    return fail(kwhere + ": value of " + propName + " must be " + std::to_string(arity) + " numbers");
                }
                if (*prop == AnimatedProperty::Quaternion) {
                    Quaternion q = Quat(key.value);
                    // Dot(q, q) is the squared length, so this refuses quaternions shorter than
                    // about 1e-6, which have no usable direction to normalize.
                    if (Quaternion::Dot(q, q) < 1e-12f) {
                        return fail(kwhere + ": a rotation quaternion cannot be zero");
                    }
                    q = q.Normalized();
                    key.value[0] = q.x, key.value[1] = q.y, key.value[2] = q.z, key.value[3] = q.w;
                }
            }
            track.keys.push_back(key);
            lastKey = std::max(lastKey, time);
        }
        clip.tracks.push_back(std::move(track));
    }
    if (json.Contains("length")) {
        Json l = json.Get("length");
        // Written as !(x > 0) so that NaN is refused too.
        if (!l.IsNumber() || !(l.AsDouble() > 0)) {
            return fail("length: must be a number above 0");
        }
        // A given length wins over the keys. With the last key at 2, a length of 3 holds that key
        // for the final second, and a length of 1 keeps ClipTime from ever reaching it.
        clip.length = l.AsDouble();
    } else if (lastKey > 0) {
        clip.length = lastKey;
    } else {
        return fail("length: missing, and the keys span no time");
    }
    return clip;
}

} // namespace engine
