#pragma once
// The light's shadow map: a depth texture drawn from the light, again only when something that
// casts moved (the frame's caster key says so). Private to engine/render.
#include <cstddef>
#include <cstdint>

#include "engine/render/GLApi.h"
#include "engine/render/RenderFrame.h"
#include "engine/render/gl/GLBatchDraw.h"
#include "engine/render/gl/GLPrograms.h"

namespace engine {

class GLShadowMap {
public:
    GLShadowMap(GLPrograms& programs, GLBatchDraw& batches) : _programs(programs), _batches(batches) {}

    // True when the map was drawn again (what receives shadows may look different).
    bool Draw(const RenderFrame& frame);
    // Runs the depth program once on `g` into the map, so the program is built before it is
    // needed; what the map holds afterwards is nobody's shadow.
    void WarmProgram(const RenderFrame& frame, GpuMesh& g);
    GLuint Map() const { return _map; }
    void Release();
    size_t Bytes() const { return static_cast<size_t>(_size) * static_cast<size_t>(_size) * 4; }

private:
    void Ensure(int size);

    GLPrograms& _programs;
    GLBatchDraw& _batches;
    GLuint _fbo = 0, _map = 0;
    int _size = 0;
    // The casters the map holds now; a frame with the same key reuses it as it is.
    uint64_t _key = 0;
    bool _drawn = false;
};

} // namespace engine
