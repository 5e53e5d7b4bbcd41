#include "engine/app/GameLoop.h"

#include <chrono>
#include <cstdio>
#include <thread>

#include "engine/app/FrameClock.h"
#include "engine/app/Window.h"
#include "engine/audio/AudioDevice.h"
#include "engine/core/Log.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Screen.h"
#include "engine/core/World.h"
#include "engine/data/KeyValueStore.h"
#include "engine/render/GLRenderBackend.h"
#include "engine/render/Png.h"
#include "engine/render/RenderSystem.h"
#include "engine/ui/UISystem.h"

namespace engine {

namespace {

double Now()
{
    using namespace std::chrono;
    return duration<double>(steady_clock::now().time_since_epoch()).count();
}

// Honours Screen::SetResolution by resizing the window to the asked size, once per new request.
class ResolutionRequests {
public:
    void Apply(Window& window)
    {
        int w = Screen::requestedWidth, h = Screen::requestedHeight;
        if (w <= 0 || h <= 0 || (w == _width && h == _height)) {
            return;
        }
        _width = w;
        _height = h;
        if (w != window.DrawableWidth() || h != window.DrawableHeight()) {
            window.SetDrawableSize(w, h);
        }
    }

private:
    int _width = 0, _height = 0;
};

} // namespace

int GameLoop::Run(const AppOptions& options, const std::string& startScene)
{
    const bool screenshot = !options.screenshot.empty();
    const bool display = Window::HasDisplay();
    if (!screenshot && !display) {
        std::fprintf(stderr,
                     "crate-sort: no display to open a window on (DISPLAY is not set). Play on a virtual one with "
                     "'xvfb-run -a ./play', save a picture of the game with '--screenshot OUT.png', or run a "
                     "scripted game headless with 'crate-sort scenario FILE'\n");
        return kExitNoDisplay;
    }

    Window window;
    WindowOptions wo;
    wo.width = options.windowWidth;
    wo.height = options.windowHeight;
    wo.hidden = screenshot;
    wo.offscreen = !display;
    if (!window.Open(wo)) {
        return kExitNoGraphics;
    }
    GLRenderBackend backend;
    if (!backend.Init()) {
        return kExitNoGraphics;
    }
    Log::Debug("renderer: " + backend.Name());

    UISystem::Install();
    RenderSystem render(backend);
    World::Get().AddSystem(&render);
    if (!screenshot) {
        AudioDevice::OpenSystemOutput();
    }
    if (SceneManager::IsRegistered(startScene)) {
        SceneManager::LoadScene(startScene);
    } else {
        Log::Debug("The scene '" + startScene + "' is not registered: showing an empty scene");
    }

    int exitCode = 0;
    int frames = 0;
    FrameClock clock(Now());
    ResolutionRequests resolution;
    bool wasFocused = Application::isFocused;
    for (;;) {
        if (!window.PumpEvents() || Application::quitRequested) {
            break;
        }
        resolution.Apply(window);
        if (wasFocused && !Application::isFocused) {
            // Going to the background is a moment to keep the player's progress.
            KeyValueStore::Main().Save();
        }
        wasFocused = Application::isFocused;
        if (!screenshot && !Application::isFocused && !Application::runInBackground) {
            window.WaitForEvent(100);
            clock.Reset(Now());
            continue;
        }

        // Screenshots step exact frames, so the picture is the same on every machine.
        float dt = screenshot ? 1.0f / 60.0f : clock.Tick(Now());
        World::Get().Frame(dt);
        ++frames;

        bool due = options.frames > 0        ? frames >= options.frames
                   : options.screenshotReady ? options.screenshotReady() || frames >= kScreenshotFrameLimit
                                             : frames >= kScreenshotDefaultFrames;
        if (screenshot && due) {
            RgbaImage image;
            if (!backend.ReadPixels(image)) {
                Log::Error("screenshot: the frame could not be read back");
                exitCode = kExitScreenshotFailed;
            } else if (!Png::Write(options.screenshot, image)) {
                exitCode = kExitScreenshotFailed;
            } else {
                Log::Debug("screenshot: " + options.screenshot + " after " + std::to_string(frames) + " frames");
            }
            break;
        }
        window.SwapBuffers();
        if (!screenshot) {
            double wait = clock.WaitAfterFrame(Now(), Application::targetFrameRate);
            if (wait > 0) {
                std::this_thread::sleep_for(std::chrono::duration<double>(wait));
            }
        }
    }

    World::Get().RemoveSystem(&render);
    if (!screenshot) {
        AudioDevice::Close();
    }
    // The scene's objects go while the context still exists; GPU copies are freed with it.
    World::Get().Reset();
    return exitCode;
}

} // namespace engine
