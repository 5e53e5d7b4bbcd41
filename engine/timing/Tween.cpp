/*
 * Turns requests to move, rotate or scale a Transform into tween cores, hands them to TweenRunner
 * and returns a handle that shares ownership of the core. Positions and scales go through To with
 * getter and setter lambdas, while rotations have their own core because their path depends on the
 * mode. Handle setters write straight into the shared core, so the runner finds the new settings
 * when it next reads them. A null target is logged and yields an empty handle, on which the
 * setters do nothing.
 */
#include "engine/timing/Tween.h"

#include <cmath>

#include "engine/core/Log.h"
#include "engine/core/Transform.h"
#include "engine/timing/TweenRunner.h"

namespace engine {

namespace {

// A rotation, either along the shortest arc or through every degree of the Euler angles.
class RotationTween final : public detail::TweenCore {
public:
    RotationTween(Transform* t, bool local, Vector3 toEuler, RotateMode mode, float duration)
        : TweenCore(t, duration), _t(t), _local(local), _mode(mode), _toEuler(toEuler)
    {
    }

    // Fills just the start fields that Apply reads in the same mode: two quaternions for Fast,
    // Euler angles otherwise.
    void Capture() override
    {
        Quaternion q = _local ? _t->LocalRotation() : _t->Rotation();
        if (_mode == RotateMode::Fast) {
            _fromRotation = q;
            _toRotation = Quaternion::Euler(_toEuler);
            return;
        }
        _fromEuler = q.EulerAngles();
        // Read-back angles of a finished full turn land a hair below 360; they mean 0.
        for (float* a : {&_fromEuler.x, &_fromEuler.y, &_fromEuler.z}) {
            // A start of 359.9995 becomes -0.0005, so a tween to 360 makes a full turn; left as it
            // was, it would move by 0.0005 degrees.
            if (*a > 360.0f - 1e-3f) {
                *a -= 360.0f;
            }
        }
    }

