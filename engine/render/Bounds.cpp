/*
 * Works on boxes held as centre and half-size, going through the min and max corners where growing
 * or testing is simpler that way.
 */
#include "engine/render/Bounds.h"

#include <cmath>

namespace engine {

// Does not sort the corners: if min exceeds max on an axis, that extent turns negative. From 1 to
// 5 gives centre 3 and half-size 2.
Bounds Bounds::FromMinMax(Vector3 min, Vector3 max)
{
    Bounds b;
    b.center = (min + max) * 0.5f;
    b.extents = (max - min) * 0.5f;
    return b;
}

void Bounds::Encapsulate(Vector3 p)
{
    Vector3 lo = Min(), hi = Max();
    lo = {std::min(lo.x, p.x), std::min(lo.y, p.y), std::min(lo.z, p.z)};
    hi = {std::max(hi.x, p.x), std::max(hi.y, p.y), std::max(hi.z, p.z)};
    *this = FromMinMax(lo, hi);
}

void Bounds::Encapsulate(const Bounds& other)
{
    Encapsulate(other.Min());
    Encapsulate(other.Max());
}

bool Bounds::Contains(Vector3 p) const
{
    Vector3 lo = Min(), hi = Max();
    return p.x >= lo.x && p.x <= hi.x && p.y >= lo.y && p.y <= hi.y && p.z >= lo.z && p.z <= hi.z;
}

bool Bounds::Intersects(const Bounds& o) const
{
    Vector3 d = center - o.center;
    Vector3 r = extents + o.extents;
    // Touching boxes count: centres 3 apart with half-sizes 1 and 2 intersect.
    return std::fabs(d.x) <= r.x && std::fabs(d.y) <= r.y && std::fabs(d.z) <= r.z;
}

Bounds Bounds::Transformed(const Matrix4x4& m) const
{
    // The new half-size on each axis is the sum of the absolute projections of the old axes.
    Bounds out;
    out.center = m.MultiplyPoint3x4(center);
    float e[3] = {extents.x, extents.y, extents.z};
    float r[3] = {0, 0, 0};
    for (int row = 0; row < 3; ++row) {
        for (int col = 0; col < 3; ++col) {
            // A cube of half-size 1 turned 45 degrees about z gets 0.707 + 0.707 = 1.414 on x.
            // Translation affects only the centre.
            r[row] += std::fabs(m.At(row, col)) * e[col];
        }
    }
    out.extents = {r[0], r[1], r[2]};
    return out;
}

} // namespace engine
