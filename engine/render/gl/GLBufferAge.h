#pragma once
// How many frames old the window's back buffer is, as the window system says (EGL_EXT_buffer_age
// or GLX_EXT_buffer_age): 1 when it holds the last frame drawn, 0 when its pixels are undefined.
// Only the window system can know this; a swap promises nothing about the back buffer by itself.
// Private to engine/render.

namespace engine {

class GLBufferAge {
public:
    // Looks for the extension on the context current now; false when there is none.
    bool Init();
    bool Known() const { return _api != Api::Unknown; }
    // The back buffer's age now (0 when unknown).
    int Age() const;

private:
    enum class Api { Unknown, Egl, Glx };
    Api _api = Api::Unknown;
};

} // namespace engine
