/*
 * Mirrors enabled Colliders and Rigidbodies into a Bullet world and copies the results back.
 * Register only adds a proxy; its Bullet objects are made by Impl::Sync, which runs at the start
 * of a step and before a ray is cast. Sync takes colliders first and bodies second, because a
 * changed collider marks its owner's compound dirty and the body then rebuilds it. After that, a
 * step hands over gravity and the queued Rigidbody commands, runs Bullet, and writes poses and
 * velocities to the components. Version and revision numbers let unchanged objects be skipped.
 */
#include "engine/physics/PhysicsWorld.h"

#include <algorithm>
#include <btBulletDynamicsCommon.h>
#include <cmath>
#include <limits>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/physics/ColliderGeometry.h"
#include "engine/physics/Physics.h"
#include "engine/physics/RayShapes.h"
#include "engine/physics/Rigidbody.h"

namespace engine {

namespace {
// What a Bullet collision object stands for: its user index says which proxy its user pointer is.
constexpr int kColliderTag = 1;
constexpr int kBodyTag = 2;
// Starting value of poseVersion, the largest uint64_t, so the first comparison with a transform's
// version reads as changed.
constexpr uint64_t kNever = std::numeric_limits<uint64_t>::max();
// Given to bodies and static colliders alike. Bullet multiplies the friction of the two touching
// objects by default, so a contact gets 0.6 * 0.6 = 0.36.
constexpr float kFriction = 0.6f;
// Bullet's own thresholds (0.8 m/s) would put slowly sliding boxes to sleep.
constexpr float kSleepLinear = 0.1f;
constexpr float kSleepAngular = 0.1f;
// Bodies near a static collider that moved are woken within this margin of its bounds.
constexpr float kWakeMargin = 0.05f;
// An unbounded ray is cut at the far side of everything in the world; a bounded one this long
// needs no such look.
constexpr float kShortRay = 1000.0f;

btVector3 Bt(Vector3 v)
{
    return {v.x, v.y, v.z};
}
btQuaternion Bt(Quaternion q)
{
    return {q.x, q.y, q.z, q.w};
}
Vector3 FromBt(const btVector3& v)
{
    return {v.x(), v.y(), v.z()};
}
Quaternion FromBt(const btQuaternion& q)
{
    // Normalized because Bullet's rotation can drift slightly from unit length through rounding.
    return Quaternion{q.x(), q.y(), q.z(), q.w()}.Normalized();
}
bool IsZero(Vector3 v)
{
    return v.x == 0 && v.y == 0 && v.z == 0;
}

// Bullet's damping keeps (1 - d)^dt of the velocity per step; the engine's drag divides it by
// (1 + drag * dt). This is the d for which both agree at the fixed step.
float DampingFromDrag(float drag)
{
    // The fallback avoids a division by zero below. With drag 1 and dt 0.02, keep is (1 /
    // 1.02)^50, about 0.37, so the damping is about 0.63; over one step Bullet then keeps
    // 0.37^0.02, about 1 / 1.02.
    float dt = Time::fixedDeltaTime > 0 ? Time::fixedDeltaTime : 0.02f;
    if (drag <= 0) {
        return 0;
    }
    float keep = std::pow(1.0f / (1.0f + drag * dt), 1.0f / dt);
    return std::clamp(1.0f - keep, 0.0f, 1.0f);
}

bool InMask(const Collider* c, int layerMask)
{
    int layer = c->gameObject->layer;
    // The range check comes first because shifting by a negative count or by 32 and more is
    // undefined. A mask of 5 (binary 101) accepts layers 0 and 2.
    return layer >= 0 && layer < 32 && ((static_cast<unsigned>(layerMask) >> layer) & 1u);
}
} // namespace

struct BodyProxy;

// The simulation side of one enabled collider.
struct ColliderProxy {
    Collider* collider = nullptr;
    size_t index = 0; // in Impl::colliders
    // Not owned. Also set for a trigger below a body, though that trigger is not a member, so that
    // a raycast can report its rigidbody. Unregistering the body sets it to null.
    BodyProxy* owner = nullptr;
    // Static and trigger colliders have their own collision object; the others are a child
    // shape of their owner's compound.
    bool standalone = false;
    // True while the proxy is listed in owner->members. A proxy has either this or its own object,
    // not both.
    bool isMember = false;
    bool trigger = false;
    // Asks the next SyncCollider to search for the owning body again.
    bool needsResolve = true;
    // Makes the next sync take over the pose even when the version numbers match.
    bool forcePose = true;
    std::unique_ptr<btCollisionShape> shape;
    std::unique_ptr<btCollisionObject> object;
    // The value -1 stands for "no shape yet": real extents are positive, so the first UpdateShape
    // sees a difference.
    Vector3 dims{-1, -1, -1}; // half extents of a box, radius of a sphere (x)
    uint64_t poseVersion = kNever;
    uint32_t revision = 0;
    int layer = 0;
    // Centre pose in the owner's unscaled frame (members only).
    Vector3 localPos;
    Quaternion localRot;
};

// The simulation side of one enabled Rigidbody.
struct BodyProxy {
    Rigidbody* rb = nullptr;
    size_t index = 0; // in Impl::bodies
    std::unique_ptr<btRigidBody> body;
    std::unique_ptr<btCompoundShape> compound;
    std::vector<ColliderProxy*> members; // in the compound's child order once rebuilt
    bool compoundDirty = true;
    bool inWorld = false;
    bool kinematic = false;
    bool moved = false; // a move was applied to a kinematic body this step
    // Version of the transform that the body last agreed with; a different one means something
    // else wrote the transform.
    uint64_t poseVersion = kNever;
    uint32_t settingsRevision = 0;
    int layer = 0;
    // The pose last exchanged with the transform, in either direction. WritePose compares against
    // it to leave an unmoved object alone.
    btTransform written = btTransform::getIdentity();
};

namespace {
// A compound body answers with the layer of the Rigidbody's object, whatever layers its member
// colliders are on. Raycasts differ: they test each collider's own layer.
int LayerOf(const btCollisionObject* obj)
{
    if (obj->getUserIndex() == kColliderTag) {
        return static_cast<const ColliderProxy*>(obj->getUserPointer())->layer;
    }
    if (obj->getUserIndex() == kBodyTag) {
        return static_cast<const BodyProxy*>(obj->getUserPointer())->layer;
    }
    return 0;
}

// Keeps Bullet's group/mask test (no static-static pairs, triggers pair with nothing) and adds
// the layer collision matrix.
struct LayerFilter : btOverlapFilterCallback {
    bool needBroadphaseCollision(btBroadphaseProxy* p0, btBroadphaseProxy* p1) const override
    {
        bool groups = (p0->m_collisionFilterGroup & p1->m_collisionFilterMask) &&
                      (p1->m_collisionFilterGroup & p0->m_collisionFilterMask);
        if (!groups) {
            return false;
        }
        auto* a = static_cast<const btCollisionObject*>(p0->m_clientObject);
        auto* b = static_cast<const btCollisionObject*>(p1->m_clientObject);
        // Bullet asks this when a pair forms, not on each step. Pairs that already exist keep the
        // old answer until their objects are removed and added again, which is what Readd does.
        return !Physics::GetIgnoreLayerCollision(LayerOf(a), LayerOf(b));
    }
};

struct WakeBodies : btBroadphaseAabbCallback {
    bool process(const btBroadphaseProxy* proxy) override
    {
        auto* obj = static_cast<btCollisionObject*>(proxy->m_clientObject);
        // upcast gives null for plain collision objects, that is static colliders and triggers.
        // Only dynamic bodies can be asleep and need waking.
        if (btRigidBody* body = btRigidBody::upcast(obj); body && !body->isStaticOrKinematicObject()) {
            body->activate(true);
        }
        return true;
    }
};

// Bullet's broadphase walks the ray; every collider whose bounds it meets is tested exactly
// here (the shapes are only boxes and spheres), so Bullet's approximate ray-versus-convex test
// is never used.
struct NearestHit : btCollisionWorld::RayResultCallback {
    Ray ray;
    float length;
    int mask;
    // Mutable because Bullet calls needsCollision through a const interface, and the result is
    // gathered there.
    mutable ColliderProxy* best = nullptr;
    mutable RayShapeHit hit;

