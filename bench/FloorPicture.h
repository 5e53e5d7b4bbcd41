/*
 * Turns one RenderFrame into a few static GL buffers and replays it with as few calls as its
 * materials allow. Bake copies the frame, sorts its batches into groups and appends their
 * triangles, then those of the shadow casters, to one vertex and one index array, so that a group
 * becomes a byte offset and a count. Draw uploads no geometry: it takes camera, light and overlay
 * commands from the copied frame and the ranges from the groups. Bake has to come first, since it
 * creates the GL objects and Draw returns at once without them. Each call that touches GL, the
 * destructor's included, needs the context current.
 */
#pragma once
// The least work that draws a frame's picture, for the frame bench to measure the renderer
// against: every instance of the frame baked once into static world-space buffers, grouped so
// that each material is one draw with the renderer's own programs (its lighting and shadow
// lookup), the shadow map drawn once at the bake, the interface overlay uploaded once. Drawing
// it is a clear, one draw per material and one per overlay run, into the window, whole.
#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/render/GLApi.h"
#include "engine/render/RenderFrame.h"
#include "engine/render/RenderSettings.h"
#include "engine/render/gl/GLPrograms.h"
#include "engine/render/gl/GLTextureCache.h"

namespace bench {

class FloorPicture {
public:
    FloorPicture() = default;
    // The object owns GL names that its destructor deletes; a copy would delete the same names a
    // second time.
    FloorPicture(const FloorPicture&) = delete;
    FloorPicture& operator=(const FloorPicture&) = delete;
    ~FloorPicture() { Release(); }

    // Takes `frame`'s picture as it stands (untimed: the bake is not the floor's work).
    void Bake(const engine::RenderFrame& frame)
    {
        // The GL objects are made on the first bake, when a context must exist. If the programs do
        // not build, nothing is baked, and a later Bake tries again.
        if (!_made && !Make()) {
            return;
        }
        _frame = frame;
        _groups.clear();
        std::vector<Vertex> vertices;
        std::vector<uint32_t> indices;
        // The shadow pass needs a camera, an enabled light that casts shadows, and at least one
        // caster. Otherwise the map is not drawn and the scene is lit without it.
        const bool shadows =
            frame.hasCamera && frame.light.enabled && frame.light.shadows && !frame.shadowCasters.empty();
        // Opaque batches go first, so their groups come first in the list and blended ones are
        // later drawn over a finished depth buffer.
        for (const std::vector<engine::DrawBatch>* list : {&frame.opaque, &frame.blended}) {
            for (const engine::DrawBatch& b : *list) {
                // With shadows off the receive flag is false for every batch, so batches that
                // differ only in that flag fall into one group and cost one draw.
                GroupFor(b, shadows && b.receiveShadows, list == &frame.blended).batches.push_back(&b);
            }
        }
        for (Group& g : _groups) {
            // The offset is in bytes and the count in indices. With 300 indices already there the
            // offset is 1200; if the group adds 36, the count is 336 - 1200 / 4 = 36.
            g.offset = indices.size() * sizeof(uint32_t);
            for (const engine::DrawBatch* b : g.batches) {
                AddBatch(frame, *b, vertices, indices);
            }
            g.count = static_cast<GLsizei>(indices.size() - g.offset / sizeof(uint32_t));
        }
        // The casters follow the groups in the same buffers as a range of their own. A mesh that
        // is both seen and casting is therefore baked twice.
        _casterOffset = indices.size() * sizeof(uint32_t);
        for (const engine::DrawBatch& b : frame.shadowCasters) {
            AddBatch(frame, b, vertices, indices);
        }
        _casterCount = static_cast<GLsizei>(indices.size() - _casterOffset / sizeof(uint32_t));
        // The index buffer binding is part of the vertex array's state, so the vertex array is
        // bound first; otherwise the bind would change whichever one was current. The buffers keep
        // their names, so the attribute pointers set in Make still hold after a new upload.
        glBindVertexArray(_vao);
        glBindBuffer(GL_ARRAY_BUFFER, _vbo);
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(vertices.size() * sizeof(Vertex)), vertices.data(),
                     GL_STATIC_DRAW);
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, _ibo);
        glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(indices.size() * sizeof(uint32_t)),
                     indices.data(), GL_STATIC_DRAW);
        const engine::OverlayDrawList& overlay = frame.overlay;
        glBindVertexArray(_overlayVao);
        glBindBuffer(GL_ARRAY_BUFFER, _overlayVbo);
        glBufferData(GL_ARRAY_BUFFER,
                     static_cast<GLsizeiptr>(overlay.Vertices().size() * sizeof(engine::OverlayVertex)),
                     overlay.Vertices().data(), GL_STATIC_DRAW);
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, _overlayIbo);
        glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(overlay.Indices().size() * sizeof(uint32_t)),
                     overlay.Indices().data(), GL_STATIC_DRAW);
        glBindVertexArray(0);
        _shadows = shadows;
        // Must follow the upload, because the shadow map is drawn from the buffers just filled.
        if (shadows) {
            DrawShadowMap();
        }
        // The result is not needed yet: asking for each texture now puts any work the cache does
        // on a first request into the bake and not into a measured Draw.
        for (const engine::OverlayCommand& c : overlay.Commands()) {
            _textures.For(c.texture);
        }
    }

    // The baked picture, whole, into the window's framebuffer.
    void Draw(int width, int height)
    {
        if (!_made) {
            return;
        }
        const engine::RenderFrame& f = _frame;
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        // glClear obeys both the scissor box and the depth mask, so both are reset before it; a
        // leftover of either would leave part of the window or the depth buffer uncleared.
        glDisable(GL_SCISSOR_TEST);
        glViewport(0, 0, width, height);
        glDepthMask(GL_TRUE);
        glClearColor(f.clearColor.r, f.clearColor.g, f.clearColor.b, f.clearColor.a);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        if (f.hasCamera) {
            DrawScene();
        }
        DrawOverlay(width, height);
    }

    // A second call returns at the first test, so calling it by hand before the destructor does no
    // harm. The shadow names are still 0 if no bake drew shadows, and GL ignores 0 when deleting.
    void Release()
    {
        if (!_made) {
            return;
        }
        glDeleteVertexArrays(1, &_vao);
        glDeleteVertexArrays(1, &_overlayVao);
        GLuint buffers[4] = {_vbo, _ibo, _overlayVbo, _overlayIbo};
        glDeleteBuffers(4, buffers);
        glDeleteFramebuffers(1, &_shadowFbo);
        glDeleteTextures(1, &_shadowMap);
        _textures.Release();
        _programs.Release();
        _made = false;
    }

