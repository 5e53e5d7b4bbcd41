#pragma once
// Tweens: animate one property of one target object over a duration, with delay, ease, loops,
// time-scale independence and a completion callback. A tween starts at the frame's next
// timed-work step (so its settings can be chained first), reads its start value then (after its
// delay), keeps going while its target is inactive and dies silently with its target.
//
//     Tween::LocalMoveY(t, 0.3f, 0.2f).SetEase(Ease::OutBack, 2).SetDelay(0.1f).OnComplete([] { ... });
#include <functional>
#include <memory>
#include <type_traits>

#include "engine/core/Math.h"
#include "engine/timing/Ease.h"
#include "engine/timing/TweenCore.h"

namespace engine {

class Object;
class Transform;

enum class RotateMode {
    Fast,          // the shortest way to the end rotation
    FastBeyond360, // every degree of the given Euler angles, e.g. 0 -> 360 on y is a full turn
};

// Names one tween; copyable. Every setter changes the tween and returns the handle, so calls chain.
// A default handle names none and ignores every call.
class TweenHandle {
public:
    TweenHandle() = default;

    // `overshoot` is read by the back eases only.
    TweenHandle SetEase(Ease ease, float overshoot = kDefaultOvershoot) const;
    TweenHandle SetDelay(float seconds) const;
    // `count` loops of the whole duration; -1 loops forever. Two yoyo loops go there and back.
    TweenHandle SetLoops(int count, LoopType type = LoopType::Restart) const;
    // Runs on real time, so a time scale of 0 does not stop it.
    TweenHandle SetIgnoreTimeScale(bool ignore = true) const;
    // Runs once after the last loop, or on Kill(true); never when the target is destroyed.
    TweenHandle OnComplete(std::function<void()> callback) const;

    // Stops the tween where it is, or with `complete` sets the end value and runs the callback.
    void Kill(bool complete = false) const;
    // True until it completes, is killed or loses its target.
    bool IsActive() const;

private:
    friend class Tween;
    explicit TweenHandle(std::shared_ptr<detail::TweenCore> core) : _core(std::move(core)) {}
    std::shared_ptr<detail::TweenCore> _core;
};

class Tween {
public:
    Tween() = delete;

    // World position, whole or one axis.
    static TweenHandle Move(Transform* t, Vector3 to, float duration);
    static TweenHandle MoveY(Transform* t, float to, float duration);
    // Local position, whole or one axis (the other axes stay free for other tweens).
    static TweenHandle LocalMove(Transform* t, Vector3 to, float duration);
    static TweenHandle LocalMoveX(Transform* t, float to, float duration);
    static TweenHandle LocalMoveY(Transform* t, float to, float duration);
    static TweenHandle LocalMoveZ(Transform* t, float to, float duration);
    // To Euler angles in degrees.
    static TweenHandle Rotate(Transform* t, Vector3 eulerDegrees, float duration, RotateMode mode = RotateMode::Fast);
    static TweenHandle LocalRotate(Transform* t, Vector3 eulerDegrees, float duration,
                                   RotateMode mode = RotateMode::Fast);
    // Local scale, per axis or the same on all axes.
    static TweenHandle Scale(Transform* t, Vector3 to, float duration);
    static TweenHandle Scale(Transform* t, float to, float duration);

    // Any float, Vector2, Vector3 or Color property of `target`, read and written through the two
    // functions; they are only called while the target lives.
    template <detail::Tweenable T>
    static TweenHandle To(Object* target, std::type_identity_t<std::function<T()>> getter,
                          std::type_identity_t<std::function<void(T)>> setter, T to, float duration)
    {
        if (!CheckTarget(target, "To")) {
            return {};
        }
        return Add(std::make_shared<detail::ValueTween<T>>(target, std::move(getter), std::move(setter), to, duration));
    }

    // Kills every tween of the target; returns how many.
    static int Kill(Object* target, bool complete = false);
    static bool IsTweening(Object* target);
    // Tweens waiting, delayed or running.
    static int ActiveCount();

private:
    static bool CheckTarget(Object* target, const char* what);
    static TweenHandle Add(std::shared_ptr<detail::TweenCore> core);
};

} // namespace engine
