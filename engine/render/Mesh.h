#pragma once
// Triangle geometry shared by renderers: positions, normals, colours, texture coordinates and
// index lists (one per sub-mesh, drawn with the renderer's material of the same index), with
// blend shapes that deformable renderers mix. Every change bumps Version(), which tells the GPU
// copy to refresh.
#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/Math.h"
#include "engine/render/Bounds.h"

namespace engine {

class Mesh {
public:
    std::string name;

    Mesh();
    explicit Mesh(std::string meshName);
    // A copy is a new mesh with its own Id().
    Mesh(const Mesh& other);
    Mesh& operator=(const Mesh& other);

    const std::vector<Vector3>& Vertices() const { return _vertices; }
    const std::vector<Vector3>& Normals() const { return _normals; }
    const std::vector<Color>& Colors() const { return _colors; }
    const std::vector<Vector2>& UV() const { return _uv; }
    int VertexCount() const { return static_cast<int>(_vertices.size()); }

    // Setting the positions keeps the other vertex streams only when their length still matches.
    void SetVertices(std::vector<Vector3> vertices);
    void SetNormals(std::vector<Vector3> normals);
    void SetColors(std::vector<Color> colors);
    void SetUV(std::vector<Vector2> uv);

    int SubMeshCount() const { return static_cast<int>(_subMeshes.size()); }
    void SetSubMeshCount(int count);
    // Indices of triangles, three per triangle; false (and nothing changed) when an index is out
    // of range or the count is not a multiple of three.
    bool SetTriangles(std::vector<uint32_t> indices, int subMesh = 0);
    const std::vector<uint32_t>& GetTriangles(int subMesh = 0) const;
    int TriangleCount() const;

    Bounds bounds;
    void RecalculateBounds();
    // Area-weighted smooth normals per vertex; split vertices where hard edges are wanted.
    void RecalculateNormals();
    void Clear();

    // Blend shapes: named offsets of every vertex (and optionally of its normal).
    int AddBlendShape(const std::string& shapeName, std::vector<Vector3> deltaVertices,
                      std::vector<Vector3> deltaNormals = {});
    int BlendShapeCount() const { return static_cast<int>(_blendShapes.size()); }
    // -1 when there is no shape of that name.
    int GetBlendShapeIndex(const std::string& shapeName) const;
    const std::vector<Vector3>& BlendShapeVertices(int index) const;
    const std::vector<Vector3>& BlendShapeNormals(int index) const;

    uint64_t Version() const { return _version; }
    // Unique for the program's run; GPU caches key on it rather than on the address.
    uint64_t Id() const { return _id; }
    void MarkModified() { ++_version; }

private:
    struct BlendShape {
        std::string name;
        std::vector<Vector3> deltaVertices;
        std::vector<Vector3> deltaNormals;
    };
    std::vector<Vector3> _vertices;
    std::vector<Vector3> _normals;
    std::vector<Color> _colors;
    std::vector<Vector2> _uv;
    std::vector<std::vector<uint32_t>> _subMeshes;
    std::vector<BlendShape> _blendShapes;
    uint64_t _version = 1;
    uint64_t _id;
};

} // namespace engine
