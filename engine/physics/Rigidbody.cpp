/*
 * Takes what callers ask of a body between physics steps and holds it until the physics world uses
 * it at the next step; no motion is computed here and the transform is only read. Changed settings
 * raise a revision counter, while velocities, move targets and wake requests set a flag. Forces
 * add up in separate sums by kind. A refused value is logged and leaves the earlier state as it
 * was.
 */
#include "engine/physics/Rigidbody.h"

#include <cmath>
#include <string>

#include "engine/core/Log.h"
#include "engine/core/Transform.h"
#include "engine/physics/PhysicsWorld.h"

namespace engine {

namespace {
bool Finite(Vector3 v)
{
    return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}

bool Finite(Quaternion q)
{
    return std::isfinite(q.x) && std::isfinite(q.y) && std::isfinite(q.z) && std::isfinite(q.w);
}

// Refuses a non-finite vector with one line naming the call.
bool Check(Vector3 v, const char* what)
{
    if (Finite(v)) {
        return true;
    }
    Log::Error(std::string("Rigidbody.") + what + ": value is not finite");
    return false;
}

bool CheckDrag(float drag, const char* what)
{
    // Zero means no damping. A negative drag would speed the body up: -1 with a step of 0.02
    // divides the velocity by 0.98.
    if (std::isfinite(drag) && drag >= 0) {
        return true;
    }
    Log::Error(std::string("Rigidbody.") + what + " must be finite and not negative: " + std::to_string(drag));
    return false;
}
} // namespace

Rigidbody::~Rigidbody()
{
    if (_proxy) {
        PhysicsWorld::Get().Unregister(this);
    }
}

void Rigidbody::SetMass(float mass)
{
    // NaN <= 0 is false, so only the finite test stops NaN.
    if (!std::isfinite(mass) || mass <= 0) {
        Log::Error("Rigidbody.mass must be positive: " + std::to_string(mass));
        return;
    }
    _mass = mass;
    SettingsChanged();
}

void Rigidbody::SetDrag(float drag)
{
    if (CheckDrag(drag, "drag")) {
        _drag = drag;
        SettingsChanged();
    }
}

void Rigidbody::SetAngularDrag(float drag)
{
    if (CheckDrag(drag, "angularDrag")) {
        _angularDrag = drag;
        SettingsChanged();
    }
}

void Rigidbody::SetUseGravity(bool use)
{
    _useGravity = use;
    SettingsChanged();
}

void Rigidbody::SetIsKinematic(bool kinematic)
{
    _isKinematic = kinematic;
    SettingsChanged();
}

void Rigidbody::SetConstraints(RigidbodyConstraints constraints)
{
    // Drops bits that belong to no axis: 3 becomes 2, FreezePositionX.
    _constraints = constraints & RigidbodyConstraints::FreezeAll;
    SettingsChanged();
}

void Rigidbody::SetVelocity(Vector3 velocity)
{
    if (Check(velocity, "velocity")) {
        _velocity = velocity;
        // _velocity also holds the last step's result, so the flag marks a value set by a caller.
        _velocitySet = true;
    }
}

void Rigidbody::SetAngularVelocity(Vector3 angularVelocity)
{
    if (Check(angularVelocity, "angularVelocity")) {
        _angularVelocity = angularVelocity;
        _angularVelocitySet = true;
    }
}

Vector3 Rigidbody::Position() const
{
    // After MovePosition this already gives the target, though the object has not moved yet.
    return _hasMovePosition ? _movePosition : transform->Position();
}

Quaternion Rigidbody::Rotation() const
{
    return _hasMoveRotation ? _moveRotation : transform->Rotation();
}

void Rigidbody::MovePosition(Vector3 position)
{
    if (Check(position, "MovePosition")) {
        // A second call before the step replaces the first target.
        _movePosition = position;
        _hasMovePosition = true;
    }
}

void Rigidbody::MoveRotation(Quaternion rotation)
{
    if (!Finite(rotation)) {
        Log::Error("Rigidbody.MoveRotation: value is not finite");
        return;
    }
    _moveRotation = rotation.Normalized();
    _hasMoveRotation = true;
}

void Rigidbody::AddForce(Vector3 force, ForceMode mode)
{
    if (!Check(force, "AddForce")) {
        return;
    }
    switch (mode) {
    case ForceMode::Force:
        _force += force;
        break;
    case ForceMode::Acceleration:
        // Uses the mass at the time of the call: acceleration 3 at mass 2 adds force 6, and a
        // later SetMass does not rescale it.
        _force += force * _mass;
        break;
    case ForceMode::Impulse:
        _impulse += force;
        break;
    case ForceMode::VelocityChange:
        _velocityChange += force;
        break;
    }
}

void Rigidbody::AddForceAtPosition(Vector3 force, Vector3 position, ForceMode mode)
{
    if (!Check(force, "AddForceAtPosition") || !Check(position, "AddForceAtPosition")) {
        return;
    }
    // The mass-free modes become their massed twins so the turning part respects the inertia.
    if (mode == ForceMode::Acceleration) {
        force = force * _mass;
        mode = ForceMode::Force;
    } else if (mode == ForceMode::VelocityChange) {
        force = force * _mass;
        mode = ForceMode::Impulse;
    }
    // The arm starts at the pending move target if there is one. Arm (1, 0, 0) with force (0, 10,
    // 0) gives torque (0, 0, 10); a force through the centre gives none.
    Vector3 arm = position - Position();
    Vector3 torque = Vector3::Cross(arm, force);
    if (mode == ForceMode::Force) {
        _force += force;
        _torque += torque;
    } else {
        // Only Impulse gets here, as VelocityChange was rewritten above.
        _impulse += force;
        _torqueImpulse += torque;
    }
}

void Rigidbody::AddTorque(Vector3 torque, ForceMode mode)
{
    if (!Check(torque, "AddTorque")) {
        return;
    }
    switch (mode) {
    case ForceMode::Force:
        _torque += torque;
        break;
    case ForceMode::Acceleration:
        // Kept apart from _torque because turning depends on inertia, which a factor of _mass
        // cannot stand for.
        _angularAcceleration += torque;
        break;
    case ForceMode::Impulse:
        _torqueImpulse += torque;
        break;
    case ForceMode::VelocityChange:
        _angularVelocityChange += torque;
        break;
    }
}

void Rigidbody::AddRelativeTorque(Vector3 torque, ForceMode mode)
{
    // Turned into world axes now, so later rotation does not change the stored torque.
    AddTorque(Rotation() * torque, mode);
}

void Rigidbody::WakeUp()
{
    // Only a request: IsSleeping() does not change here.
    _wakeRequested = true;
}

void Rigidbody::OnEnable()
{
    PhysicsWorld::Get().Register(this);
}

void Rigidbody::OnDisable()
{
    PhysicsWorld::Get().Unregister(this);
}

void Rigidbody::OnDestroy()
{
    PhysicsWorld::Get().Unregister(this);
}

} // namespace engine
