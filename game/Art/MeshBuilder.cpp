/*
 * Collects vertices and triangles for simple solids and hands them over as a mesh. The shapes
 * append to the same position, normal, colour and index arrays. AddPolygon settles the winding of
 * a face from its normal, while Lathe, the caps of Extrude and the smooth tubes of Sweep order
 * their triangles themselves, counter-clockwise seen from outside. Sphere and Cylinder are built
 * at the origin by Lathe and then placed with Transform, which changes every vertex from a given
 * index on; so VertexCount must be read before the shape is added.
 */
#include "game/Art/MeshBuilder.h"

#include <cmath>

using engine::Color;
using engine::Quaternion;
using engine::Vector2;
using engine::Vector3;

namespace {

Vector3 FaceNormal(Vector3 a, Vector3 b, Vector3 c)
{
    return Vector3::Cross(b - a, c - a).Normalized();
}

float AngleBetween(Vector2 a, Vector2 b)
{
    // Both vectors must have unit length. The clamp catches rounding just past 1, for which acos
    // would give NaN.
    float d = std::clamp(a.x * b.x + a.y * b.y, -1.0f, 1.0f);
    return std::acos(d) * engine::kRad2Deg;
}

Vector2 Normalized2(Vector2 v)
{
    float l = v.Length();
    // A zero vector stays zero instead of dividing by nothing; Lathe relies on this to recognise
    // bands without length.
    return l > 1e-9f ? v / l : Vector2{};
}

} // namespace

// The three arrays grow together, so one index fits them all.
uint32_t MeshBuilder::AddVertex(Vector3 position, Vector3 normal, Color color)
{
    _positions.push_back(position);
    _normals.push_back(normal);
    _colors.push_back(color);
    return static_cast<uint32_t>(_positions.size() - 1);
}

void MeshBuilder::AddTriangle(uint32_t a, uint32_t b, uint32_t c)
{
    _indices.insert(_indices.end(), {a, b, c});
}

void MeshBuilder::AddFlatTriangle(Vector3 a, Vector3 b, Vector3 c, Color color)
{
    // A triangle without area has no face to show (and no normal).
    if (Vector3::Cross(b - a, c - a).SqrLength() < 1e-14f) {
        return;
    }
    Vector3 n = FaceNormal(a, b, c);
    // The order in which the arguments are evaluated is open, but each call returns its own
    // corner's index, so the winding holds either way.
    AddTriangle(AddVertex(a, n, color), AddVertex(b, n, color), AddVertex(c, n, color));
}

// Fans the polygon out from its first corner, so the points must lie in one plane, go round in
// order and form a convex outline. Either direction will do, as `normal` decides which side is the
// front. That normal is also stored for shading.
void MeshBuilder::AddPolygon(const std::vector<Vector3>& points, Vector3 normal, Color color)
{
    if (points.size() < 3) {
        return;
    }
    // Newell's method gives the polygon's orientation even when its first corner is degenerate.
    Vector3 area;
    for (size_t i = 0; i < points.size(); ++i) {
        // The sum over the closed loop is a vector along the face normal, twice the polygon's area
        // long; its sign against `normal` tells the direction of the points.
        area += Vector3::Cross(points[i], points[(i + 1) % points.size()]);
    }
    const bool reversed = Vector3::Dot(area, normal) < 0;
    Vector3 n = normal.Normalized();
    uint32_t first = static_cast<uint32_t>(_positions.size());
    for (const Vector3& p : points) {
        AddVertex(p, n, color);
    }
    for (uint32_t i = 1; i + 1 < points.size(); ++i) {
        if (reversed) {
            AddTriangle(first, first + i + 1, first + i);
        } else {
            AddTriangle(first, first + i, first + i + 1);
        }
    }
}