    NearestHit(const Ray& ray_, float length_, int mask_) : ray(ray_), length(length_), mask(mask_) {}

    bool needsCollision(btBroadphaseProxy* proxy) const override
    {
        auto* obj = static_cast<const btCollisionObject*>(proxy->m_clientObject);
        const btTransform& pose = obj->getWorldTransform();
        if (obj->getUserIndex() == kColliderTag) {
            Test(static_cast<ColliderProxy*>(obj->getUserPointer()), FromBt(pose.getOrigin()),
                 FromBt(pose.getRotation()));
        } else if (obj->getUserIndex() == kBodyTag) {
            Vector3 origin = FromBt(pose.getOrigin());
            Quaternion rotation = FromBt(pose.getRotation());
            // Members have no collision object of their own, so their world pose is the body's
            // pose combined with the pose stored by SyncMember.
            for (ColliderProxy* m : static_cast<const BodyProxy*>(obj->getUserPointer())->members) {
                Test(m, origin + rotation * m->localPos, rotation * m->localRot);
            }
        }
        // False tells Bullet to skip its own shape test. As no hit is handed to Bullet, it does
        // not shorten the ray either, and a nearer collider found later is still visited.
        return false;
    }

    btScalar addSingleResult(btCollisionWorld::LocalRayResult&, bool) override { return m_closestHitFraction; }

    void Test(ColliderProxy* c, Vector3 centre, Quaternion rotation) const
    {
        if (!InMask(c->collider, mask)) {
            return;
        }
        RayShapeHit h;
        bool found = c->collider->Shape() == ColliderShape::Box ? RayBox(ray, centre, rotation, c->dims, h)
                                                                : RaySphere(ray, centre, c->dims.x, h);
        // The strict comparison means that of two hits at the same distance, the first one found
        // wins. The length is checked here because the shape tests are not given it.
        if (found && h.distance <= length && (!best || h.distance < hit.distance)) {
            best = c;
            hit = h;
        }
    }
};

std::unique_ptr<btCollisionShape> MakeShape(ColliderShape kind, Vector3 dims)
{
    if (kind == ColliderShape::Box) {
        // btBoxShape takes half extents, which is what dims holds. For half extents 0.5, 0.05 and
        // 0.5 the margin becomes min(0.04, 0.2 * 0.05) = 0.01.
        auto box = std::make_unique<btBoxShape>(Bt(dims));
        // The margin lies inside the box; a thin box needs a thinner one.
        box->setMargin(std::min(0.04f, 0.2f * std::min({dims.x, dims.y, dims.z})));
        return box;
    }
    return std::make_unique<btSphereShape>(dims.x);
}

// Leaves out the scale, which is already part of the shapes through ShapeExtents.
btTransform WorldPose(const Transform* t)
{
    return btTransform(Bt(t->Rotation()), Bt(t->Position()));
}
// Bullet's pools hold 4096 contact manifolds and pair algorithms (3.6 MiB, all of it written
// when made); a played board has about ten at once, and any beyond the pool come from the heap.
btDefaultCollisionConstructionInfo PoolSizes()
{
    btDefaultCollisionConstructionInfo info;
    info.m_defaultMaxPersistentManifoldPoolSize = 256;
    info.m_defaultMaxCollisionAlgorithmPoolSize = 256;
    return info;
}
} // namespace

// The order of the members matters: world is built from the four objects above it and is destroyed
// before them. The proxies are declared after world and so are freed earlier, which is why the
// destructor must first take their objects out of it.
struct PhysicsWorld::Impl {
    btDefaultCollisionConfiguration config{PoolSizes()};
    btCollisionDispatcher dispatcher{&config};
    btDbvtBroadphase broadphase;
    btSequentialImpulseConstraintSolver solver;
    btDiscreteDynamicsWorld world{&dispatcher, &broadphase, &solver, &config};
    LayerFilter filter;
    btEmptyShape emptyShape;
    std::vector<std::unique_ptr<ColliderProxy>> colliders;
    std::vector<std::unique_ptr<BodyProxy>> bodies;
    // Shapes replaced since the last sync; a compound may still point at them until rebuilt.
    std::vector<std::unique_ptr<btCollisionShape>> retired;
    // Set when a body is registered or unregistered, since any collider may then belong to a
    // different body.
    bool topologyDirty = false;
    // Set by LayerMatrixChanged and handled at the end of the next Sync.
    bool matrixDirty = false;
    // The value last handed to Bullet, compared with Physics::gravity to notice a change.
    Vector3 gravity;
    std::vector<ShapePart> inertiaParts;

