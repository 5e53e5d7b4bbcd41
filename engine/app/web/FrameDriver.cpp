// The browser side of the frame driver: the page's frame callback runs one frame per display
// refresh. It also carries what a page is asked for around the frames: the game pauses while
// the page is hidden, saved progress is copied to the browser's IndexedDB after every save
// and on hiding, and the screen's safe area and density follow the device.
#include "engine/app/FrameDriver.h"

#include <emscripten.h>
#include <emscripten/html5.h>
#include <memory>

#include "engine/app/Window.h"
#include "engine/core/Application.h"
#include "engine/core/Screen.h"
#include "engine/data/KeyValueStore.h"
#include "engine/data/LastingCopy.h"
#include "engine/input/InputEvents.h"

// The bodies below are JavaScript, kept as written.
// clang-format off
// The CSS safe-area insets in CSS pixels: left, top, right, bottom.
EM_JS(void, CrateSortSafeInsets, (float* out), {
    var probe = document.getElementById('safe-area');
    var style = probe ? getComputedStyle(probe) : null;
    var read = function(name) { return style ? parseFloat(style.getPropertyValue(name)) || 0 : 0; };
    HEAPF32[(out >> 2) + 0] = read('padding-left');
    HEAPF32[(out >> 2) + 1] = read('padding-top');
    HEAPF32[(out >> 2) + 2] = read('padding-right');
    HEAPF32[(out >> 2) + 3] = read('padding-bottom');
});

EM_JS(void, CrateSortPublishFrame, (int frames, int width, int height), {
    Module.crateSortFrames = frames;
    Module.crateSortSize = [ width, height ];
});

// Frame timing for the benchmark page, only while it collects: the main thread's time in the
// game's frame (update, render, GL calls handed to the browser). Nothing is read back from the
// GPU, so the frame is timed as a player's runs; the page measures the display's frame intervals
// beside it.
EM_JS(void, CrateSortFrameTimed, (double start), {
    if (Module.crateSortFrameTimes) {
        Module.crateSortFrameTimes.push(performance.now() - start);
    }
});

// A context given back has none of the extensions it had enabled.
EM_JS(void, CrateSortContextBack, (), {
    var context = GL.currentContext;
    if (context) {
        context.initExtensionsDone = false;
        GL.initExtensions(context);
    }
    if (Module.crateSortContextBack) {
        Module.crateSortContextBack();
    }
});

// clang-format on

namespace engine {

namespace {

struct Page {
    FrameDriver::Frame frame;
    std::function<void()> finish;
    std::function<void()> contextRestored;
    bool hidden = false;
    // The WebGL context is gone; once given back, `rebuild` asks for its objects anew.
    bool contextLost = false;
    bool rebuild = false;
    int frames = 0;
    int width = 0, height = 0;

    void FollowScreen()
    {
        if (Screen::width == width && Screen::height == height) {
            return;
        }
        width = Screen::width;
        height = Screen::height;
        double ratio = emscripten_get_device_pixel_ratio();
        float inset[4] = {};
        CrateSortSafeInsets(inset);
        float l = inset[0] * float(ratio), t = inset[1] * float(ratio);
        float r = inset[2] * float(ratio), b = inset[3] * float(ratio);
        // Safe area in pixels from the bottom-left, as the screen adaptation reads it.
        Screen::safeArea = Rect{l, b, float(width) - l - r, float(height) - t - b};
        Screen::dpi = 160.0f * float(ratio);
    }
};

Page& ThePage()
{
    static Page page;
    return page;
}

EM_BOOL OnVisibility(int, const EmscriptenVisibilityChangeEvent* e, void*)
{
    Page& page = ThePage();
    page.hidden = e->hidden != 0;
    Application::isFocused = !page.hidden;
    if (page.hidden) {
        // A hidden page may never be shown again: keep the progress now, and fingers on the
        // screen are gone.
        InputEvents::ReleaseAll();
        KeyValueStore::Main().Save();
        LastingCopy::Start();
    }
    return EM_FALSE;
}

EM_BOOL OnContextLost(int, const void*, void*)
{
    Page& page = ThePage();
    page.contextLost = true;
    // Fingers on the screen are let go; what the player won is already stored.
    InputEvents::ReleaseAll();
    return EM_TRUE; // the page asks for the context back
}

EM_BOOL OnContextRestored(int, const void*, void*)
{
    Page& page = ThePage();
    page.contextLost = false;
    page.rebuild = true;
    return EM_TRUE;
}

void Step(void*)
{
    Page& page = ThePage();
    if (page.hidden || page.contextLost) {
        return;
    }
    if (page.rebuild) {
        page.rebuild = false;
        CrateSortContextBack();
        if (page.contextRestored) {
            page.contextRestored();
        }
    }
    double start = emscripten_get_now();
    FrameOutcome o = page.frame();
    CrateSortFrameTimed(start);
    page.FollowScreen();
    if (o.kind == FrameOutcome::Kind::Stop) {
        emscripten_cancel_main_loop();
        if (page.finish) {
            page.finish();
        }
        return;
    }
    if (o.kind == FrameOutcome::Kind::Continue) {
        CrateSortPublishFrame(++page.frames, Screen::width, Screen::height);
    }
}

} // namespace

void FrameDriver::Run(Window&, Frame frame, std::function<void()> finish)
{
    Page& page = ThePage();
    page.frame = std::move(frame);
    page.finish = std::move(finish);
    page.FollowScreen();
    KeyValueStore::SetSavedListener([] { LastingCopy::Start(); });
    emscripten_set_visibilitychange_callback(nullptr, EM_FALSE, OnVisibility);
    emscripten_set_webglcontextlost_callback("#canvas", nullptr, EM_FALSE, OnContextLost);
    emscripten_set_webglcontextrestored_callback("#canvas", nullptr, EM_FALSE, OnContextRestored);
    // The browser's own frame callback, at the display's rate; never returns.
    emscripten_set_main_loop_arg(Step, nullptr, 0, 1);
}

bool FrameDriver::ReturnsWhenDone()
{
    return false;
}

void FrameDriver::SetContextRestored(std::function<void()> restored)
{
    ThePage().contextRestored = std::move(restored);
}

} // namespace engine
