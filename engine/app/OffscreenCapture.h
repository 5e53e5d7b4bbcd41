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
    // from now on is drawn. False with one error line when no GL context can be had.
    bool Open(int width, int height);
    // Writes the last drawn frame; false with one error line.
    bool Save(const std::string& path);
    void Close();

private:
    struct Impl;
    std::unique_ptr<Impl> _impl;
};

} // namespace engine
