#pragma once
// Which home the program is built for: a desktop window, or a page in the browser (WebAssembly
// with WebGL 2). Code that differs between the two asks here rather than testing the compiler.
namespace engine::platform {

#ifdef __EMSCRIPTEN__
constexpr bool kBrowser = true;
#else
constexpr bool kBrowser = false;
#endif

} // namespace engine::platform