    Impl()
    {
        world.getPairCache()->setOverlapFilterCallback(&filter);
        // Static colliders get their bounds updated when they move, not every step.
        world.setForceUpdateAllAabbs(false);
        gravity = Physics::gravity;
        world.setGravity(Bt(gravity));
    }

    ~Impl()
    {
        // At program exit this may go before the objects do; they must not call back then.
        for (auto& b : bodies) {
            b->rb->_proxy = nullptr;
            if (b->inWorld) {
                // Bullet keeps raw pointers to its objects, and the world's destructor still walks
                // them, so they have to leave before the proxies are freed.
                world.removeRigidBody(b->body.get());
            }
        }
        for (auto& c : colliders) {
            c->collider->_proxy = nullptr;
            if (c->object) {
                world.removeCollisionObject(c->object.get());
            }
        }
    }

    void Wake(btVector3 mn, btVector3 mx)
    {
        btVector3 margin(kWakeMargin, kWakeMargin, kWakeMargin);
        WakeBodies cb;
        broadphase.aabbTest(mn - margin, mx + margin, cb);
    }

    void WakeAround(btCollisionObject* obj)
    {
        // The handle is null while the object is not in the world, and then there are no bounds to
        // search around.
        if (btBroadphaseProxy* p = obj->getBroadphaseHandle()) {
            Wake(p->m_aabbMin, p->m_aabbMax);
        }
    }

    void CleanPairs(btCollisionObject* obj)
    {
        if (btBroadphaseProxy* p = obj->getBroadphaseHandle()) {
            // Drops the contacts and pair algorithms made for the object's old shape. Bullet picks
            // an algorithm by shape type, so reusing one after a shape swap would work on the
            // wrong shape.
            broadphase.getOverlappingPairCache()->cleanProxyFromPairs(p, &dispatcher);
        }
    }

    // Replaces the shape when its dimensions changed; the old one lives on until the sync ends.
    bool UpdateShape(ColliderProxy& c, Vector3 dims)
    {
        // Returns true when a new shape was made; the caller then has to hand it to the collision
        // object or mark the compound dirty.
        if (c.shape && dims == c.dims) {
            return false;
        }
        if (c.shape) {
            retired.push_back(std::move(c.shape));
        }
        c.shape = MakeShape(c.collider->Shape(), dims);
        c.dims = dims;
        return true;
    }

    static BodyProxy* FindOwner(const Collider* c)
    {
        // Walks from the collider's own object up through its parents, so the nearest body wins. A
        // Rigidbody without a proxy, meaning one that is not registered, is passed over.
        for (Transform* t = c->transform; t; t = t->Parent()) {
            for (auto& comp : t->gameObject->Components()) {
                if (auto* rb = dynamic_cast<Rigidbody*>(comp.get()); rb && rb->_proxy) {
                    return rb->_proxy;
                }
            }
        }
        return nullptr;
    }

    void AddStandalone(ColliderProxy& c)
    {
        // A pair needs both sides' masks to agree, so a mask of 0 keeps a trigger from pairing
        // with anything. It still sits in the broadphase, where rays find it.
        if (c.trigger) {
            world.addCollisionObject(c.object.get(), btBroadphaseProxy::SensorTrigger, 0);
        } else {
            world.addCollisionObject(c.object.get(), btBroadphaseProxy::StaticFilter,
                                     btBroadphaseProxy::AllFilter ^ btBroadphaseProxy::StaticFilter);
        }
        // Asleep, so the per-step bounds update skips it; dynamic bodies still collide with it.
        c.object->forceActivationState(ISLAND_SLEEPING);
    }

    // Takes a collider out of whatever it is part of and leaves it without object, shape or
    // membership. The owner field is left as it was; callers set the new one.
    void Detach(ColliderProxy& c)
    {
        if (c.object) {
            if (!c.trigger) {
                // Must come before the removal, which also discards the bounds used for the
                // search. Without it, a sleeping body would hang in the air after its floor is
                // gone.
                WakeAround(c.object.get());
            }
            world.removeCollisionObject(c.object.get());
            c.object.reset();
        }
        if (c.isMember && c.owner) {
            auto& m = c.owner->members;
            m.erase(std::remove(m.begin(), m.end(), &c), m.end());
            c.owner->compoundDirty = true;
        }
        c.isMember = false;
        if (c.shape) {
            // Kept until the sync ends instead of being freed, because the owner's compound may
            // still point at it.
            retired.push_back(std::move(c.shape));
        }
        c.dims = {-1, -1, -1};
    }