// Turns a profile of rings about the y axis. The profile must run from bottom to top along the
// outside, since the normals point to the right of its direction: a step straight up gives (1, 0),
// outward, and a step outward gives (0, -1), down.
void MeshBuilder::Lathe(const std::vector<Ring>& profile, int segments, float smoothDegrees, float startDegrees)
{
    const size_t n = profile.size();
    if (n < 2 || segments < 3) {
        return;
    }
    // Normal of each band in the (radius, height) plane; a zero-length band keeps a zero normal.
    std::vector<Vector2> bandNormal(n - 1);
    for (size_t i = 0; i + 1 < n; ++i) {
        Vector2 t{profile[i + 1].radius - profile[i].radius, profile[i + 1].y - profile[i].y};
        bandNormal[i] = Normalized2(Vector2{t.y, -t.x});
    }
    // The normal of one band at one of its two end points. It is shared with the neighbouring band
    // only if neither a crease, an end of the profile, a band without length nor too sharp a bend
    // lies between them. Bands facing (1, 0) and (0.71, 0.71) are 45 degrees apart; with a limit
    // of 60 both get (0.92, 0.38) at the joint.
    auto jointNormal = [&](size_t band, size_t point) {
        Vector2 own = bandNormal[band];
        if (profile[point].radius <= 1e-6f) {
            // At the axis a smooth surface faces straight up or down.
            Vector2 axis{0, own.y >= 0 ? 1.0f : -1.0f};
            return AngleBetween(own, axis) < smoothDegrees ? axis : own;
        }
        if (profile[point].crease) {
            return own;
        }
        // For band 0 the subtraction wraps round to a huge value; the check that follows returns
        // before it is used as an index.
        size_t other = point == band ? band - 1 : band + 1;
        if ((point == band && band == 0) || other >= bandNormal.size()) {
            return own;
        }
        Vector2 next = bandNormal[other];
        if (next.Length() < 0.5f || AngleBetween(own, next) >= smoothDegrees) {
            return own;
        }
        return Normalized2(own + next);
    };

    // Turns the first column of vertices away from +x. With 4 segments, 45 degrees puts the sides
    // parallel to the x and z axes.
    const float start = startDegrees * engine::kDeg2Rad;
    for (size_t b = 0; b + 1 < n; ++b) {
        if (bandNormal[b].Length() < 0.5f) {
            continue;
        }
        const Ring& r0 = profile[b];
        const Ring& r1 = profile[b + 1];
        Vector2 n0 = jointNormal(b, b);
        Vector2 n1 = jointNormal(b, b + 1);
        // Each band gets its own two rings of vertices, so neighbours can differ in colour and
        // normal at a joint. The band takes the colour of its first ring, which leaves the last
        // ring's colour without effect.
        uint32_t base = static_cast<uint32_t>(_positions.size());
        for (int s = 0; s < segments; ++s) {
            float a = start + 2 * engine::kPi * s / segments;
            float c = std::cos(a), si = std::sin(a);
            AddVertex(Vector3(r0.radius * c, r0.y, r0.radius * si), Vector3(n0.x * c, n0.y, n0.x * si).Normalized(),
                      r0.color);
            AddVertex(Vector3(r1.radius * c, r1.y, r1.radius * si), Vector3(n1.x * c, n1.y, n1.x * si).Normalized(),
                      r0.color);
        }
        // At the axis a ring shrinks to a point, and one of the two triangles of each quad would
        // have no area. A band of 8 segments thus has 16 triangles, or 8 if it ends at a pole.
        const bool pole0 = r0.radius <= 1e-6f;
        const bool pole1 = r1.radius <= 1e-6f;
        for (int s = 0; s < segments; ++s) {
            uint32_t v00 = base + 2 * s, v10 = v00 + 1;
            uint32_t v01 = base + 2 * ((s + 1) % segments), v11 = v01 + 1;
            if (!pole0) {
                AddTriangle(v00, v11, v01);
            }
            if (!pole1) {
                AddTriangle(v00, v10, v11);
            }
        }
    }
}

