#include "engine/app/OffscreenCapture.h"

#include "engine/app/Window.h"
#include "engine/core/Log.h"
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
    std::unique_ptr<RenderSystem> render;
};

OffscreenCapture::OffscreenCapture() : _impl(std::make_unique<Impl>())
{
}

OffscreenCapture::~OffscreenCapture()
{
    Close();
}

bool OffscreenCapture::Open(int width, int height)
{
    WindowOptions options;
    options.width = width;
    options.height = height;
    options.hidden = true;
    options.resizable = false;
    options.offscreen = !Window::HasDisplay();
    if (!_impl->window.Open(options)) {
        Log::Error("screenshot: no window could be opened for rendering");
        return false;
    }
    _impl->backend = std::make_unique<GLRenderBackend>();
    if (!_impl->backend->Init()) {
        Log::Error("screenshot: no OpenGL 3.3 context could be opened");
        return false;
    }
    UISystem::Install();
    _impl->render = std::make_unique<RenderSystem>(*_impl->backend);
    World::Get().AddSystem(_impl->render.get());
    return true;
}

bool OffscreenCapture::Save(const std::string& path)
{
    RgbaImage image;
    if (!_impl->render || !_impl->backend->ReadPixels(image)) {
        Log::Error("screenshot: the frame could not be read back");
        return false;
    }
    return Png::Write(path, image);
}

void OffscreenCapture::Close()
{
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