    void SyncCollider(ColliderProxy& c)
    {
        Collider* col = c.collider;
        bool trigger = col->IsTrigger();
        Vector3 localPos;
        Quaternion localRot;
        bool attached = c.object || c.isMember;
        if (!attached || trigger != c.trigger) {
            // A new collider has neither object nor membership, and a changed trigger flag
            // switches between the two forms. Both need the owner looked up.
            c.needsResolve = true;
        }
        uint64_t version = col->transform->Version();
        // Applies to members only; SyncStandalone has its own early exit, which also looks at the
        // layer.
        if (c.isMember && !c.needsResolve && !c.forcePose && version == c.poseVersion && col->_revision == c.revision) {
            // Neither the collider nor anything above it moved since it was last looked at.
            return;
        }
        // The call does two jobs: it fills the local pose used by SyncMember, and it fails when
        // the collider was moved out from below its body, which then needs a new search.
        if (!c.needsResolve && c.isMember && !PoseInBody(col, c.owner->rb->transform, localPos, localRot)) {
            c.needsResolve = true;
        }
        if (c.needsResolve) {
            ResolveOwner(c, attached, trigger, localPos, localRot);
        }
        if (c.isMember) {
            SyncMember(c, localPos, localRot, version);
        } else {
            SyncStandalone(c, version);
        }
    }

    // Finds the body the collider belongs to now, and moves it into that body's compound shape,
    // or out on its own (no body, or a trigger).
    void ResolveOwner(ColliderProxy& c, bool attached, bool trigger, Vector3& localPos, Quaternion& localRot)
    {
        Collider* col = c.collider;
        c.needsResolve = false;
        BodyProxy* owner = FindOwner(col);
        bool standalone = !owner || trigger;
        // When the search finds the same situation as before, nothing is detached and the existing
        // object or membership stays in use.
        if (!attached || owner != c.owner || standalone != c.standalone || trigger != c.trigger) {
            // Has to run before the fields below are overwritten, because Detach reads the old
            // owner and trigger flag.
            Detach(c);
            c.owner = owner;
            c.standalone = standalone;
            c.trigger = trigger;
            c.forcePose = true;
            if (!standalone) {
                owner->members.push_back(&c);
                owner->compoundDirty = true;
                c.isMember = true;
            }
        }
        if (c.isMember) {
            // Computed again for the owner just found; a pose worked out earlier may be missing or
            // relative to another body.
            PoseInBody(col, owner->rb->transform, localPos, localRot);
        }
    }

    // A part of a body's compound shape: its shape and its pose in the body.
    void SyncMember(ColliderProxy& c, Vector3 localPos, Quaternion localRot, uint64_t version)
    {
        Collider* col = c.collider;
        Vector3 dims = ShapeExtents(col, col->transform->LossyScale());
        bool changed = UpdateShape(c, dims);
        // Moving the whole body changes the version but not the pose within it, so no rebuild
        // follows. A real change just sets the flag, and SyncBody rebuilds later in the same Sync.
        if (changed || c.forcePose || localPos != c.localPos || localRot != c.localRot) {
            c.localPos = localPos;
            c.localRot = localRot;
            c.owner->compoundDirty = true;
        }
        c.forcePose = false;
        c.poseVersion = version;
        c.revision = col->_revision;
    }

    // A collider without a body (or a trigger): a static collision object of its own.
    void SyncStandalone(ColliderProxy& c, uint64_t version)
    {
        Collider* col = c.collider;
        int layer = col->gameObject->layer;
        // A scene of resting static colliders ends here, without touching Bullet.
        if (c.object && !c.forcePose && version == c.poseVersion && col->_revision == c.revision && layer == c.layer) {
            return;
        }
        Vector3 dims = ShapeExtents(col, col->transform->LossyScale());
        btTransform pose(Bt(col->transform->Rotation()), Bt(col->transform->TransformPoint(col->Center())));
        if (!c.object) {
            // The object is new, so the result is not needed: the call is made to fill c.shape
            // before the object points at it.
            UpdateShape(c, dims);
            c.object = std::make_unique<btCollisionObject>();
            c.object->setCollisionShape(c.shape.get());
            int flags = btCollisionObject::CF_STATIC_OBJECT;
            if (c.trigger) {
                flags |= btCollisionObject::CF_NO_CONTACT_RESPONSE;
            }
            c.object->setCollisionFlags(flags);
            // The tag, the pointer and the layer must be set before AddStandalone, because adding
            // the object can already run LayerFilter, which reads them through LayerOf.
            c.object->setUserIndex(kColliderTag);
            c.object->setUserPointer(&c);
            c.object->setFriction(kFriction);
            c.object->setWorldTransform(pose);
            c.layer = layer;
            AddStandalone(c);
        } else {
            // Bodies are woken around the old bounds here and around the new ones at the end:
            // those that lost their support must fall, and those the collider moved into must
            // react.
            if (!c.trigger) {
                WakeAround(c.object.get());
            }
            if (UpdateShape(c, dims)) {
                c.object->setCollisionShape(c.shape.get());
                CleanPairs(c.object.get());
            }
            c.object->setWorldTransform(pose);
            // The world skips the bounds of sleeping objects, and static colliders are kept
            // asleep, so a move has to refresh them explicitly.
            world.updateSingleAabb(c.object.get());
            if (layer != c.layer) {
                c.layer = layer;
                // Adding the object again makes Bullet filter its pairs by the new layer.
                world.removeCollisionObject(c.object.get());
                AddStandalone(c);
            }
        }
        if (!c.trigger) {
            WakeAround(c.object.get());
        }
        c.poseVersion = version;
        c.revision = col->_revision;
        c.forcePose = false;
    }

