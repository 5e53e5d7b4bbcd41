/*
 * Keeps a mesh's vertex streams, index lists and blend shapes consistent with each other. The
 * setters check sizes and indices against the current positions, so positions go in first and the
 * rest after them. Input that does not fit is logged and refused, while new positions drop
 * whatever no longer matches them. Because stored indices are checked on both paths, the
 * calculations can use them directly.
 */
#include "engine/render/Mesh.h"

#include "engine/core/Log.h"

namespace engine {

namespace {
// Ids start at 1 and go up with each constructed mesh, copies included.
uint64_t nextMeshId = 1;
// Empty lists that outlive any call, so that the getters returning references have something to
// refer to when an index is out of range.
const std::vector<uint32_t> kNoIndices;
const std::vector<Vector3> kNoVectors;
} // namespace

// A mesh starts with one empty sub-mesh, which lets SetTriangles work with its default argument
// straight away.
Mesh::Mesh() : _subMeshes(1), _id(nextMeshId++)
{
}

Mesh::Mesh(std::string meshName) : Mesh()
{
    name = std::move(meshName);
}

// The version is not copied and starts again at 1, which is unambiguous because the id is new as
// well.
Mesh::Mesh(const Mesh& o)
    : name(o.name), bounds(o.bounds), _vertices(o._vertices), _normals(o._normals), _colors(o._colors), _uv(o._uv),
      _subMeshes(o._subMeshes), _blendShapes(o._blendShapes), _id(nextMeshId++)
{
}

// Unlike a copy, an assigned mesh keeps its own id, so the raised version is what shows that its
// contents were replaced. Assigning a mesh to itself changes nothing and leaves the version alone.
Mesh& Mesh::operator=(const Mesh& o)
{
    if (this != &o) {
        name = o.name;
        bounds = o.bounds;
        _vertices = o._vertices;
        _normals = o._normals;
        _colors = o._colors;
        _uv = o._uv;
        _subMeshes = o._subMeshes;
        _blendShapes = o._blendShapes;
        MarkModified();
    }
    return *this;
}

// Takes the new positions without refusing any, then removes what they invalidate. The bounds are
// left as they were, so call RecalculateBounds afterwards when the extent has changed.
void Mesh::SetVertices(std::vector<Vector3> vertices)
{
    _vertices = std::move(vertices);
    size_t n = _vertices.size();
    if (_normals.size() != n) {
        _normals.clear();
    }
    if (_colors.size() != n) {
        _colors.clear();
    }
    if (_uv.size() != n) {
        _uv.clear();
    }
    for (size_t s = 0; s < _subMeshes.size(); ++s) {
        for (uint32_t i : _subMeshes[s]) {
            // With 3 vertices the valid indices are 0 to 2. One bad index empties the whole
            // sub-mesh, and the other sub-meshes are kept.
            if (i >= n) {
                Log::Error("Mesh '" + name + "': sub-mesh " + std::to_string(s) + " indexes past the new " +
                           std::to_string(n) + " vertices and is cleared");
                _subMeshes[s].clear();
                break;
            }
        }
    }
    // Looking at the first shape is enough: AddBlendShape accepts only shapes with one offset per
    // vertex, so they all have the same length.
    if (!_blendShapes.empty() && _blendShapes[0].deltaVertices.size() != n) {
        _blendShapes.clear();
    }
    MarkModified();
}

void Mesh::SetNormals(std::vector<Vector3> normals)
{
    // An empty list is accepted and removes the normals; colours and texture coordinates follow
    // the same rule.
    if (!normals.empty() && normals.size() != _vertices.size()) {
        Log::Error("Mesh '" + name + "': " + std::to_string(normals.size()) + " normals for " +
                   std::to_string(_vertices.size()) + " vertices");
        return;
    }
    _normals = std::move(normals);
    MarkModified();
}

void Mesh::SetColors(std::vector<Color> colors)
{
    if (!colors.empty() && colors.size() != _vertices.size()) {
        Log::Error("Mesh '" + name + "': " + std::to_string(colors.size()) + " colours for " +
                   std::to_string(_vertices.size()) + " vertices");
        return;
    }
    _colors = std::move(colors);
    MarkModified();
}

void Mesh::SetUV(std::vector<Vector2> uv)
{
    if (!uv.empty() && uv.size() != _vertices.size()) {
        Log::Error("Mesh '" + name + "': " + std::to_string(uv.size()) + " texture coordinates for " +
                   std::to_string(_vertices.size()) + " vertices");
        return;
    }
    _uv = std::move(uv);
    MarkModified();
}

void Mesh::SetSubMeshCount(int count)
{
    // Asking for 0 or fewer still leaves one sub-mesh. Growing adds empty lists, and shrinking
    // drops the last ones with their indices.
    _subMeshes.resize(static_cast<size_t>(std::max(count, 1)));
    MarkModified();
}

bool Mesh::SetTriangles(std::vector<uint32_t> indices, int subMesh)
{
    if (subMesh < 0 || subMesh >= SubMeshCount()) {
        Log::Error("Mesh '" + name + "': no sub-mesh " + std::to_string(subMesh));
        return false;
    }
    if (indices.size() % 3 != 0) {
        Log::Error("Mesh '" + name + "': " + std::to_string(indices.size()) + " indices is not whole triangles");
        return false;
    }
    // All indices are checked before the old list is replaced, so a failure leaves the mesh and
    // its version untouched. An empty list passes and empties the sub-mesh.
    for (uint32_t i : indices) {
        if (i >= _vertices.size()) {
            Log::Error("Mesh '" + name + "': index " + std::to_string(i) + " past the " +
                       std::to_string(_vertices.size()) + " vertices");
            return false;
        }
    }
    _subMeshes[static_cast<size_t>(subMesh)] = std::move(indices);
    MarkModified();
    return true;
}

const std::vector<uint32_t>& Mesh::GetTriangles(int subMesh) const
{
    if (subMesh < 0 || subMesh >= SubMeshCount()) {
        return kNoIndices;
    }
    return _subMeshes[static_cast<size_t>(subMesh)];
}

int Mesh::TriangleCount() const
{
    size_t n = 0;
    for (auto& s : _subMeshes) {
        n += s.size();
    }
    return static_cast<int>(n / 3);
}

void Mesh::RecalculateBounds()
{
    if (_vertices.empty()) {
        bounds = Bounds{};
        return;
    }
    // Starting from the first vertex rather than from zero keeps the origin out of the box when
    // the mesh lies away from it.
    Vector3 lo = _vertices[0], hi = _vertices[0];
    for (const Vector3& v : _vertices) {
        lo = {std::min(lo.x, v.x), std::min(lo.y, v.y), std::min(lo.z, v.z)};
        hi = {std::max(hi.x, v.x), std::max(hi.y, v.y), std::max(hi.z, v.z)};
    }
    bounds = Bounds::FromMinMax(lo, hi);
}

// Adds the normals of all sub-meshes into one list before normalizing, so shading stays smooth
// where two sub-meshes share vertices.
void Mesh::RecalculateNormals()
{
    std::vector<Vector3> normals(_vertices.size());
    for (auto& indices : _subMeshes) {
        for (size_t i = 0; i + 2 < indices.size(); i += 3) {
            const Vector3& a = _vertices[indices[i]];
            const Vector3& b = _vertices[indices[i + 1]];
            const Vector3& c = _vertices[indices[i + 2]];
            // The cross product's length is twice the area, which weights big faces more.
            Vector3 n = Vector3::Cross(b - a, c - a);
            normals[indices[i]] += n;
            normals[indices[i + 1]] += n;
            normals[indices[i + 2]] += n;
        }
    }
    for (Vector3& n : normals) {
        // A vertex that no triangle uses, or whose face normals cancel out, has no direction to
        // normalize and gets the up vector.
        n = n.SqrLength() > 0 ? n.Normalized() : Vector3::Up();
    }
    _normals = std::move(normals);
    MarkModified();
}

void Mesh::Clear()
{
    _vertices.clear();
    _normals.clear();
    _colors.clear();
    _uv.clear();
    // Back to a single empty sub-mesh, as after construction. The name and the id survive.
    _subMeshes.assign(1, {});
    _blendShapes.clear();
    bounds = Bounds{};
    MarkModified();
}

int Mesh::AddBlendShape(const std::string& shapeName, std::vector<Vector3> deltaVertices,
                        std::vector<Vector3> deltaNormals)
{
    if (deltaVertices.size() != _vertices.size() ||
        (!deltaNormals.empty() && deltaNormals.size() != _vertices.size())) {
        Log::Error("Mesh '" + name + "': blend shape '" + shapeName + "' does not have one offset per vertex");
        return -1;
    }
    // Names have to be unique, since lookup by name stops at the first match.
    if (GetBlendShapeIndex(shapeName) >= 0) {
        Log::Error("Mesh '" + name + "': blend shape '" + shapeName + "' already exists");
        return -1;
    }
    _blendShapes.push_back({shapeName, std::move(deltaVertices), std::move(deltaNormals)});
    MarkModified();
    return BlendShapeCount() - 1;
}

int Mesh::GetBlendShapeIndex(const std::string& shapeName) const
{
    for (size_t i = 0; i < _blendShapes.size(); ++i) {
        if (_blendShapes[i].name == shapeName) {
            return static_cast<int>(i);
        }
    }
    return -1;
}

const std::vector<Vector3>& Mesh::BlendShapeVertices(int index) const
{
    return index >= 0 && index < BlendShapeCount() ? _blendShapes[static_cast<size_t>(index)].deltaVertices
                                                   : kNoVectors;
}

// An empty result means either a bad index or a shape that was added without normal offsets.
const std::vector<Vector3>& Mesh::BlendShapeNormals(int index) const
{
    return index >= 0 && index < BlendShapeCount() ? _blendShapes[static_cast<size_t>(index)].deltaNormals : kNoVectors;
}

} // namespace engine
