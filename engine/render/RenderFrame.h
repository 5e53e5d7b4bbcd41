#pragma once
// Everything one frame draws, worked out from the scene without any graphics library: the
// camera, the light and its shadow volume, and batches of instances (renderers sharing a mesh,
// a sub-mesh and a material become one batch, drawn with one instanced draw call). The GL back
// end turns it into draw calls; the null back end only keeps it, so tests can look at it.
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/core/Math.h"
#include "engine/render/Bounds.h"
#include "engine/render/Material.h"
#include "engine/render/Matrix4x4.h"
#include "engine/render/Mesh.h"
#include "engine/render/RenderOverlay.h"

namespace engine {

// One drawn copy of a mesh: its world matrix, the matrix for its normals and a colour that
// multiplies the material's (white for renderers, the particle's colour for particles).
struct InstanceData {
    float model[16];
    float normal[9];
    Color color;
};

struct DrawBatch {
    std::shared_ptr<const Mesh> mesh;
    int subMesh = 0;
    std::shared_ptr<const Material> material;
    bool receiveShadows = true;
    bool mirrored = false;      // negatively scaled: the winding is reversed
    uint32_t firstInstance = 0; // into RenderFrame::instances
    uint32_t instanceCount = 0;
};

struct RenderFrameLight {
    bool enabled = false;
    Vector3 direction{0, -1, 0}; // the way the light travels
    Color color = Color::White();
    float intensity = 1;
    bool shadows = false;
    bool softShadows = true;
    float shadowStrength = 0;
    float shadowBias = 0;
    Matrix4x4 shadowViewProjection; // world to the shadow map's clip space
    int shadowMapSize = 0;          // texels across the map
    // Tells shadow maps apart: equal keys mean the same casters in the same places under the
    // same volume, so a map drawn for one serves the other.
    uint64_t shadowCasterKey = 0;
};

struct RenderFrameStats {
    int visibleRenderers = 0;
    int culledRenderers = 0;
    int particles = 0;
    int triangles = 0; // in the camera's pass
};

struct RenderFrame {
    int width = 0; // the screen in pixels
    int height = 0;
    Color clearColor;
    bool hasCamera = false;
    Rect viewport; // the camera's pixel rectangle
    Matrix4x4 view;
    Matrix4x4 projection;
    Matrix4x4 viewProjection;
    Vector3 cameraPosition;
    Color ambientSky;
    Color ambientGround;
    RenderFrameLight light;

    std::vector<InstanceData> instances;
    std::vector<DrawBatch> opaque;        // small objects first, big ones last (early depth rejection)
    std::vector<DrawBatch> blended;       // back to front
    std::vector<DrawBatch> shadowCasters; // drawn into the shadow map
    OverlayDrawList overlay;
    RenderFrameStats stats;

    // Draw calls the frame costs: scene batches, shadow batches and overlay runs.
    int DrawCallCount() const
    {
        return static_cast<int>(opaque.size() + blended.size() + shadowCasters.size() + overlay.Commands().size());
    }
    void Clear();
};

// Fills `frame` from the scene: the main camera, the first light, every enabled renderer and
// particle effect, and the registered overlays. Buffers are reused from the previous frame.
void BuildRenderFrame(int screenWidth, int screenHeight, RenderFrame& frame);

} // namespace engine