    btVector3 Inertia(const BodyProxy& b, float mass)
    {
        // A dragged body's mass is set again every step: the parts' list is kept.
        std::vector<ShapePart>& parts = inertiaParts;
        parts.clear();
        for (const ColliderProxy* m : b.members) {
            parts.push_back({m->collider->Shape(), m->dims, m->localPos, m->localRot});
        }
        return Bt(BodyInertia(parts, mass));
    }

    void UpdateMass(BodyProxy& b)
    {
        btRigidBody* body = b.body.get();
        if (b.kinematic) {
            // Mass 0 gives an infinitely heavy body in Bullet, so contacts cannot push a kinematic
            // one.
            body->setMassProps(0, btVector3(0, 0, 0));
        } else {
            body->setMassProps(b.rb->_mass, Inertia(b, b.rb->_mass));
        }
        // A zero mass marks a body static; a kinematic one is not.
        int flags = body->getCollisionFlags() & ~btCollisionObject::CF_STATIC_OBJECT;
        body->setCollisionFlags(flags);
        // The world-space tensor is derived from the local inertia just set, so it has to be
        // refreshed with it.
        body->updateInertiaTensor();
    }

    void AddBody(BodyProxy& b)
    {
        // Kinematic bodies share the group of static colliders, so they pair with dynamic bodies
        // but not with static colliders or each other.
        if (b.kinematic) {
            world.addRigidBody(b.body.get(), btBroadphaseProxy::StaticFilter,
                               btBroadphaseProxy::AllFilter ^ btBroadphaseProxy::StaticFilter);
        } else {
            world.addRigidBody(b.body.get(), btBroadphaseProxy::DefaultFilter, btBroadphaseProxy::AllFilter);
            // Its contacts are filtered anew; asleep it would keep resting on what it now ignores.
            b.body->activate(true);
        }
        b.inWorld = true;
    }

    void CreateBody(BodyProxy& b)
    {
        b.compound = std::make_unique<btCompoundShape>();
        // Mass, shape and inertia are fillers: SyncBody calls RebuildCompound and ApplySettings
        // right after creation, and they set the real ones. There is no motion state, so poses are
        // read straight from the body.
        btRigidBody::btRigidBodyConstructionInfo info(1, nullptr, &emptyShape, btVector3(1, 1, 1));
        info.m_friction = kFriction;
        info.m_linearSleepingThreshold = kSleepLinear;
        info.m_angularSleepingThreshold = kSleepAngular;
        b.body = std::make_unique<btRigidBody>(info);
        b.body->setUserIndex(kBodyTag);
        b.body->setUserPointer(&b);
        b.written = WorldPose(b.rb->transform);
        b.body->setWorldTransform(b.written);
        // Bullet derives a kinematic body's velocity from the difference between these two
        // transforms. Starting them equal avoids a false sweep from the origin on the first step.
        b.body->setInterpolationWorldTransform(b.written);
        b.poseVersion = b.rb->transform->Version();
        b.layer = b.rb->gameObject->layer;
        b.kinematic = b.rb->_isKinematic;
        b.compoundDirty = true;
    }

    void RebuildCompound(BodyProxy& b)
    {
        btCompoundShape* comp = b.compound.get();
        // Removal puts the last child into the gap, so going backwards skips none.
        for (int i = comp->getNumChildShapes() - 1; i >= 0; --i) {
            comp->removeChildShapeByIndex(i);
        }
        for (ColliderProxy* m : b.members) {
            comp->addChildShape(btTransform(Bt(m->localRot), Bt(m->localPos)), m->shape.get());
        }
        btCollisionShape* shape = comp;
        if (b.members.empty()) {
            shape = &emptyShape;
        } else if (b.members.size() == 1 && IsZero(b.members[0]->localPos) &&
                   b.members[0]->localRot == Quaternion::Identity()) {
            // The usual crate: one centred collider on the body's own object needs no compound.
            shape = b.members[0]->shape.get();
        }
        // Points the body away from any retired shape before Sync frees it.
        b.body->setCollisionShape(shape);
        if (b.inWorld) {
            CleanPairs(b.body.get());
            world.updateSingleAabb(b.body.get());
            b.body->activate(true);
        }
        // Inertia depends on the parts, so it has to follow a change of members even when the mass
        // stays the same.
        UpdateMass(b);
        b.compoundDirty = false;
    }

