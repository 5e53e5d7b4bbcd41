/*
 * Draws the world's frames into a hidden window through a render system registered with the World,
 * and writes the back end's pixels to a PNG on request. Open has to succeed before Save can; Close
 * undoes it and also empties the whole World. CanWrite needs no window and can be asked first.
 */
#include "engine/app/OffscreenCapture.h"

#include <cerrno>
#include <filesystem>
#include <system_error>
#include <unistd.h>

#include "engine/app/Window.h"
#include "engine/core/Log.h"
#include "engine/core/Printable.h"
#include "engine/core/World.h"
#include "engine/render/GLRenderBackend.h"
#include "engine/render/Png.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/RgbaImage.h"
#include "engine/ui/UISystem.h"

namespace engine {

struct OffscreenCapture::Impl {
    Window window;
    // Made once the window's context exists, and freed before it goes.
    std::unique_ptr<GLRenderBackend> backend;
    // Draws through the back end, so it is declared after it and destroyed before it.
    std::unique_ptr<RenderSystem> render;
};

OffscreenCapture::OffscreenCapture() : _impl(std::make_unique<Impl>())
{
}

OffscreenCapture::~OffscreenCapture()
{
    // This resets the World even when Open never ran or Close was already called.
    Close();
}

Result<void> OffscreenCapture::Open(int width, int height)
{
    WindowOptions options;
    options.width = width;
    options.height = height;
    options.hidden = true;
    options.resizable = false;
    options.offscreen = !Window::HasDisplay();
    if (!_impl->window.Open(options)) {
        return Error{"", "no window could be opened for rendering"};
    }
    _impl->backend = std::make_unique<GLRenderBackend>();
    if (!_impl->backend->Init()) {
        return Error{"", "no OpenGL 3.3 context could be opened"};
    }
    UISystem::Install();
    _impl->render = std::make_unique<RenderSystem>(*_impl->backend);
    World::Get().AddSystem(_impl->render.get());
    return {};
}

Result<void> OffscreenCapture::Save(const std::string& path)
{
    // Open sets this last, so it stays null until an Open has succeeded, and is null again after
    // Close.
    if (!_impl->render) {
        return Error{"", "the frame could not be read back"};
    }
    Result<RgbaImage> image = _impl->backend->ReadPixels();
    if (!image) {
        return Error{"", "the frame could not be read back (" + image.Message() + ")"};
    }
    return Png::Write(path, *image);
}

Result<void> OffscreenCapture::CanWrite(const std::string& path)
{
    namespace fs = std::filesystem;
    // Given an error code, the queries below report a failure as false instead of throwing.
    std::error_code ec;
    fs::path file(path);
    if (path.empty()) {
        return Error{"", "no file named"};
    }
    if (fs::is_directory(file, ec)) {
        return Error{"", "is a directory"};
    }
    // A bare name such as "out.png" has no parent path, so the working directory is checked.
    fs::path folder = file.parent_path().empty() ? fs::path(".") : file.parent_path();
    if (!fs::is_directory(folder, ec)) {
        return Error{"", "the folder " + Printable(folder.string(), kPrintableWhole) + " does not exist"};
    }
    bool exists = fs::exists(file, ec);
    // An existing file must be writable itself; a new one needs a writable folder.
    if (::access((exists ? file : folder).c_str(), W_OK) != 0) {
        return Error{"", std::generic_category().message(errno)};
    }
    return {};
}

void OffscreenCapture::Close()
{
    // The World was given a plain pointer, so the system is taken out before it is freed.
    if (_impl->render) {
        World::Get().RemoveSystem(_impl->render.get());
        _impl->render.reset();
    }
    // The scene's objects must be gone by now; their GPU copies go with the back end.
    World::Get().Reset();
    _impl->backend.reset();
    _impl->window.Close();
}

} // namespace engine