void MeshBuilder::Sphere(Vector3 center, Vector3 radii, int segments, int rings, Color color)
{
    rings = std::max(rings, 2);
    std::vector<Ring> profile;
    for (int k = 0; k <= rings; ++k) {
        float theta = engine::kPi * k / rings;
        // The poles are set to exactly 0, because sin(pi) in floating point is not.
        profile.push_back({k == 0 || k == rings ? 0.0f : std::sin(theta), -std::cos(theta), color});
    }
    int from = VertexCount();
    // With 4 rings neighbouring bands bend by 45 degrees, well under the limit of 90, so the ball
    // is shaded smoothly. It starts as a unit ball, and Transform stretches it to the radii.
    Lathe(profile, segments, 90);
    Transform(from, radii, Quaternion::Identity(), center);
}

void MeshBuilder::Cylinder(Vector3 baseCenter, float radius, float height, int segments, Color color)
{
    int from = VertexCount();
    Lathe({{0, 0, color}, {radius, 0, color}, {radius, height, color}, {0, height, color}}, segments);
    Transform(from, Vector3::One(), Quaternion::Identity(), baseCenter);
}

void MeshBuilder::Box(Vector3 center, Vector3 size, Color color, float bevel)
{
    const Vector3 h = size * 0.5f;
    // The limit of 0.95 of the smallest half side keeps some area on every face: a box 0.2 thin
    // takes a bevel of at most 0.095.
    bevel = std::clamp(bevel, 0.0f, std::min({h.x, h.y, h.z}) * 0.95f);
    const float hv[3] = {h.x, h.y, h.z};
    // The point of the face on axis `axis` at the corner with signs s.
    auto facePoint = [&](int axis, const int s[3]) {
        float c[3];
        for (int k = 0; k < 3; ++k) {
            // Full half size along the face's own axis, pulled in by the bevel along the others. A
            // unit box with bevel 0.1 has (0.5, 0.4, 0.4) on its x face and (0.4, 0.5, 0.4) on its
            // y face at the same corner; chamfers and corner triangles join such points.
            c[k] = s[k] * (k == axis ? hv[k] : hv[k] - bevel);
        }
        return center + Vector3(c[0], c[1], c[2]);
    };
    for (int axis = 0; axis < 3; ++axis) {
        for (int sign : {-1, 1}) {
            int u = (axis + 1) % 3, v = (axis + 2) % 3;
            std::vector<Vector3> quad;
            const int corners[4][2] = {{-1, -1}, {1, -1}, {1, 1}, {-1, 1}};
            for (auto& cuv : corners) {
                int s[3];
                s[axis] = sign;
                s[u] = cuv[0];
                s[v] = cuv[1];
                quad.push_back(facePoint(axis, s));
            }
            float nv[3] = {0, 0, 0};
            nv[axis] = static_cast<float>(sign);
            AddPolygon(quad, Vector3(nv[0], nv[1], nv[2]), color);
        }
    }
    if (bevel <= 0) {
        return;
    }
    // Edge chamfers: the edge between faces a and b, running along the third axis.
    for (int along = 0; along < 3; ++along) {
        int a = (along + 1) % 3, b = (along + 2) % 3;
        for (int sa : {-1, 1}) {
            for (int sb : {-1, 1}) {
                std::vector<Vector3> quad;
                for (int sl : {-1, 1}) {
                    int s[3];
                    s[along] = sl;
                    s[a] = sa;
                    s[b] = sb;
                    quad.push_back(facePoint(a, s));
                    quad.push_back(facePoint(b, s));
                }
                // The points were added as a, b, a, b; the swap makes them go round the quad,
                // which would otherwise cross itself.
                std::swap(quad[2], quad[3]);
                float nv[3] = {0, 0, 0};
                nv[a] = static_cast<float>(sa);
                nv[b] = static_cast<float>(sb);
                AddPolygon(quad, Vector3(nv[0], nv[1], nv[2]), color);
            }
        }
    }
    for (int sx : {-1, 1}) {
        for (int sy : {-1, 1}) {
            for (int sz : {-1, 1}) {
                const int s[3] = {sx, sy, sz};
                AddPolygon({facePoint(0, s), facePoint(1, s), facePoint(2, s)},
                           Vector3(static_cast<float>(sx), static_cast<float>(sy), static_cast<float>(sz)), color);
            }
        }
    }
}

