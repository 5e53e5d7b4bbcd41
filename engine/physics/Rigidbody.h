#pragma once
// A simulated rigid body. The enabled colliders on its object and on its children form its
// shape; every fixed step the physics world moves the object's transform to the simulated pose.
#include <cstdint>

#include "engine/core/Component.h"
#include "engine/core/Math.h"

namespace engine {

// How a force given to a body is applied: over the next step (Force, Acceleration) or at once
// (Impulse, VelocityChange); the Acceleration and VelocityChange modes ignore the mass.
enum class ForceMode { Force, Acceleration, Impulse, VelocityChange };

// Axes of world space along or about which a body may not move.
enum class RigidbodyConstraints : uint32_t {
    None = 0,
    FreezePositionX = 1u << 1,
    FreezePositionY = 1u << 2,
    FreezePositionZ = 1u << 3,
    FreezeRotationX = 1u << 4,
    FreezeRotationY = 1u << 5,
    FreezeRotationZ = 1u << 6,
    FreezePosition = FreezePositionX | FreezePositionY | FreezePositionZ,
    FreezeRotation = FreezeRotationX | FreezeRotationY | FreezeRotationZ,
    FreezeAll = FreezePosition | FreezeRotation,
};

constexpr RigidbodyConstraints operator|(RigidbodyConstraints a, RigidbodyConstraints b)
{
    return static_cast<RigidbodyConstraints>(static_cast<uint32_t>(a) | static_cast<uint32_t>(b));
}
constexpr RigidbodyConstraints operator&(RigidbodyConstraints a, RigidbodyConstraints b)
{
    return static_cast<RigidbodyConstraints>(static_cast<uint32_t>(a) & static_cast<uint32_t>(b));
}
constexpr RigidbodyConstraints operator~(RigidbodyConstraints a)
{
    return static_cast<RigidbodyConstraints>(~static_cast<uint32_t>(a) &
                                             static_cast<uint32_t>(RigidbodyConstraints::FreezeAll));
}
// True when every flag of `flags` is set in `set`.
constexpr bool HasConstraints(RigidbodyConstraints set, RigidbodyConstraints flags)
{
    return (set & flags) == flags;
}

struct BodyProxy;

class Rigidbody : public Component {
public:
    ~Rigidbody() override;

    float Mass() const { return _mass; }
    void SetMass(float mass);
    // Linear damping per second: each step the velocity is divided by (1 + drag * step).
    float Drag() const { return _drag; }
    void SetDrag(float drag);
    float AngularDrag() const { return _angularDrag; }
    void SetAngularDrag(float drag);
    bool UseGravity() const { return _useGravity; }
    void SetUseGravity(bool use);
    // A kinematic body is moved only by its transform or MovePosition/MoveRotation, never by forces.
    bool IsKinematic() const { return _isKinematic; }
    void SetIsKinematic(bool kinematic);
    RigidbodyConstraints Constraints() const { return _constraints; }
    void SetConstraints(RigidbodyConstraints constraints);

    // World-space velocity (units per second) and angular velocity (radians per second) as of
    // the last step, or as last set.
    Vector3 Velocity() const { return _velocity; }
    void SetVelocity(Vector3 velocity);
    Vector3 AngularVelocity() const { return _angularVelocity; }
    void SetAngularVelocity(Vector3 angularVelocity);

    Vector3 Position() const;
    Quaternion Rotation() const;
    // The body is moved there at the next step (a kinematic body sweeps there, pushing others).
    void MovePosition(Vector3 position);
    void MoveRotation(Quaternion rotation);

    // Forces and torques in world axes, gathered until the next step.
    void AddForce(Vector3 force, ForceMode mode = ForceMode::Force);
    // A force at a world point also turns the body about its centre (the object's origin).
    void AddForceAtPosition(Vector3 force, Vector3 position, ForceMode mode = ForceMode::Force);
    void AddTorque(Vector3 torque, ForceMode mode = ForceMode::Force);
    // Torque given in the body's own axes.
    void AddRelativeTorque(Vector3 torque, ForceMode mode = ForceMode::Force);

    bool IsSleeping() const { return _sleeping; }
    void WakeUp();

    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

private:
    friend class PhysicsWorld;
    void SettingsChanged() { ++_settingsRevision; }

    float _mass = 1;
    float _drag = 0;
    float _angularDrag = 0.05f;
    bool _useGravity = true;
    bool _isKinematic = false;
    RigidbodyConstraints _constraints = RigidbodyConstraints::None;
    uint32_t _settingsRevision = 0;

    Vector3 _velocity;
    Vector3 _angularVelocity;
    bool _velocitySet = false;
    bool _angularVelocitySet = false;
    bool _sleeping = false;
    // WakeUp was called since the last step.
    bool _wakeRequested = false;

    // Gathered until the next step, world axes.
    Vector3 _force;
    Vector3 _torque;
    Vector3 _impulse;
    Vector3 _torqueImpulse;
    Vector3 _velocityChange;
    Vector3 _angularVelocityChange;
    Vector3 _angularAcceleration;
    bool _hasMovePosition = false;
    bool _hasMoveRotation = false;
    Vector3 _movePosition;
    Quaternion _moveRotation;

    BodyProxy* _proxy = nullptr;
};

} // namespace engine