private:
    // The layout is what Make describes to GL: 12 bytes of position, 12 of normal, 4 of colour and
    // 8 of texture coordinates, 36 in all. A change here needs the matching attribute pointer
    // changed too.
    struct Vertex {
        float position[3];
        float normal[3];
        uint8_t color[4];
        float uv[2];
    };
    // GroupFor fills this by position, so the order of the fields matters. The batch pointers lead
    // into the frame passed to Bake and are for use during that call only. DrawScene reads the
    // material through its raw pointer at each draw, so the material must still exist then.
    struct Group {
        const engine::Material* material;
        bool receive, blended;
        std::vector<const engine::DrawBatch*> batches;
        size_t offset = 0; // bytes into the index buffer
        GLsizei count = 0;
    };

    // The programs are built before any buffer is generated, so a failure returns with no buffers
    // to delete. _made is set last, once both vertex arrays are complete.
    bool Make()
    {
        if (!_programs.Build()) {
            return false;
        }
        _textures.Init(engine::gl::HasTextureStorage());
        glGenVertexArrays(1, &_vao);
        glGenBuffers(1, &_vbo);
        glGenBuffers(1, &_ibo);
        // glVertexAttribPointer records the vertex buffer bound at that moment, so the vertex
        // array and then its buffer must be bound before the pointers are set. Only inputs 0 to 3
        // are enabled; IdentityInstance supplies the rest.
        glBindVertexArray(_vao);
        glBindBuffer(GL_ARRAY_BUFFER, _vbo);
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, _ibo);
        auto stride = static_cast<GLsizei>(sizeof(Vertex));
        glEnableVertexAttribArray(0);
        glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(Vertex, position)));
        glEnableVertexAttribArray(1);
        glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(Vertex, normal)));
        glEnableVertexAttribArray(2);
        // GL_TRUE maps the bytes 0 to 255 onto 0 to 1 for the shader. The overlay's colours are
        // floats already and are passed as they are.
        glVertexAttribPointer(2, 4, GL_UNSIGNED_BYTE, GL_TRUE, stride,
                              reinterpret_cast<void*>(offsetof(Vertex, color)));
        glEnableVertexAttribArray(3);
        glVertexAttribPointer(3, 2, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(Vertex, uv)));
        glGenVertexArrays(1, &_overlayVao);
        glGenBuffers(1, &_overlayVbo);
        glGenBuffers(1, &_overlayIbo);
        glBindVertexArray(_overlayVao);
        glBindBuffer(GL_ARRAY_BUFFER, _overlayVbo);
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, _overlayIbo);
        auto ostride = static_cast<GLsizei>(sizeof(engine::OverlayVertex));
        glEnableVertexAttribArray(0);
        glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, ostride,
                              reinterpret_cast<void*>(offsetof(engine::OverlayVertex, position)));
        glEnableVertexAttribArray(1);
        glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, ostride,
                              reinterpret_cast<void*>(offsetof(engine::OverlayVertex, uv)));
        glEnableVertexAttribArray(2);
        glVertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, ostride,
                              reinterpret_cast<void*>(offsetof(engine::OverlayVertex, color)));
        glBindVertexArray(0);
        _made = true;
        return true;
    }

    // Searches by material, receive flag and blending, and appends a group when none fits, so the
    // list keeps the order of first use, which is also the draw order. The reference holds only
    // until the next call, since appending may move the vector.
    Group& GroupFor(const engine::DrawBatch& b, bool receive, bool blended)
    {
        for (Group& g : _groups) {
            if (g.material == b.material.get() && g.receive == receive && g.blended == blended) {
                return g;
            }
        }
        _groups.push_back({b.material.get(), receive, blended, {}, 0, 0});
        return _groups.back();
    }

    // Clamping first keeps the cast in range, and adding 0.5 rounds to nearest: 0.5 gives 127.5 +
    // 0.5 = 128, and 1 gives 255.5, cut to 255.
    static uint8_t Byte(float v) { return static_cast<uint8_t>(std::clamp(v, 0.0f, 1.0f) * 255.0f + 0.5f); }

    // The batch's instances in world space, their colour in their vertices.
    static void AddBatch(const engine::RenderFrame& frame, const engine::DrawBatch& b, std::vector<Vertex>& vertices,
                         std::vector<uint32_t>& indices)
    {
        const engine::Mesh& mesh = *b.mesh;
        // A batch with no such submesh adds nothing. If its whole group stays empty, DrawScene
        // skips it by its zero count.
        if (b.subMesh < 0 || b.subMesh >= mesh.SubMeshCount()) {
            return;
        }
        const auto& pos = mesh.Vertices();
        const auto& nor = mesh.Normals();
        const auto& col = mesh.Colors();
        const auto& uv = mesh.UV();
        const auto& tri = mesh.GetTriangles(b.subMesh);
        for (uint32_t k = b.firstInstance; k < b.firstInstance + b.instanceCount; ++k) {
            const engine::InstanceData& in = frame.instances[k];
            const float* m = in.model;
            const float* n = in.normal;
            // Mesh indices count from the mesh's own first vertex. Each instance gets a full copy
            // of the vertices, so adding the array's size before the copy makes them point at that
            // copy: with 100 vertices already there, index 3 becomes 103.
            const auto base = static_cast<uint32_t>(vertices.size());
            for (size_t i = 0; i < pos.size(); ++i) {
                const engine::Vector3 p = pos[i];
                // Meshes may lack these arrays or have shorter ones: the gaps are filled with an
                // upward normal, white and a zero coordinate, so that each vertex is complete.
                const engine::Vector3 q = i < nor.size() ? nor[i] : engine::Vector3::Up();
                const engine::Color c = i < col.size() ? col[i] : engine::Color::White();
                const engine::Vector2 t = i < uv.size() ? uv[i] : engine::Vector2{};
                Vertex v{};
                for (int r = 0; r < 3; ++r) {
                    // Both matrices are stored column by column, with the translation in m[12] to
                    // m[14]. With an identity matrix but m[12] = 5, a point at x = 2 lands at 7.
                    // The normal takes no translation and is not brought back to unit length here.
                    v.position[r] = m[r] * p.x + m[4 + r] * p.y + m[8 + r] * p.z + m[12 + r];
                    v.normal[r] = n[r] * q.x + n[3 + r] * q.y + n[6 + r] * q.z;
                }
                v.color[0] = Byte(c.r * in.color.r);
                v.color[1] = Byte(c.g * in.color.g);
                v.color[2] = Byte(c.b * in.color.b);
                v.color[3] = Byte(c.a * in.color.a);
                v.uv[0] = t.x;
                v.uv[1] = t.y;
                vertices.push_back(v);
            }
            // Stopping at i + 2 leaves out an incomplete triangle at the end of the list.
            for (size_t i = 0; i + 2 < tri.size(); i += 3) {
                // A mirrored copy is baked with its winding turned back.
                indices.push_back(base + tri[i]);
                // Mirroring reverses the direction in which a triangle's corners run, and
                // back-face culling would then drop its front. Swapping the last two corners, so
                // that 0, 1, 2 becomes 0, 2, 1, restores it.
                indices.push_back(base + tri[b.mirrored ? i + 2 : i + 1]);
                indices.push_back(base + tri[b.mirrored ? i + 1 : i + 2]);
            }
        }
    }

    // The baked vertices are in world space already: the per-instance inputs read as constants.
    static void IdentityInstance()
    {
        // Inputs 4 to 7 take the columns of an identity model matrix, 8 to 10 those of the normal
        // matrix, and 11 a white colour. GL reads these current values where no array is enabled.
        // They belong to the context and not to the vertex array, so they are set again before
        // each pass.
        for (GLuint c = 0; c < 4; ++c) {
            glVertexAttrib4f(4 + c, c == 0, c == 1, c == 2, c == 3);
        }
        for (GLuint c = 0; c < 3; ++c) {
            glVertexAttrib3f(8 + c, c == 0, c == 1, c == 2);
        }
        glVertexAttrib4f(11, 1, 1, 1, 1);
    }

    void DrawShadowMap()
    {
        const engine::RenderFrame& f = _frame;
        // The light's own size wins when positive, otherwise the global setting counts. Either is
        // held within 64 to 8192, so a light asking for 20 gets 64.
        int size = f.light.shadowMapSize > 0 ? std::clamp(f.light.shadowMapSize, 64, 8192)
                                             : std::clamp(engine::RenderSettings::shadowMapSize, 64, 8192);
        // Storage is allocated on the first use and when the size changes. The names are generated
        // only once, so a new size replaces the texture's storage under the same name.
        if (!_shadowFbo || size != _shadowSize) {
            if (!_shadowFbo) {
                glGenFramebuffers(1, &_shadowFbo);
                glGenTextures(1, &_shadowMap);
            }
            glBindTexture(GL_TEXTURE_2D, _shadowMap);
            glTexImage2D(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT24, size, size, 0, GL_DEPTH_COMPONENT,
                         engine::gl::kDepthTextureType, nullptr);
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
            // With the compare mode on, a shadow lookup returns the result of a depth test and not
            // the stored depth; linear filtering then blends neighbouring results into a softer
            // edge.
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_MODE, GL_COMPARE_REF_TO_TEXTURE);
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_FUNC, GL_LEQUAL);
            glBindFramebuffer(GL_FRAMEBUFFER, _shadowFbo);
            glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, _shadowMap, 0);
            engine::gl::DrawNoColorBuffer();
            glReadBuffer(GL_NONE);
            _shadowSize = size;
        }
        // Set on every shadow bake, because a frame may switch soft shadows without changing the
        // map's size.
        GLint filter = f.light.softShadows ? GL_LINEAR : GL_NEAREST;
        glBindTexture(GL_TEXTURE_2D, _shadowMap);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, filter);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, filter);
        glBindFramebuffer(GL_FRAMEBUFFER, _shadowFbo);
        glViewport(0, 0, size, size);
        glDepthMask(GL_TRUE);
        glClear(GL_DEPTH_BUFFER_BIT);
        glEnable(GL_DEPTH_TEST);
        glDepthFunc(GL_LESS);
        // Faces turned either way are drawn into the map, so thin or open meshes cast shadows too.
        glDisable(GL_CULL_FACE);
        // The offset pushes the stored depths slightly away from the light, so that a lit surface
        // does not shadow itself. It is switched off after the draw, or it would shift the scene's
        // depths as well.
        glEnable(GL_POLYGON_OFFSET_FILL);
        glPolygonOffset(1.5f, 2.0f);
        glUseProgram(_programs.depth.id);
        glUniformMatrix4fv(_programs.depth.U(engine::kUViewProjection), 1, GL_FALSE, f.light.shadowViewProjection.m);
        glBindVertexArray(_vao);
        IdentityInstance();
        glDrawElements(GL_TRIANGLES, _casterCount, GL_UNSIGNED_INT, reinterpret_cast<void*>(_casterOffset));
        glDisable(GL_POLYGON_OFFSET_FILL);
        glBindVertexArray(0);
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
    }

    void SetFrameUniforms(engine::Program& p) const
    {
        using namespace engine;
        const RenderFrame& f = _frame;
        glUniformMatrix4fv(p.U(kUViewProjection), 1, GL_FALSE, f.viewProjection.m);
        glUniformMatrix4fv(p.U(kUShadowViewProjection), 1, GL_FALSE, f.light.shadowViewProjection.m);
        Vector3 toLight = -f.light.direction;
        glUniform3f(p.U(kUToLight), toLight.x, toLight.y, toLight.z);
        // A disabled light is sent as black, which leaves only the sky and ground colours to light
        // the scene.
        float li = f.light.enabled ? f.light.intensity : 0.0f;
        glUniform3f(p.U(kULightColor), f.light.color.r * li, f.light.color.g * li, f.light.color.b * li);
        glUniform3f(p.U(kUSky), f.ambientSky.r, f.ambientSky.g, f.ambientSky.b);
        glUniform3f(p.U(kUGround), f.ambientGround.r, f.ambientGround.g, f.ambientGround.b);
        glUniform3f(p.U(kUCameraPosition), f.cameraPosition.x, f.cameraPosition.y, f.cameraPosition.z);
        glUniform1f(p.U(kUShadowStrength), _shadows ? f.light.shadowStrength : 0.0f);
        // The frame gives its bias in world units, but the shader compares depths. The matrix
        // entry is the change of clip depth per unit, halved because clip depth spans -1 to 1 and
        // stored depth 0 to 1: an entry of -0.1 gives 0.05, so a bias of 0.2 becomes 0.01.
        float depthPerUnit = std::fabs(f.light.shadowViewProjection.At(2, 2)) * 0.5f;
        glUniform1f(p.U(kUShadowBias), f.light.shadowBias * depthPerUnit);
        // These unit numbers must agree with DrawScene, which binds the shadow map on unit 1 and
        // the material's texture on unit 0.
        glUniform1i(p.U(kUTexture), 0);
        glUniform1i(p.U(kUShadowMap), 1);
    }

    void DrawScene()
    {
        using namespace engine;
        const RenderFrame& f = _frame;
        const Rect& vp = f.viewport;
        glViewport(static_cast<GLint>(vp.x), static_cast<GLint>(vp.y), static_cast<GLsizei>(vp.width),
                   static_cast<GLsizei>(vp.height));
        glActiveTexture(GL_TEXTURE1);
        glBindTexture(GL_TEXTURE_2D, _shadows ? _shadowMap : 0);
        // Unit 0 is made active again so that the texture binds in the loop below do not replace
        // the shadow map.
        glActiveTexture(GL_TEXTURE0);
        glEnable(GL_DEPTH_TEST);
        glDepthFunc(GL_LEQUAL);
        glBindVertexArray(_vao);
        IdentityInstance();
        // Uniforms stay with their program, so the values shared by the whole frame are sent once
        // per variant in each pass and not for each group.
        bool framed[GLPrograms::kVariantCount] = {};
        for (const Group& g : _groups) {
            const Material& m = *g.material;
            // The shadow bit is set only for lit materials: an unlit one that receives shadows
            // still takes the variant without them.
            int flags = (m.mainTexture ? GLPrograms::kTextured : 0) | (m.unlit ? 0 : GLPrograms::kLit) |
                        (!m.unlit && g.receive ? GLPrograms::kShadows : 0);
            Program* p = _programs.Variant(flags);
            if (!p || g.count == 0) {
                continue;
            }
            glUseProgram(p->id);
            if (!framed[flags]) {
                SetFrameUniforms(*p);
                framed[flags] = true;
            }
            if (g.blended) {
                glEnable(GL_BLEND);
                // Blended surfaces are tested against the depth buffer but do not write to it, so
                // one cannot hide another that is drawn after it.
                glDepthMask(GL_FALSE);
                glBlendFuncSeparate(GL_SRC_ALPHA, m.blendMode == BlendMode::Additive ? GL_ONE : GL_ONE_MINUS_SRC_ALPHA,
                                    m.blendMode == BlendMode::Additive ? GL_ZERO : GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
            } else {
                glDisable(GL_BLEND);
                glDepthMask(GL_TRUE);
            }
            if (m.doubleSided) {
                glDisable(GL_CULL_FACE);
            } else {
                glEnable(GL_CULL_FACE);
            }
            glUniform4f(p->U(kUColor), m.color.r, m.color.g, m.color.b, m.color.a);
            glUniform3f(p->U(kUEmission), m.emissionColor.r, m.emissionColor.g, m.emissionColor.b);
            if (flags & GLPrograms::kTextured) {
                glUniform4f(p->U(kUTextureST), m.mainTextureScale.x, m.mainTextureScale.y, m.mainTextureOffset.x,
                            m.mainTextureOffset.y);
                glBindTexture(GL_TEXTURE_2D, _textures.For(m.mainTexture));
            }
            if (flags & GLPrograms::kLit) {
                float smooth = std::clamp(m.smoothness, 0.0f, 1.0f);
                // Maps smoothness to a highlight exponent that grows by powers of two: 0 gives 4,
                // 0.5 gives 64 and 1 gives 1024.
                glUniform1f(p->U(kUShininess), std::exp2(8.0f * smooth + 2.0f));
                glUniform1f(p->U(kUSpecular), smooth);
            }
            glDrawElements(GL_TRIANGLES, g.count, GL_UNSIGNED_INT, reinterpret_cast<void*>(g.offset));
        }
        // The last group may have been a blended one, which leaves depth writing off and blending
        // on.
        glDepthMask(GL_TRUE);
        glDisable(GL_BLEND);
        glBindVertexArray(0);
    }

    void DrawOverlay(int width, int height)
    {
        using namespace engine;
        const OverlayDrawList& list = _frame.overlay;
        if (list.Empty()) {
            return;
        }
        // DrawScene has narrowed the viewport to the camera's rectangle, while the overlay covers
        // the whole window.
        glViewport(0, 0, width, height);
        // Without a depth test the overlay lies over the scene, and its commands cover one another
        // in list order.
        glDisable(GL_DEPTH_TEST);
        glDisable(GL_CULL_FACE);
        glEnable(GL_BLEND);
        glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
        glUseProgram(_programs.overlay.id);
        glUniform2f(_programs.overlay.U(kUScreen), static_cast<float>(width), static_cast<float>(height));
        glUniform1i(_programs.overlay.U(kUTexture), 0);
        glBindVertexArray(_overlayVao);
        for (const OverlayCommand& c : list.Commands()) {
            if (c.clipped) {
                glEnable(GL_SCISSOR_TEST);
                // glScissor raises an error on a negative size and would leave the previous box in
                // force, so the width and height are held at 0 or more; an empty box draws
                // nothing.
                glScissor(static_cast<int>(c.clip.x), static_cast<int>(c.clip.y),
                          static_cast<int>(std::max(0.0f, c.clip.width)),
                          static_cast<int>(std::max(0.0f, c.clip.height)));
            } else {
                glDisable(GL_SCISSOR_TEST);
            }
            glBindTexture(GL_TEXTURE_2D, _textures.For(c.texture));
            // The command counts its start in indices and GL wants bytes, so a first index of 90
            // becomes offset 360.
            glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(c.indexCount), GL_UNSIGNED_INT,
                           reinterpret_cast<void*>(c.firstIndex * sizeof(uint32_t)));
        }
        // The last command may have been clipped.
        glDisable(GL_SCISSOR_TEST);
        glDisable(GL_BLEND);
        glBindVertexArray(0);
    }

    bool _made = false;
    engine::GLPrograms _programs;
    engine::GLTextureCache _textures;
    // A copy, so Draw does not need the caller's frame to stay as it was at the bake.
    engine::RenderFrame _frame;
    std::vector<Group> _groups;
    // Whether the last Bake drew the shadow map. DrawScene and SetFrameUniforms go by this, so an
    // older map is not sampled after a bake without shadows.
    bool _shadows = false;
    GLuint _vao = 0, _vbo = 0, _ibo = 0, _overlayVao = 0, _overlayVbo = 0, _overlayIbo = 0;
    size_t _casterOffset = 0;
    GLsizei _casterCount = 0;
    GLuint _shadowFbo = 0, _shadowMap = 0;
    int _shadowSize = 0;
};

} // namespace bench