// The outline must run counter-clockwise seen from +z, and z0 must be below z1; otherwise the
// sides or caps face inwards. The caps are fans around the average of the corners, so a concave
// outline works as long as every edge can be seen from that point.
void MeshBuilder::Extrude(const std::vector<Vector2>& outline, float z0, float z1, Color sideColor, Color capColor)
{
    const size_t n = outline.size();
    if (n < 3) {
        return;
    }
    for (size_t i = 0; i < n; ++i) {
        Vector2 a = outline[i], b = outline[(i + 1) % n];
        Vector2 d = b - a;
        // To the right of the edge's direction, which is outside: the bottom edge runs along (1,
        // 0) and gets (0, -1).
        Vector3 normal = Vector3(d.y, -d.x, 0).Normalized();
        AddPolygon({Vector3(a.x, a.y, z0), Vector3(b.x, b.y, z0), Vector3(b.x, b.y, z1), Vector3(a.x, a.y, z1)}, normal,
                   sideColor);
    }
    Vector2 centroid;
    for (const Vector2& p : outline) {
        centroid = centroid + p;
    }
    centroid = centroid / static_cast<float>(n);
    for (float z : {z0, z1}) {
        Vector3 normal(0, 0, z == z1 ? 1.0f : -1.0f);
        uint32_t c = AddVertex(Vector3(centroid.x, centroid.y, z), normal, capColor);
        uint32_t first = static_cast<uint32_t>(_positions.size());
        for (const Vector2& p : outline) {
            AddVertex(Vector3(p.x, p.y, z), normal, capColor);
        }
        for (uint32_t i = 0; i < n; ++i) {
            uint32_t a = first + i, b = first + static_cast<uint32_t>((i + 1) % n);
            if (z == z1) {
                AddTriangle(c, a, b);
            } else {
                AddTriangle(c, b, a);
            }
        }
    }
}

// Draws a tube along a path. The path should lie in a plane across `planeNormal`; where it runs
// parallel to that normal, the cross product for `side` vanishes and the ring has no width.
void MeshBuilder::Sweep(const std::vector<PathPoint>& path, int sides, Vector3 planeNormal, bool smooth)
{
    const size_t n = path.size();
    if (n < 2 || sides < 3) {
        return;
    }
    const Vector3 up = planeNormal.Normalized();
    std::vector<Vector3> tangent(n), side(n);
    for (size_t i = 0; i < n; ++i) {
        // The direction at an inner point runs from its predecessor to its successor, so both
        // pieces share one ring at a bend. The ends use their only neighbour.
        Vector3 t = path[std::min(i + 1, n - 1)].center - path[i > 0 ? i - 1 : 0].center;
        tangent[i] = t.Normalized();
        side[i] = Vector3::Cross(tangent[i], up).Normalized();
    }
    auto ringPoint = [&](size_t i, int s, Vector3& radial) {
        float a = 2 * engine::kPi * s / sides;
        radial = side[i] * std::cos(a) + up * std::sin(a);
        return path[i].center + radial * path[i].radius;
    };
    for (size_t i = 0; i + 1 < n; ++i) {
        Color color = path[i].color;
        for (int s = 0; s < sides; ++s) {
            Vector3 r00, r01, r10, r11;
            Vector3 p00 = ringPoint(i, s, r00), p01 = ringPoint(i, s + 1, r01);
            Vector3 p10 = ringPoint(i + 1, s, r10), p11 = ringPoint(i + 1, s + 1, r11);
            if (smooth) {
                uint32_t a = AddVertex(p00, r00, color), b = AddVertex(p01, r01, color);
                uint32_t c = AddVertex(p11, r11, color), d = AddVertex(p10, r10, color);
                // Corners a, b, c, d go round the quad the wrong way seen from outside, hence the
                // swapped order.
                AddTriangle(a, c, b);
                AddTriangle(a, d, c);
            } else {
                Vector3 outward = (r00 + r01 + r10 + r11).Normalized();
                AddPolygon({p00, p01, p11, p10}, outward, color);
            }
        }
    }
    for (size_t end : {size_t{0}, n - 1}) {
        // An end that tapers to a point is closed already.
        if (path[end].radius <= 1e-6f) {
            continue;
        }
        std::vector<Vector3> cap;
        for (int s = 0; s < sides; ++s) {
            Vector3 radial;
            cap.push_back(ringPoint(end, s, radial));
        }
        // A piece takes the colour of its first point, so the end cap uses that of point n - 2 to
        // match the last piece.
        AddPolygon(cap, end == 0 ? -tangent[0] : tangent[n - 1], path[end == 0 ? 0 : n - 2].color);
    }
}

