#pragma once
// Draws the frame's opaque batches, then its blended ones, each with its material's program
// variant; the values every variant shares go to a variant once per pass. Private to
// engine/render.
#include <vector>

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

    // With `areas`, only what may reach into them is drawn, each batch's material set once for
    // all of them (the scissor test is on, and the scissor is the batches' to set).
    void Draw(const RenderFrame& frame, bool shadows, GLuint shadowMap, const FrameDamage& damage,
              const std::vector<FrameDamage::PixelRect>* areas);
    // Picks the material's shader variant and sets its values; false when it cannot draw.
    bool ApplyMaterial(const RenderFrame& frame, const Material& m, bool receive, bool shadows);
    // Starts over: no program in use, and no variant has this pass's values yet.
    void Begin();
    // Another program was used meanwhile: the next material sets its program again.
    void ForgetProgram() { _current = nullptr; }
    // A picture is drawn whole from here: what the programs hold of the last frame's values is
    // set again. Frames drawn in part since share those values (their camera and light are the
    // same, or they would be drawn whole), so each variant's go to it once for all of them.
    void NewPicture() { ++_picture; }

private:
    void SetFrameUniforms(Program& p, const RenderFrame& frame, bool shadows);
    // Whether any instance of the batch may reach into any of the areas.
    static bool Touches(const DrawBatch& b, const FrameDamage& damage,
                        const std::vector<FrameDamage::PixelRect>& areas);

    GLPrograms& _programs;
    GLTextureCache& _textures;
    GLBatchDraw& _batches;
    Program* _current = nullptr;
    const Material* _currentMaterial = nullptr;
    int _variantFrame[GLPrograms::kVariantCount] = {};
    uint64_t _picture = 1;
    // The picture each variant last had the frame's values for, and with or without shadows.
    uint64_t _variantPicture[GLPrograms::kVariantCount] = {};
    bool _variantShadows[GLPrograms::kVariantCount] = {};
};

} // namespace engine
