#pragma once
// Renders the frames of a scripted or headless run into a hidden window and saves the last one
// as a PNG, so scripted runs can be looked at as a player would see them.
#include <memory>
#include <string>

namespace engine {

class OffscreenCapture {
public:
    OffscreenCapture();
    ~OffscreenCapture();
    OffscreenCapture(const OffscreenCapture&) = delete;
    OffscreenCapture& operator=(const OffscreenCapture&) = delete;

    // A hidden window of that size (offscreen without a display) with the renderer; every frame
    // from now on is drawn. False with the reason when no GL context can be had.
    bool Open(int width, int height, std::string& reason);
    // Writes the last drawn frame; false with the reason.
    bool Save(const std::string& path, std::string& reason);
    void Close();

    // Whether a PNG could be written at `path` (a file or nothing there, in a writable folder),
    // checked before a run so that a bad path fails at once; false with the reason.
    static bool CanWrite(const std::string& path, std::string& reason);

private:
    struct Impl;
    std::unique_ptr<Impl> _impl;
};

} // namespace engine
