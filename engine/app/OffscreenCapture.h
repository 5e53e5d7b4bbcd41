#pragma once
// Renders the frames of a scripted or headless run into a hidden window and saves the last one
// as a PNG, so scripted runs can be looked at as a player would see them.
#include <memory>
#include <string>

#include "engine/core/Result.h"

namespace engine {

class OffscreenCapture {
public:
    OffscreenCapture();
    ~OffscreenCapture();
    OffscreenCapture(const OffscreenCapture&) = delete;
    OffscreenCapture& operator=(const OffscreenCapture&) = delete;

    // A hidden window of that size (offscreen without a display) with the renderer; every frame
    // from now on is drawn. Fails with the reason when no GL context can be had.
    Result<void> Open(int width, int height);
    // Writes the last drawn frame, or fails with the reason.
    Result<void> Save(const std::string& path);
    void Close();

    // Whether a PNG could be written at `path` (a file or nothing there, in a writable folder),
    // checked before a run so that a bad path fails at once with the reason.
    static Result<void> CanWrite(const std::string& path);

private:
    struct Impl;
    std::unique_ptr<Impl> _impl;
};

} // namespace engine
