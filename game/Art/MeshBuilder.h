#pragma once
// Collects coloured triangles for the procedural art (goods, boxes, platforms, the shelf) and
// turns them into one engine mesh: many parts in different colours become one mesh with vertex
// colours, which one material draws in one (instanced) draw call.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Math.h"
#include "engine/render/Mesh.h"

class MeshBuilder {
public:
    // One point of a lathe profile: the radius at a height, and the colour of the band that
    // starts here and runs to the next point. A crease keeps a hard edge at this point even when
    // the bands on either side meet at a shallow angle.
    struct Ring {
        float radius = 0;
        float y = 0;
        engine::Color color;
        bool crease = false;
    };
    // One point of a swept tube: centre, radius and colour of the stretch from here on.
    struct PathPoint {
        engine::Vector3 center;
        float radius = 0;
        engine::Color color;
    };

    int VertexCount() const { return static_cast<int>(_positions.size()); }
    int TriangleCount() const { return static_cast<int>(_indices.size() / 3); }
    bool Empty() const { return _indices.empty(); }

    uint32_t AddVertex(engine::Vector3 position, engine::Vector3 normal, engine::Color color);
    void AddTriangle(uint32_t a, uint32_t b, uint32_t c);
    // A triangle with its own vertices and the normal of its face (faceted look).
    void AddFlatTriangle(engine::Vector3 a, engine::Vector3 b, engine::Vector3 c, engine::Color color);
    // A convex polygon facing `normal`; the winding is fixed to face it whatever the order given.
    void AddPolygon(const std::vector<engine::Vector3>& points, engine::Vector3 normal, engine::Color color);

    // Revolves a profile (bottom to top) about the y axis. Points with radius 0 close the shape
    // at the axis. Bands meeting at less than `smoothDegrees` share normals (a smooth surface).
    void Lathe(const std::vector<Ring>& profile, int segments, float smoothDegrees = 40, float startDegrees = 0);
    // An ellipsoid around a centre with the given radii.
    void Sphere(engine::Vector3 center, engine::Vector3 radii, int segments, int rings, engine::Color color);
    // A capped cylinder standing on `baseCenter`.
    void Cylinder(engine::Vector3 baseCenter, float radius, float height, int segments, engine::Color color);
    // A box around `center`; a bevel above 0 cuts its edges and corners at 45 degrees.
    void Box(engine::Vector3 center, engine::Vector3 size, engine::Color color, float bevel = 0);
    // A prism: the outline in the xy plane (counter-clockwise, star-shaped about its centroid)
    // pushed from z0 to z1, with caps at both ends.
    void Extrude(const std::vector<engine::Vector2>& outline, float z0, float z1, engine::Color sideColor,
                 engine::Color capColor);
    // A tube of `sides` sides along a path that lies in a plane with normal `planeNormal`.
    // Smooth tubes share normals round the tube; others keep hard edges between the sides.
    // Ends with a radius above 0 are capped.
    void Sweep(const std::vector<PathPoint>& path, int sides, engine::Vector3 planeNormal, bool smooth);
    // A thin strip of quads along a polyline in the plane y = `height`, `width` wide, facing up.
    void FlatLine(const std::vector<engine::Vector2>& pointsXZ, float height, float width, engine::Color color);

    // Scales, rotates and moves every vertex added since `fromVertex` (normals follow).
    void Transform(int fromVertex, engine::Vector3 scale, engine::Quaternion rotation, engine::Vector3 translation);

    // The triangles as a mesh with positions, normals and colours, bounds computed.
    std::shared_ptr<engine::Mesh> Build(const std::string& name) const;

private:
    std::vector<engine::Vector3> _positions;
    std::vector<engine::Vector3> _normals;
    std::vector<engine::Color> _colors;
    std::vector<uint32_t> _indices;
};
