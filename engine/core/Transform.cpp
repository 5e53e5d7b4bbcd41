#include "engine/core/Transform.h"

#include <algorithm>
#include <string_view>

#include "engine/core/GameObject.h"
#include "engine/core/World.h"

namespace engine {

namespace {
// One counter for all transforms, so a later change has a higher stamp than any earlier one,
// whichever transform it was on.
uint64_t transformClock = 0;
}

void Transform::Touch()
{
    _version = ++transformClock;
}

void Transform::SetLocalPosition(Vector3 p)
{
    _localPosition = p;
    Touch();
}

void Transform::SetLocalRotation(Quaternion q)
{
    _localRotation = q.Normalized();
    Touch();
}

void Transform::SetLocalScale(Vector3 s)
{
    _localScale = s;
    Touch();
}

// Scales, turns, then shifts at each level, innermost first: x = 1 under scale 2 and position 5,
// unturned, becomes 7.
Vector3 Transform::TransformPoint(Vector3 local) const
{
    Vector3 p = local;
    for (const Transform* t = this; t; t = t->_parent) {
        p = t->_localPosition + t->_localRotation * Vector3::Scale(t->_localScale, p);
    }
    return p;
}

// Undoes the outermost level first, hence the recursion; an axis scaled to 0 cannot be undone and
// gives 0.
Vector3 Transform::InverseTransformPoint(Vector3 world) const
{
    Vector3 p = _parent ? _parent->InverseTransformPoint(world) : world;
    p = _localRotation.Inverse() * (p - _localPosition);
    auto inv = [](float s) { return s == 0 ? 0.0f : 1.0f / s; };
    return {p.x * inv(_localScale.x), p.y * inv(_localScale.y), p.z * inv(_localScale.z)};
}

Vector3 Transform::Position() const
{
    return _parent ? _parent->TransformPoint(_localPosition) : _localPosition;
}

void Transform::SetPosition(Vector3 p)
{
    SetLocalPosition(_parent ? _parent->InverseTransformPoint(p) : p);
}

Quaternion Transform::Rotation() const
{
    Quaternion q = _localRotation;
    for (const Transform* t = _parent; t; t = t->_parent) {
        q = t->_localRotation * q;
    }
    return q;
}

void Transform::SetRotation(Quaternion q)
{
    SetLocalRotation(_parent ? _parent->Rotation().Inverse() * q : q);
}

void Transform::SetPositionAndRotation(Vector3 p, Quaternion q)
{
    SetPosition(p);
    SetRotation(q);
}

Vector3 Transform::LossyScale() const
{
    Vector3 s = _localScale;
    for (const Transform* t = _parent; t; t = t->_parent) {
        s = Vector3::Scale(s, t->_localScale);
    }
    return s;
}

void Transform::SetParent(Transform* parent, bool worldPositionStays)
{
    if (parent == _parent || parent == this || (parent && parent->IsChildOf(this))) {
        return;
    }
    Vector3 worldPos = Position();
    Quaternion worldRot = Rotation();
    Vector3 worldScale = LossyScale();
    const bool wasActive = gameObject && gameObject->ActiveInHierarchy();
    if (_parent) {
        auto& siblings = _parent->_children;
        siblings.erase(std::remove(siblings.begin(), siblings.end(), this), siblings.end());
    }
    _parent = parent;
    if (parent) {
        parent->_children.push_back(this);
        // A child takes the scene of its parent so it is unloaded (or kept) with it.
        gameObject->_scene = parent->gameObject->_scene;
    }
    if (gameObject) {
        gameObject->UpdateActiveInHierarchy();
    }
    if (worldPositionStays) {
        SetRotation(worldRot);
        Vector3 ps = parent ? parent->LossyScale() : Vector3::One();
        auto div = [](float a, float b) { return b == 0 ? a : a / b; };
        _localScale = {div(worldScale.x, ps.x), div(worldScale.y, ps.y), div(worldScale.z, ps.z)};
        SetPosition(worldPos);
    }
    Touch();
    // A move into or out of an inactive part of the tree wakes or disables the object's
    // components as switching the object itself would; callbacks see the new pose.
    if (gameObject && gameObject->ActiveInHierarchy() != wasActive) {
        World::Get().RefreshSubtree(gameObject);
    }
}

Transform* Transform::Find(const std::string& path) const
{
    // Animations look their targets up every frame: the path is walked in place, part by part
    // as they stand between slashes (a trailing slash ends the path, a doubled one is a part
    // with no name).
    const Transform* current = this;
    const std::string_view whole(path);
    size_t at = 0;
    while (at < whole.size()) {
        size_t end = std::min(whole.find('/', at), whole.size());
        std::string_view part = whole.substr(at, end - at);
        at = end + 1;
        const Transform* next = nullptr;
        for (Transform* c : current->_children) {
            if (c->gameObject->name == part) {
                next = c;
                break;
            }
        }
        if (!next) {
            return nullptr;
        }
        current = next;
    }
    return const_cast<Transform*>(current);
}

bool Transform::IsChildOf(const Transform* ancestor) const
{
    for (const Transform* t = this; t; t = t->_parent) {
        if (t == ancestor) {
            return true;
        }
    }
    return false;
}

} // namespace engine
