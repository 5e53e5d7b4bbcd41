#pragma once
// Draws the frame's opaque batches, then its blended ones, each with its material's program
// variant; the values every variant shares go to a variant once per pass. Private to
// engine/render.
#include "engine/render/FrameDamage.h"
#include "engine/render/GLApi.h"
#include "engine/render/RenderFrame.h"
#include "engine/render/gl/GLBatchDraw.h"
#include "engine/render/gl/GLPrograms.h"
#include "engine/render/gl/GLTextureCache.h"

namespace engine {

class GLScenePass {
public:
    GLScenePass(GLPrograms& programs, GLTextureCache& textures, GLBatchDraw& batches)
        : _programs(programs), _textures(textures), _batches(batches)
    {
    }

    // With `area`, only what may reach into it is drawn.
    void Draw(const RenderFrame& frame, bool shadows, GLuint shadowMap, const FrameDamage& damage,
              const FrameDamage::PixelRect* area);
    // Picks the material's shader variant and sets its values; false when it cannot draw.
    bool ApplyMaterial(const RenderFrame& frame, const Material& m, bool receive, bool shadows);
    // Starts over: no program in use, and no variant has this pass's values yet.
    void Begin();
    // Another program was used meanwhile: the next material sets its program again.
    void ForgetProgram() { _current = nullptr; }

private:
    void SetFrameUniforms(Program& p, const RenderFrame& frame, bool shadows);

    GLPrograms& _programs;
    GLTextureCache& _textures;
    GLBatchDraw& _batches;
    Program* _current = nullptr;
    const Material* _currentMaterial = nullptr;
    int _variantFrame[GLPrograms::kVariantCount] = {};
};

} // namespace engine
