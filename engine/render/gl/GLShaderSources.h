#pragma once
// The GLSL sources of the renderer's programs, written once in 330 core (gl::ShaderText turns
// them into the browser's dialect). The scene's pair is built in variants by #define lines.
// Private to engine/render.

namespace engine::glsl {

extern const char* const kLitVertex;
extern const char* const kLitFragment;
extern const char* const kDepthVertex;
extern const char* const kDepthFragment;
extern const char* const kOverlayVertex;
extern const char* const kOverlayFragment;
extern const char* const kStampVertex;
extern const char* const kStampFragment;

} // namespace engine::glsl
