/*
 * Builds simple meshes in code: each shape adds its vertices and triangles to a Builder, whose
 * Build hands them to a Mesh. Cube, Sphere, Quad and Cylinder make their mesh on the first call
 * and return that same one afterwards, so a change to it reaches all its users. MakeSphere and
 * MakeCylinder build a new mesh per call.
 */
#include "engine/render/Primitives.h"

#include <cmath>

namespace engine {

namespace {

// Add grows the three vertex arrays together, so one index fits all of them. Build moves the
// arrays out, so a Builder makes one mesh.
struct Builder {
    std::vector<Vector3> positions, normals;
    std::vector<Vector2> uv;
    std::vector<uint32_t> indices;

    uint32_t Add(Vector3 p, Vector3 n, Vector2 t)
    {
        positions.push_back(p);
        normals.push_back(n);
        uv.push_back(t);
        return static_cast<uint32_t>(positions.size() - 1);
    }
    // Counter-clockwise seen from the side the normal points to.
    void Quad(uint32_t a, uint32_t b, uint32_t c, uint32_t d) { indices.insert(indices.end(), {a, b, c, a, c, d}); }
    std::shared_ptr<Mesh> Build(const char* name)
    {
        auto mesh = std::make_shared<Mesh>(name);
        mesh->SetVertices(std::move(positions));
        mesh->SetNormals(std::move(normals));
        mesh->SetUV(std::move(uv));
        mesh->SetTriangles(std::move(indices));
        mesh->RecalculateBounds();
        return mesh;
    }
};

} // namespace

std::shared_ptr<Mesh> Primitives::Cube()
{
    static std::shared_ptr<Mesh> mesh = [] {
        Builder b;
        // In each entry the cross product of u and v is the normal, which gives the winding Quad
        // needs. Every face gets four vertices of its own, 24 in all, because faces meeting at a
        // corner have different normals.
        const Vector3 axes[6][3] = {
            // normal, u direction, v direction
            {{1, 0, 0}, {0, 0, -1}, {0, 1, 0}}, {{-1, 0, 0}, {0, 0, 1}, {0, 1, 0}}, {{0, 1, 0}, {1, 0, 0}, {0, 0, -1}},
            {{0, -1, 0}, {1, 0, 0}, {0, 0, 1}}, {{0, 0, 1}, {1, 0, 0}, {0, 1, 0}},  {{0, 0, -1}, {-1, 0, 0}, {0, 1, 0}},
        };
        for (auto& f : axes) {
            Vector3 n = f[0], u = f[1], v = f[2];
            Vector3 c = n * 0.5f;
            uint32_t i0 = b.Add(c - u * 0.5f - v * 0.5f, n, {0, 0});
            uint32_t i1 = b.Add(c + u * 0.5f - v * 0.5f, n, {1, 0});
            uint32_t i2 = b.Add(c + u * 0.5f + v * 0.5f, n, {1, 1});
            uint32_t i3 = b.Add(c - u * 0.5f + v * 0.5f, n, {0, 1});
            b.Quad(i0, i1, i2, i3);
        }
        return b.Build("Cube");
    }();
    return mesh;
}

std::shared_ptr<Mesh> Primitives::MakeSphere(int segments, int rings)
{
    segments = std::max(segments, 3);
    rings = std::max(rings, 2);
    Builder b;
    for (int r = 0; r <= rings; ++r) {
        float v = float(r) / float(rings);
        float phi = v * kPi; // 0 at the bottom pole
        // One column more than segments: the first and last share positions but have u 0 and 1, so
        // a texture does not run backwards across the seam. 24 segments and 16 rings make 25 * 17
        // = 425 vertices.
        for (int s = 0; s <= segments; ++s) {
            float u = float(s) / float(segments);
            float theta = u * 2 * kPi;
            Vector3 n{-std::sin(phi) * std::sin(theta), -std::cos(phi), -std::sin(phi) * std::cos(theta)};
            b.Add(n * 0.5f, n, {u, v});
        }
    }
    uint32_t row = static_cast<uint32_t>(segments + 1);
    for (uint32_t r = 0; r < static_cast<uint32_t>(rings); ++r) {
        for (uint32_t s = 0; s < static_cast<uint32_t>(segments); ++s) {
            // c lies one ring above a. At the poles a ring shrinks to a point, so one triangle of
            // each quad there has practically no area.
            uint32_t a = r * row + s, c = (r + 1) * row + s;
            b.Quad(a, a + 1, c + 1, c);
        }
    }
    return b.Build("Sphere");
}

std::shared_ptr<Mesh> Primitives::Sphere()
{
    static std::shared_ptr<Mesh> mesh = MakeSphere(24, 16);
    return mesh;
}

std::shared_ptr<Mesh> Primitives::Quad()
{
    static std::shared_ptr<Mesh> mesh = [] {
        Builder b;
        Vector3 n{0, 0, 1};
        uint32_t i0 = b.Add({-0.5f, -0.5f, 0}, n, {0, 0});
        uint32_t i1 = b.Add({0.5f, -0.5f, 0}, n, {1, 0});
        uint32_t i2 = b.Add({0.5f, 0.5f, 0}, n, {1, 1});
        uint32_t i3 = b.Add({-0.5f, 0.5f, 0}, n, {0, 1});
        b.Quad(i0, i1, i2, i3);
        return b.Build("Quad");
    }();
    return mesh;
}

std::shared_ptr<Mesh> Primitives::MakeCylinder(int segments)
{
    segments = std::max(segments, 3);
    Builder b;
    // Side: its own ring of vertices, so the caps keep hard edges.
    for (int s = 0; s <= segments; ++s) {
        float u = float(s) / float(segments);
        float theta = u * 2 * kPi;
        Vector3 n{std::sin(theta), 0, std::cos(theta)};
        b.Add(n * 0.5f + Vector3{0, -1, 0}, n, {u, 0});
        b.Add(n * 0.5f + Vector3{0, 1, 0}, n, {u, 1});
    }
    for (uint32_t s = 0; s < static_cast<uint32_t>(segments); ++s) {
        uint32_t a = s * 2;
        // Even indices are the bottom edge and odd ones the top, so the first quad is 0, 2, 3, 1.
        b.Quad(a, a + 2, a + 3, a + 1);
    }
    for (int cap = 0; cap < 2; ++cap) {
        float y = cap ? 1.0f : -1.0f;
        Vector3 n{0, y, 0};
        uint32_t centre = b.Add({0, y, 0}, n, {0.5f, 0.5f});
        uint32_t first = centre + 1;
        for (int s = 0; s < segments; ++s) {
            float theta = float(s) / float(segments) * 2 * kPi;
            float x = std::sin(theta), z = std::cos(theta);
            b.Add({x * 0.5f, y, z * 0.5f}, n, {0.5f + x * 0.5f, 0.5f + z * 0.5f});
        }
        for (uint32_t s = 0; s < static_cast<uint32_t>(segments); ++s) {
            // Cap texture coordinates come from the position, not the angle, so the ring needs no
            // doubled vertex and the last one wraps to the first.
            uint32_t i = first + s, j = first + (s + 1) % static_cast<uint32_t>(segments);
            // Seen from below the ring runs the other way round, so the bottom cap swaps i and j
            // to face outward.
            if (cap) {
                b.indices.insert(b.indices.end(), {centre, i, j});
            } else {
                b.indices.insert(b.indices.end(), {centre, j, i});
            }
        }
    }
    return b.Build("Cylinder");
}

std::shared_ptr<Mesh> Primitives::Cylinder()
{
    static std::shared_ptr<Mesh> mesh = MakeCylinder(24);
    return mesh;
}

} // namespace engine