    void ApplySettings(BodyProxy& b)
    {
        Rigidbody* rb = b.rb;
        btRigidBody* body = b.body.get();
        bool kinematic = rb->_isKinematic;
        // Group and mask are given when a body is added, so switching between kinematic and
        // dynamic needs a removal and a new add.
        bool readd = !b.inWorld || kinematic != b.kinematic;
        if (b.inWorld && readd) {
            world.removeRigidBody(body);
            b.inWorld = false;
        }
        b.kinematic = kinematic;
        int flags = body->getCollisionFlags() & ~btCollisionObject::CF_KINEMATIC_OBJECT;
        body->setCollisionFlags(kinematic ? flags | btCollisionObject::CF_KINEMATIC_OBJECT : flags);
        UpdateMass(b);

        auto c = rb->_constraints;
        using C = RigidbodyConstraints;
        btVector3 lin(HasConstraints(c, C::FreezePositionX) ? 0 : 1, HasConstraints(c, C::FreezePositionY) ? 0 : 1,
                      HasConstraints(c, C::FreezePositionZ) ? 0 : 1);
        btVector3 ang(HasConstraints(c, C::FreezeRotationX) ? 0 : 1, HasConstraints(c, C::FreezeRotationY) ? 0 : 1,
                      HasConstraints(c, C::FreezeRotationZ) ? 0 : 1);
        body->setLinearFactor(lin);
        body->setAngularFactor(ang);
        // The factors limit later changes, so speed the body already has along a newly frozen axis
        // is removed here. With Y frozen, (3, 2, 0) becomes (3, 0, 0).
        body->setLinearVelocity(body->getLinearVelocity() * lin);
        body->setAngularVelocity(body->getAngularVelocity() * ang);
        body->setDamping(DampingFromDrag(rb->_drag), DampingFromDrag(rb->_angularDrag));

        if (readd) {
            AddBody(b);
        }
        // Set after AddBody, because adding a dynamic body without the flag gives it the world's
        // gravity again.
        bool gravityOn = rb->_useGravity && !kinematic;
        int bodyFlags = body->getFlags();
        body->setFlags(gravityOn ? bodyFlags & ~BT_DISABLE_WORLD_GRAVITY : bodyFlags | BT_DISABLE_WORLD_GRAVITY);
        body->setGravity(gravityOn ? world.getGravity() : btVector3(0, 0, 0));
        if (kinematic) {
            // Bullet updates the derived velocity of a kinematic body only while it is not asleep,
            // so it is kept awake for good.
            body->forceActivationState(DISABLE_DEACTIVATION);
        } else {
            // activate() cannot leave DISABLE_DEACTIVATION, so a body that was kinematic must be
            // forced out of it or it would not sleep again.
            if (body->getActivationState() == DISABLE_DEACTIVATION) {
                body->forceActivationState(ACTIVE_TAG);
            }
            body->activate(true);
        }
    }

    // The order matters for a new body: it gets its shape and mass first, and then ApplySettings
    // puts it into the world.
    void SyncBody(BodyProxy& b)
    {
        Rigidbody* rb = b.rb;
        bool fresh = !b.body;
        if (fresh) {
            CreateBody(b);
        }
        if (b.compoundDirty) {
            RebuildCompound(b);
        }
        if (fresh || rb->_settingsRevision != b.settingsRevision) {
            ApplySettings(b);
            b.settingsRevision = rb->_settingsRevision;
        }
        int layer = rb->gameObject->layer;
        // Not taken for a new body, whose layer CreateBody has just stored.
        if (layer != b.layer) {
            b.layer = layer;
            world.removeRigidBody(b.body.get());
            AddBody(b);
        }
        uint64_t version = rb->transform->Version();
        if (version != b.poseVersion) {
            // Game code wrote the transform: a kinematic body sweeps there, a dynamic one jumps.
            btTransform pose = WorldPose(rb->transform);
            b.body->setWorldTransform(pose);
            // For a kinematic body the interpolation transform stays behind on purpose: a move of
            // 0.1 with a step of 0.02 gives it a velocity of 5, which pushes what it meets. A
            // dynamic body jumps and keeps the velocity it had.
            if (!b.kinematic) {
                b.body->setInterpolationWorldTransform(pose);
                b.body->activate(true);
            }
            world.updateSingleAabb(b.body.get());
            b.poseVersion = version;
            b.written = pose;
        }
    }

    // Removing an object deletes its pairs, and adding it forms them again through LayerFilter, so
    // a changed layer matrix takes effect on objects already touching.
    void Readd()
    {
        for (auto& b : bodies) {
            if (b->inWorld) {
                world.removeRigidBody(b->body.get());
                AddBody(*b);
            }
        }
        for (auto& c : colliders) {
            if (c->object) {
                world.removeCollisionObject(c->object.get());
                AddStandalone(*c);
            }
        }
    }

    void Sync()
    {
        if (topologyDirty) {
            topologyDirty = false;
            for (auto& c : colliders) {
                c->needsResolve = true;
            }
        }
        for (auto& c : colliders) {
            SyncCollider(*c);
        }
        for (auto& b : bodies) {
            SyncBody(*b);
        }
        if (matrixDirty) {
            matrixDirty = false;
            Readd();
        }
        // Comes last: by now the dirty compounds are rebuilt and no longer point at these shapes.
        retired.clear();
    }

    void SyncGravity()
    {
        if (Physics::gravity == gravity) {
            return;
        }
        gravity = Physics::gravity;
        // Bullet hands the new gravity only to awake bodies.
        for (auto& b : bodies) {
            if (!b->kinematic) {
                b->body->activate(true);
            }
        }
        // Bullet passes over bodies flagged BT_DISABLE_WORLD_GRAVITY, so those that do not use
        // gravity stay unaffected.
        world.setGravity(Bt(gravity));
    }

