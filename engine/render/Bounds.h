#pragma once
// An axis-aligned box given by its centre and half-size: mesh and renderer bounds, culling.
#include "engine/core/Math.h"
#include "engine/render/Matrix4x4.h"

namespace engine {

struct Bounds {
    Vector3 center;
    Vector3 extents; // half the size on each axis

    constexpr Bounds() = default;
    constexpr Bounds(Vector3 center_, Vector3 size) : center(center_), extents(size * 0.5f) {}
    static Bounds FromMinMax(Vector3 min, Vector3 max);

    constexpr Vector3 Size() const { return extents * 2.0f; }
    constexpr Vector3 Min() const { return center - extents; }
    constexpr Vector3 Max() const { return center + extents; }
    constexpr bool operator==(const Bounds&) const = default;

    // Grows the box just enough to hold the point or the other box.
    void Encapsulate(Vector3 point);
    void Encapsulate(const Bounds& other);
    bool Contains(Vector3 point) const;
    bool Intersects(const Bounds& other) const;
    // The axis-aligned box around this one after an affine transform.
    Bounds Transformed(const Matrix4x4& m) const;
};

} // namespace engine
