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
    struct Range {
        size_t offset; // bytes into the index buffer
        GLsizei count;
    };
    std::vector<Range> subMeshes;
};

class GLMeshCache {
public:
    // The mesh's copy, made or brought up to date now.
    GpuMesh* For(const std::shared_ptr<const Mesh>& mesh);
    // Copies of meshes nobody holds any more go.
    void ReleaseUnused();
    void Release();

private:
    std::unordered_map<uint64_t, GpuMesh> _meshes;
};

} // namespace engine