    // Hands what game code queued on the Rigidbody since the last step to Bullet, then empties the
    // queue.
    void ApplyCommands(BodyProxy& b, float dt)
    {
        Rigidbody* rb = b.rb;
        btRigidBody* body = b.body.get();
        bool wake = false;
        if (rb->_hasMovePosition || rb->_hasMoveRotation) {
            // Starts from the current pose, so a move of just the position keeps the rotation, and
            // the other way round.
            btTransform t = body->getWorldTransform();
            if (rb->_hasMovePosition) {
                t.setOrigin(Bt(rb->_movePosition));
            }
            if (rb->_hasMoveRotation) {
                t.setRotation(Bt(rb->_moveRotation));
            }
            body->setWorldTransform(t);
            if (!b.kinematic) {
                body->setInterpolationWorldTransform(t);
            }
            world.updateSingleAabb(body);
            // Tells WriteBack that the simulation side moved the body, so a kinematic one has to
            // write its transform.
            b.moved = true;
            wake = true;
        }
        if (!b.kinematic) {
            btVector3 lin = body->getLinearFactor();
            btVector3 ang = body->getAngularFactor();
            // Set velocities go first and changes are added on top, so setting 0 and adding 5
            // upwards in the same step gives 5.
            if (rb->_velocitySet) {
                body->setLinearVelocity(Bt(rb->_velocity) * lin);
                wake = true;
            }
            if (rb->_angularVelocitySet) {
                body->setAngularVelocity(Bt(rb->_angularVelocity) * ang);
                wake = true;
            }
            // An acceleration acts for one step: 10 with dt 0.02 adds 0.2. Like the velocity
            // changes it bypasses the inertia, which Bullet applies to the torques further down.
            Vector3 dw = rb->_angularVelocityChange + rb->_angularAcceleration * dt;
            if (!IsZero(rb->_velocityChange)) {
                body->setLinearVelocity(body->getLinearVelocity() + Bt(rb->_velocityChange) * lin);
                wake = true;
            }
            if (!IsZero(dw)) {
                body->setAngularVelocity(body->getAngularVelocity() + Bt(dw) * ang);
                wake = true;
            }
            if (!IsZero(rb->_impulse)) {
                body->applyCentralImpulse(Bt(rb->_impulse));
                wake = true;
            }
            if (!IsZero(rb->_torqueImpulse)) {
                body->applyTorqueImpulse(Bt(rb->_torqueImpulse));
                wake = true;
            }
            // Acts during the coming step only, since Bullet clears forces when the step is done.
            if (!IsZero(rb->_force)) {
                body->applyCentralForce(Bt(rb->_force));
                wake = true;
            }
            if (!IsZero(rb->_torque)) {
                body->applyTorque(Bt(rb->_torque));
                wake = true;
            }
            if (rb->_wakeRequested) {
                wake = true;
            }
        }
        if (wake) {
            body->activate(true);
        }
        // Cleared for kinematic bodies too, although most of it was not applied, so forces do not
        // pile up and fire when the body turns dynamic.
        rb->_hasMovePosition = rb->_hasMoveRotation = false;
        rb->_velocitySet = rb->_angularVelocitySet = false;
        rb->_force = rb->_torque = rb->_impulse = rb->_torqueImpulse = Vector3::Zero();
        rb->_velocityChange = rb->_angularVelocityChange = rb->_angularAcceleration = Vector3::Zero();
        rb->_wakeRequested = false;
    }

    void WritePose(BodyProxy& b)
    {
        const btTransform& t = b.body->getWorldTransform();
        // An exact comparison is enough: a body that Bullet did not move still has the same bits.
        if (t == b.written) {
            return;
        }
        b.written = t;
        b.rb->transform->SetPositionAndRotation(FromBt(t.getOrigin()), FromBt(t.getRotation()));
    }

    void WriteBack()
    {
        for (auto& bp : bodies) {
            BodyProxy& b = *bp;
            Rigidbody* rb = b.rb;
            btRigidBody* body = b.body.get();
            if (b.kinematic) {
                // Without a move command the transform is the source of a kinematic body's pose,
                // and writing it back would be pointless.
                if (b.moved) {
                    WritePose(b);
                }
                // This is the velocity Bullet derived from the sweep, so game code can read how
                // fast a kinematic body moved.
                rb->_velocity = FromBt(body->getLinearVelocity());
                rb->_angularVelocity = FromBt(body->getAngularVelocity());
                rb->_sleeping = false;
            } else {
                bool active = body->isActive();
                rb->_sleeping = !active;
                rb->_velocity = FromBt(body->getLinearVelocity());
                rb->_angularVelocity = FromBt(body->getAngularVelocity());
                // A sleeping body has not moved, so its transform is left alone.
                if (active) {
                    WritePose(b);
                }
            }
            b.moved = false;
        }
        // After all writes: a body below another one saw its transform change with its parent's.
        for (auto& b : bodies) {
            // Without this, the next SyncBody would take the step's own writes for a move by game
            // code.
            b->poseVersion = b->rb->transform->Version();
        }
    }

