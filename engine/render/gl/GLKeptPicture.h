#pragma once
// Whether a frame is drawn whole or only where it changed: the picture from the last frame is
// kept only where it is known to be there still, and FrameDamage's fingerprints say which
// rectangles changed since. Private to engine/render.
#include <cstdint>

#include "engine/render/FrameDamage.h"
#include "engine/render/RenderFrame.h"

namespace engine {

class GLKeptPicture {
public:
    // Works out this frame's damage. `keep`: the picture is kept between frames at all;
    // `intoWindow`: it is kept in the window's back buffer; `forceWhole`: something outside
    // the frame changed what it shows. True when the whole picture is to be drawn.
    bool DrawsWhole(const RenderFrame& frame, bool keep, bool intoWindow, bool forceWhole);
    // Marks the window's back buffer as holding this frame, after it is drawn.
    void StampWindow();
    // The window's pixels are no longer the kept picture.
    void Forget() { _stamp = 0; }
    const FrameDamage& Damage() const { return _damage; }

private:
    bool WindowKeptPicture() const;

    // The last frame's stamp in the depth of the window's corner pixel (0 before any).
    uint32_t _stamp = 0;
    FrameDamage _damage;
};

} // namespace engine