void MeshBuilder::FlatLine(const std::vector<Vector2>& pointsXZ, float height, float width, Color color)
{
    for (size_t i = 0; i + 1 < pointsXZ.size(); ++i) {
        Vector2 a = pointsXZ[i], b = pointsXZ[i + 1];
        Vector2 d = Normalized2(b - a);
        // Each piece runs a little past its ends so that the joints show no gap.
        Vector2 ext = d * (width * 0.5f);
        a = a - ext;
        b = b + ext;
        // Half the width to each side. The y of these 2D points is the z of the mesh.
        Vector2 off = Vector2{-d.y, d.x} * (width * 0.5f);
        AddPolygon({Vector3(a.x - off.x, height, a.y - off.y), Vector3(b.x - off.x, height, b.y - off.y),
                    Vector3(b.x + off.x, height, b.y + off.y), Vector3(a.x + off.x, height, a.y + off.y)},
                   Vector3::Up(), color);
    }
}

void MeshBuilder::Transform(int fromVertex, Vector3 scale, Quaternion rotation, Vector3 translation)
{
    for (size_t i = static_cast<size_t>(std::max(fromVertex, 0)); i < _positions.size(); ++i) {
        // Scale, then rotation, then translation: the scale acts along the shape's own axes, and
        // the offset is neither scaled nor turned.
        _positions[i] = rotation * Vector3::Scale(_positions[i], scale) + translation;
        Vector3 n = _normals[i];
        // Normals take the inverse scale, so they stay perpendicular to stretched surfaces.
        n = Vector3(scale.x != 0 ? n.x / scale.x : 0, scale.y != 0 ? n.y / scale.y : 0,
                    scale.z != 0 ? n.z / scale.z : 0);
        // Scaled by (2, 1, 1), the normal (0.71, 0.71, 0) becomes (0.35, 0.71, 0) and, at unit
        // length again, (0.45, 0.89, 0).
        _normals[i] = (rotation * n).Normalized();
    }
    // A mirroring scale turns the triangles inside out; swap their winding back.
    if (scale.x * scale.y * scale.z < 0) {
        for (size_t t = 0; t + 2 < _indices.size(); t += 3) {
            // Looking at the first corner is enough as long as no triangle joins vertices from
            // before and after `fromVertex`. Two negative factors cancel out and need no swap.
            if (_indices[t] >= static_cast<uint32_t>(fromVertex)) {
                std::swap(_indices[t + 1], _indices[t + 2]);
            }
        }
    }
}

// The builder keeps its arrays, so it can go on growing and be built again.
std::shared_ptr<engine::Mesh> MeshBuilder::Build(const std::string& name) const
{
    auto mesh = std::make_shared<engine::Mesh>(name);
    mesh->SetVertices(_positions);
    mesh->SetNormals(_normals);
    mesh->SetColors(_colors);
    mesh->SetTriangles(_indices);
    mesh->RecalculateBounds();
    return mesh;
}