    // Distance from the origin to the farthest corner of the broadphase bounds, plus 1 as slack.
    // From the middle of bounds reaching 10 each way it is the length of (10, 10, 10), about 17.3,
    // plus 1, so 18.3.
    float Reach(Vector3 origin) const
    {
        btVector3 mn, mx;
        broadphase.getBroadphaseAabb(mn, mx);
        btVector3 o = Bt(origin);
        btVector3 far((std::max)(std::fabs(o.x() - mn.x()), std::fabs(o.x() - mx.x())),
                      (std::max)(std::fabs(o.y() - mn.y()), std::fabs(o.y() - mx.y())),
                      (std::max)(std::fabs(o.z() - mn.z()), std::fabs(o.z() - mx.z())));
        return far.length() + 1;
    }
};

PhysicsWorld& PhysicsWorld::Get()
{
    static PhysicsWorld instance;
    return instance;
}

PhysicsWorld::PhysicsWorld() : _impl(std::make_unique<Impl>())
{
}

// Defined here because destroying the unique_ptr needs the complete Impl.
PhysicsWorld::~PhysicsWorld() = default;

void PhysicsWorld::Register(Collider* collider)
{
    if (collider->_proxy) {
        return;
    }
    World::Get().AddSystem(this);
    auto proxy = std::make_unique<ColliderProxy>();
    proxy->collider = collider;
    proxy->index = _impl->colliders.size();
    proxy->revision = collider->_revision;
    collider->_proxy = proxy.get();
    // Stored by pointer, so the proxy's address stays the same when the vector grows. Bullet's
    // user pointers and the members lists depend on that.
    _impl->colliders.push_back(std::move(proxy));
}

void PhysicsWorld::Unregister(Collider* collider)
{
    ColliderProxy* c = collider->_proxy;
    if (!c) {
        return;
    }
    Impl& w = *_impl;
    w.Detach(*c);
    collider->_proxy = nullptr;
    size_t i = c->index;
    // Fills the gap with the last proxy instead of shifting the rest. Removing index 1 of four
    // moves the one at index 3 to slot 1, and its index must be updated to match.
    std::swap(w.colliders[i], w.colliders.back());
    w.colliders[i]->index = i;
    w.colliders.pop_back();
    // With nothing registered, FixedStep and Raycast return before Sync, which would otherwise
    // free these shapes.
    if (w.colliders.empty() && w.bodies.empty()) {
        w.retired.clear();
    }
}

void PhysicsWorld::Register(Rigidbody* body)
{
    if (body->_proxy) {
        return;
    }
    World::Get().AddSystem(this);
    auto proxy = std::make_unique<BodyProxy>();
    proxy->rb = body;
    proxy->index = _impl->bodies.size();
    body->_proxy = proxy.get();
    _impl->bodies.push_back(std::move(proxy));
    _impl->topologyDirty = true;
}

void PhysicsWorld::Unregister(Rigidbody* body)
{
    BodyProxy* b = body->_proxy;
    if (!b) {
        return;
    }
    Impl& w = *_impl;
    // Goes through all colliders and not just the members, because triggers below the body hold an
    // owner pointer too and would be left dangling.
    for (auto& c : w.colliders) {
        if (c->owner != b) {
            continue;
        }
        if (c->isMember) {
            // Detach is not used here: the compound goes away with the body, so neither its member
            // list nor its dirty flag matters any more.
            c->isMember = false;
            if (c->shape) {
                w.retired.push_back(std::move(c->shape));
            }
            c->dims = {-1, -1, -1};
        }
        c->owner = nullptr;
        c->needsResolve = true;
    }
    if (b->inWorld) {
        // Done while the body still has its bounds, so that sleeping bodies resting on it wake and
        // fall.
        w.WakeAround(b->body.get());
        w.world.removeRigidBody(b->body.get());
    }
    // The body goes before the compound shape it may point at.
    b->body.reset();
    b->compound.reset();
    body->_proxy = nullptr;
    size_t i = b->index;
    std::swap(w.bodies[i], w.bodies.back());
    w.bodies[i]->index = i;
    w.bodies.pop_back();
    w.topologyDirty = true;
    if (w.colliders.empty() && w.bodies.empty()) {
        w.retired.clear();
    }
}

void PhysicsWorld::LayerMatrixChanged()
{
    // Only noted here; several changes between two syncs then cost a single Readd.
    _impl->matrixDirty = true;
}

void PhysicsWorld::FixedStep(float dt)
{
    Impl& w = *_impl;
    if (w.colliders.empty() && w.bodies.empty()) {
        return;
    }
    w.Sync();
    w.SyncGravity();
    for (auto& b : w.bodies) {
        w.ApplyCommands(*b, dt);
    }
    // One step of exactly dt: no sub-stepping, no interpolation.
    w.world.stepSimulation(dt, 0);
    // Bounds of moved bodies, so queries before the next step see where they are now.
    w.world.updateAabbs();
    // Runs after the step on the final poses, and also records the transform versions that the
    // next Sync compares with.
    w.WriteBack();
}

bool PhysicsWorld::Raycast(const Ray& ray, RaycastHit& hit, float maxDistance, int layerMask)
{
    Vector3 dir = ray.direction;
    float length = dir.Length();
    if (!std::isfinite(length) || length < 1e-12f || !std::isfinite(ray.origin.x) || !std::isfinite(ray.origin.y) ||
        !std::isfinite(ray.origin.z)) {
        Log::Error("Physics.Raycast: the ray's origin must be finite and its direction not zero");
        return false;
    }
    Impl& w = *_impl;
    // Written as a negated comparison so that NaN is refused along with zero and negative
    // distances.
    if (!(maxDistance > 0) || w.colliders.empty()) {
        return false;
    }
    dir = dir / length;
    // Picks up transforms, sizes and layers changed since the last step, so the ray sees the scene
    // as it is now.
    w.Sync();
    float distance = maxDistance;
    if (distance > kShortRay) {
        // An infinite distance cannot be turned into an end point for Bullet, so the ray stops
        // just past everything there is.
        distance = std::min(distance, w.Reach(ray.origin));
    }
    NearestHit cb(Ray{ray.origin, dir}, distance, layerMask);
    w.world.rayTest(Bt(ray.origin), Bt(ray.origin + dir * distance), cb);
    if (!cb.best) {
        return false;
    }
    hit.distance = cb.hit.distance;
    hit.point = ray.origin + dir * cb.hit.distance;
    hit.normal = cb.hit.normal.Normalized();
    hit.collider = cb.best->collider;
    // The owner is set for members and for triggers below a body alike; a static collider reports
    // null.
    hit.rigidbody = cb.best->owner ? cb.best->owner->rb : nullptr;
    hit.transform = hit.rigidbody ? hit.rigidbody->transform : hit.collider->transform;
    return true;
}

Rigidbody* PhysicsWorld::AttachedRigidbody(const Collider* collider)
{
    // Searches the hierarchy instead of reading the proxy's owner, so the answer is right even
    // before the next Sync and for a collider that is not registered.
    BodyProxy* b = Impl::FindOwner(collider);
    return b ? b->rb : nullptr;
}

int PhysicsWorld::ColliderCount() const
{
    return static_cast<int>(_impl->colliders.size());
}

int PhysicsWorld::BodyCount() const
{
    return static_cast<int>(_impl->bodies.size());
}

} // namespace engine