    void Apply(float progress) override
    {
        // Slerp sees only the two orientations, so 0 to 360 would be no motion. Interpolating the
        // angles first passes through the degrees between: halfway from 0 to 360 gives 180.
        Quaternion q = _mode == RotateMode::Fast ? Quaternion::Slerp(_fromRotation, _toRotation, progress)
                                                 : Quaternion::Euler(Vector3::Lerp(_fromEuler, _toEuler, progress));
        if (_local) {
            _t->SetLocalRotation(q);
        } else {
            _t->SetRotation(q);
        }
    }

private:
    // Not owning; the base class holds the token that tells whether the target still lives.
    Transform* _t;
    bool _local;
    RotateMode _mode;
    Vector3 _toEuler;
    Vector3 _fromEuler;
    Quaternion _fromRotation;
    Quaternion _toRotation;
};

enum Axis { kX, kY, kZ };

float& AxisOf(Vector3& v, Axis axis)
{
    // Returns a reference into v, so it can be assigned through but must not outlive v.
    return axis == kX ? v.x : axis == kY ? v.y : v.z;
}

TweenHandle AxisMove(Transform* t, Axis axis, bool local, float to, float duration)
{
    // Only the one axis is written, so tweens of the other axes can run alongside.
    return Tween::To<float>(
        t,
        [t, axis, local] {
            Vector3 p = local ? t->LocalPosition() : t->Position();
            // The lambda's deduced return type is a plain float, so the value is copied out before
            // p goes away.
            return AxisOf(p, axis);
        },
        [t, axis, local](float value) {
            // The position is read afresh at each write. With (1, 2, 3) and a value of 5 for y,
            // (1, 5, 3) is written, keeping what other tweens have just set on x and z.
            Vector3 p = local ? t->LocalPosition() : t->Position();
            AxisOf(p, axis) = value;
            local ? t->SetLocalPosition(p) : t->SetPosition(p);
        },
        to, duration);
}

} // namespace

TweenHandle TweenHandle::SetEase(Ease ease, float overshoot) const
{
    if (_core) {
        _core->ease = ease;
        _core->overshoot = overshoot;
    }
    return *this;
}

TweenHandle TweenHandle::SetDelay(float seconds) const
{
    if (_core) {
        _core->delay = seconds;
    }
    return *this;
}

TweenHandle TweenHandle::SetLoops(int count, LoopType type) const
{
    if (_core) {
        // Any negative count becomes -1, the one value that stands for endless; 0 is stored as
        // given.
        _core->loops = count < 0 ? -1 : count;
        _core->loopType = type;
    }
    return *this;
}

TweenHandle TweenHandle::SetIgnoreTimeScale(bool ignore) const
{
    if (_core) {
        _core->ignoreTimeScale = ignore;
    }
    return *this;
}

TweenHandle TweenHandle::OnComplete(std::function<void()> callback) const
{
    // A dead tween never steps again, so a callback given to it is discarded along with whatever
    // it captured.
    if (_core && !_core->dead) {
        _core->onComplete = std::move(callback);
    }
    return *this;
}

void TweenHandle::Kill(bool complete) const
{
    if (_core) {
        TweenRunner::Get().Kill(_core, complete);
    }
}

bool TweenHandle::IsActive() const
{
    // The token is asked as well because the target can be destroyed while the core is not yet
    // marked dead.
    return _core && !_core->dead && _core->targetToken->alive;
}

bool Tween::CheckTarget(Object* target, const char* what)
{
    if (!target) {
        Log::Error(std::string("Tween::") + what + ": no target; nothing is tweened");
        return false;
    }
    return true;
}

TweenHandle Tween::Add(std::shared_ptr<detail::TweenCore> core)
{
    // Passed as a copy so that the core can still be moved into the handle afterwards.
    TweenRunner::Get().Add(core);
    return TweenHandle(std::move(core));
}

TweenHandle Tween::Move(Transform* t, Vector3 to, float duration)
{
    // Checked here although To checks too, so that the log names Move rather than To.
    if (!CheckTarget(t, "Move")) {
        return {};
    }
    // The lambdas capture the bare pointer and rely on being called only while the target lives.
    return To<Vector3>(
        t, [t] { return t->Position(); }, [t](Vector3 p) { t->SetPosition(p); }, to, duration);
}

TweenHandle Tween::MoveY(Transform* t, float to, float duration)
{
    return CheckTarget(t, "MoveY") ? AxisMove(t, kY, false, to, duration) : TweenHandle();
}

TweenHandle Tween::LocalMove(Transform* t, Vector3 to, float duration)
{
    if (!CheckTarget(t, "LocalMove")) {
        return {};
    }
    return To<Vector3>(
        t, [t] { return t->LocalPosition(); }, [t](Vector3 p) { t->SetLocalPosition(p); }, to, duration);
}

TweenHandle Tween::LocalMoveX(Transform* t, float to, float duration)
{
    return CheckTarget(t, "LocalMoveX") ? AxisMove(t, kX, true, to, duration) : TweenHandle();
}

TweenHandle Tween::LocalMoveY(Transform* t, float to, float duration)
{
    return CheckTarget(t, "LocalMoveY") ? AxisMove(t, kY, true, to, duration) : TweenHandle();
}

TweenHandle Tween::LocalMoveZ(Transform* t, float to, float duration)
{
    return CheckTarget(t, "LocalMoveZ") ? AxisMove(t, kZ, true, to, duration) : TweenHandle();
}

TweenHandle Tween::Rotate(Transform* t, Vector3 eulerDegrees, float duration, RotateMode mode)
{
    if (!CheckTarget(t, "Rotate")) {
        return {};
    }
    return Add(std::make_shared<RotationTween>(t, false, eulerDegrees, mode, duration));
}

TweenHandle Tween::LocalRotate(Transform* t, Vector3 eulerDegrees, float duration, RotateMode mode)
{
    if (!CheckTarget(t, "LocalRotate")) {
        return {};
    }
    return Add(std::make_shared<RotationTween>(t, true, eulerDegrees, mode, duration));
}

TweenHandle Tween::Scale(Transform* t, Vector3 to, float duration)
{
    if (!CheckTarget(t, "Scale")) {
        return {};
    }
    return To<Vector3>(
        t, [t] { return t->LocalScale(); }, [t](Vector3 s) { t->SetLocalScale(s); }, to, duration);
}

TweenHandle Tween::Scale(Transform* t, float to, float duration)
{
    // A null target is caught in the per-axis overload.
    return Scale(t, Vector3(to, to, to), duration);
}

int Tween::Kill(Object* target, bool complete)
{
    return TweenRunner::Get().KillTarget(target, complete);
}

bool Tween::IsTweening(Object* target)
{
    return TweenRunner::Get().IsTweening(target);
}

int Tween::ActiveCount()
{
    return TweenRunner::Get().ActiveCount();
}

} // namespace engine
