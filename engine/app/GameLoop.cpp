#include "engine/app/GameLoop.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>

#include "engine/app/FrameClock.h"
#include "engine/app/FrameDriver.h"
#include "engine/app/OffscreenCapture.h"
#include "engine/app/Window.h"
#include "engine/audio/AudioDevice.h"
#include "engine/core/Application.h"
#include "engine/core/Log.h"
#include "engine/core/Platform.h"
#include "engine/core/Printable.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Screen.h"
#include "engine/core/World.h"
#include "engine/data/KeyValueStore.h"
#include "engine/render/GLRenderBackend.h"
#include "engine/render/Png.h"
#include "engine/render/RenderSystem.h"
#include "engine/ui/SpriteLibrary.h"
#include "engine/ui/UISystem.h"

namespace engine {

namespace {

// The steady clock does not jump when the system time is set, so differences between two calls are
// real elapsed time.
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
        // An unchanged request is ignored: after 1280 by 720 has been applied, a window that later
        // becomes 1000 by 600 is left alone until the game asks for another size.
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

// Everything a running program holds between frames. It lives on the heap: in the browser the
// frames run after Run's own stack is gone.
struct LoopState {
    explicit LoopState(const AppOptions& o) : options(o), screenshot(!o.screenshot.empty()), render(backend) {}

    AppOptions options;
    bool screenshot;
    Window window;
    GLRenderBackend backend;
    RenderSystem render;
    FrameClock clock{Now()};
    ResolutionRequests resolution;
    bool wasFocused = Application::isFocused;
    bool wasIdle = false;
    int frames = 0;
    int exitCode = 0;
    // CRATE_SORT_FRAME_TIMES=1: one line a frame on stderr, "frame N: MS ms SCENE", the time from
    // the frame's start to its swap, so a start-up or a level change can be checked frame by frame.
    const bool logFrameTimes = [] {
        const char* v = std::getenv("CRATE_SORT_FRAME_TIMES");
        return v && std::strcmp(v, "1") == 0;
    }();

    FrameOutcome Frame()
    {
        const double frameStart = logFrameTimes ? Now() : 0;
        if (!window.PumpEvents() || Application::quitRequested) {
            return {FrameOutcome::Kind::Stop};
        }
        resolution.Apply(window);
        if (window.TakeExposed()) {
            backend.RedrawWhole();
        }
        if (wasFocused && !Application::isFocused) {
            // Going to the background is a moment to keep the player's progress.
            KeyValueStore::Main().Save();
        }
        wasFocused = Application::isFocused;
        if (!screenshot && !Application::isFocused && !Application::runInBackground) {
            wasIdle = true;
            return {FrameOutcome::Kind::Idle};
        }
        if (wasIdle) {
            // Time in the background does not count as a frame's step.
            clock.Reset(Now());
            wasIdle = false;
        }

        // Screenshots step exact frames, so the picture is the same on every machine.
        float dt = screenshot ? 1.0f / 60.0f : clock.Tick(Now());
        World::Get().Frame(dt);
        ++frames;

        bool due = options.frames > 0        ? frames >= options.frames
                   : options.screenshotReady ? options.screenshotReady() || frames >= kScreenshotFrameLimit
                                             : frames >= kScreenshotDefaultFrames;
        if (screenshot && due) {
            SaveScreenshot();
            return {FrameOutcome::Kind::Stop};
        }
        // A frame that showed nothing new presented nothing: the window keeps its picture.
        if (backend.Presented()) {
            window.SwapBuffers();
        }
        if (logFrameTimes) {
            std::fprintf(stderr, "frame %d: %.2f ms %s\n", frames - 1, (Now() - frameStart) * 1e3,
                         SceneManager::ActiveSceneName().c_str());
        }
        FrameOutcome next;
        if (!screenshot) {
            next.waitSeconds = clock.WaitAfterFrame(Now(), Application::targetFrameRate);
        }
        return next;
    }

    void SaveScreenshot()
    {
        Result<RgbaImage> image = backend.ReadPixels();
        Result<void> written = image ? Png::Write(options.screenshot, *image)
                                     : Error{"", "the frame could not be read back (" + image.Message() + ")"};
        if (!written) {
            Log::Error("cannot write " + Printable(options.screenshot, kPrintableWhole) + ": " + written.Message());
            exitCode = GameLoop::kExitScreenshotFailed;
        } else {
            Log::Debug("screenshot: " + options.screenshot + " after " + std::to_string(frames) + " frames");
        }
    }

    void Finish()
    {
        // The World holds a pointer into this state and must let go of it before the state is
        // freed.
        World::Get().RemoveSystem(&render);
        if (!screenshot) {
            AudioDevice::Close();
        }
        // The scene's objects go while the context still exists; GPU copies are freed with it.
        World::Get().Reset();
    }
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

    if (Result<void> writable = screenshot ? OffscreenCapture::CanWrite(options.screenshot) : Result<void>();
        !writable) {
        Log::Error("cannot write " + Printable(options.screenshot, kPrintableWhole) + ": " + writable.Message());
        return kExitScreenshotFailed;
    }

    auto state = std::make_unique<LoopState>(options);
    WindowOptions wo;
    wo.width = options.windowWidth;
    wo.height = options.windowHeight;
    // On the desktop the window shows only once its first picture is drawn (below).
    wo.hidden = screenshot || !platform::kBrowser;
    wo.shownLater = !screenshot && !platform::kBrowser;
    wo.offscreen = !display;
    if (!state->window.Open(wo)) {
        return kExitNoGraphics;
    }
    if (!state->backend.Init()) {
        return kExitNoGraphics;
    }
    Log::Debug("renderer: " + state->backend.Name());

    UISystem::Install();
    World::Get().AddSystem(&state->render);
    if (!screenshot) {
        AudioDevice::OpenSystemOutput();
    }
    if (SceneManager::IsRegistered(startScene)) {
        SceneManager::LoadScene(startScene);
    } else {
        Log::Debug("The scene '" + startScene + "' is not registered: showing an empty scene");
    }
    // The sheet of the pictures the first scene registered goes up now, not in its first frame.
    state->backend.Upload(SpriteLibrary::Main().Plain().texture);
    if (!platform::kBrowser) {
        // The scene as loaded is drawn once before the window shows, so what the first frame
        // would build (text, textures, programs) is not a hitch on screen; once shown, the
        // window gets that picture at once (its first present, which the window system makes
        // slow, comes before the frames).
        state->render.Render();
        state->window.SwapBuffers();
        if (!screenshot) {
            state->window.Show();
            state->backend.RedrawWhole();
            state->render.Render();
            state->window.SwapBuffers();
        }
    }

    LoopState* loop = state.get();
    // A context given back empty: the shaders, meshes and textures go up again, the sheet first.
    FrameDriver::SetContextRestored([loop] {
        if (!loop->backend.Rebuild()) {
            Log::Error("GL: the context came back but cannot draw");
        }
        loop->backend.Upload(SpriteLibrary::Main().Plain().texture);
    });
    if (!FrameDriver::ReturnsWhenDone()) {
        // The page owns the frames from here on and keeps the state as long as it is open.
        state.release();
    }
    FrameDriver::Run(
        loop->window, [loop] { return loop->Frame(); }, [loop] { loop->Finish(); });
    return loop->exitCode;
}

} // namespace engine
