#pragma once
// Whether a frame is drawn whole or only where it changed: the picture from the last frame is
// kept only where it is known to be there still, and FrameDamage's fingerprints say which
// rectangles changed since. A picture kept in the window's back buffer is known to be there
// when the window system says the buffer is one frame old (buffer age); where it cannot say,
// on a software rasterizer, each frame leaves a stamp in the buffer's colour and depth, and the
// next frame finds both only in the buffer it drew; on a GPU, where reading it back would
// stall, such a buffer is never taken as kept and a changed frame is drawn whole. A frame
// where nothing changed is never drawn. Private to engine/render.
#include <cstdint>

#include "engine/render/FrameDamage.h"
#include "engine/render/GLApi.h"
#include "engine/render/RenderFrame.h"
#include "engine/render/gl/GLBufferAge.h"
#include "engine/render/gl/GLPrograms.h"

namespace engine {

class GLKeptPicture {
public:
    explicit GLKeptPicture(GLPrograms& programs) : _programs(programs) {}

    // Asks the current context's window system for buffer ages. `stampAllowed`: where it cannot
    // say, the stamp may be read back (cheap on a software rasterizer, a stall on a GPU);
    // otherwise a picture in a buffer of unknown age is never taken as kept.
    void Init(bool stampAllowed);
    void Release();
    // Works out this frame's damage. `keep`: the picture is kept between frames at all;
    // `intoWindow`: it is kept in the window's back buffer; `forceWhole`: something outside
    // the frame changed what it shows. True when the whole picture is to be drawn.
    bool DrawsWhole(const RenderFrame& frame, bool keep, bool intoWindow, bool forceWhole);
    // Marks the window's back buffer as holding this frame, after it is drawn.
    void StampWindow();
    // The window's pixels are no longer the kept picture (something else was drawn and shown
    // there): the next frame is drawn whole, though nothing in it changed.
    void Forget()
    {
        _stamp = 0;
        _damage.Invalidate();
    }
    const FrameDamage& Damage() const { return _damage; }
    // The window system tells the back buffer's age.
    bool AgeKnown() const { return _age.Known(); }

private:
    bool WindowKeptPicture() const;
    bool StampFound() const;
    void StampColour();

    GLPrograms& _programs;
    GLBufferAge _age;
    GLuint _stampVao = 0;
    // The last frame drawn into the window (0 before any, or once its pixels are lost).
    uint32_t _stamp = 0;
    bool _stampAllowed = true;
    FrameDamage _damage;
};

} // namespace engine
