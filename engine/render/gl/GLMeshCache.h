#pragma once
// The GPU's copies of the meshes drawn: a vertex array per mesh, sent again when the mesh
// changes and let go once nobody holds the mesh. Private to engine/render.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>

#include "engine/render/GLApi.h"
#include "engine/render/Mesh.h"

namespace engine {

struct GpuMesh {
    std::weak_ptr<const Mesh> owner;
    uint64_t version = 0;
    GLuint vao = 0, vbo = 0, ibo = 0;
    // The first instance the VAO's per-instance attributes point at now; -1 before any draw.
    int64_t instanceBase = -1;
    // More vertex arrays of the mesh, each pointing at another first instance for good: a batch
    // drawn from there binds one instead of pointing eight attributes anew.
    std::unordered_map<uint32_t, GLuint> vaoAt;
    struct Range {
        size_t offset; // bytes into the index buffer
        GLsizei count;
    };
    std::vector<Range> subMeshes;
    size_t bytes = 0; // its vertex and index buffers
};

class GLMeshCache {
public:
    // The mesh's copy, made or brought up to date now.
    GpuMesh* For(const std::shared_ptr<const Mesh>& mesh);
    // Sets up the bound vertex array for the mesh's vertices (the per-instance attributes
    // enabled, still to be pointed).
    static void SetUpVertexArray(const GpuMesh& g);
    // Copies of meshes nobody holds any more go.
    void ReleaseUnused();
    void Release();
    // What the copies hold on the GPU.
    size_t Bytes() const;

private:
    std::unordered_map<uint64_t, GpuMesh> _meshes;
};

} // namespace engine
