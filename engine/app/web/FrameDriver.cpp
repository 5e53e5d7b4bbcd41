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
#include "engine/input/InputEvents.h"

// The bodies below are JavaScript, kept as written.
// clang-format off
// Copies the files under the store's folder to IndexedDB. Saves can come faster than a copy
// finishes: one more copy follows the one in flight. A failing copy (private mode, quota) is
// one console line; the game goes on with its progress in memory.
EM_JS(void, CrateSortSyncStore, (), {
    var page = Module.crateSortStore || (Module.crateSortStore = {busy : false, again : false, warned : false});
    if (typeof IDBFS === 'undefined' || !Module.crateSortStoreMounted) {
        return;
    }
    if (page.busy) {
        page.again = true;
        return;
    }
    page.busy = true;
    FS.syncfs(false, function(err) {
        page.busy = false;
        if (err && !page.warned) {
            page.warned = true;
            console.warn('crate-sort: progress is kept for this visit only; the browser storage refused it (' + err + ')');
        }
        if (err) {
            Module.crateSortStoreFailed = true;
        } else {
            Module.crateSortStoreSyncs = (Module.crateSortStoreSyncs || 0) + 1;
        }
        if (page.again) {
            page.again = false;
            _CrateSortSyncAgain();
        }
    });
});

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

// Frame timing for the benchmark page, only while it collects: a one-pixel read waits for the
// GPU, so a frame's time includes its drawing.
EM_JS(void, CrateSortFrameTimed, (double start), {
    if (!Module.crateSortFrameTimes) {
        return;
    }
    var gl = GL.currentContext && GL.currentContext.GLctx;
    if (gl) {
        var pixel = Module.crateSortPixel || (Module.crateSortPixel = new Uint8Array(4));
        gl.readPixels(0, 0, 1, 1, gl.RGBA, gl.UNSIGNED_BYTE, pixel);
    }
    Module.crateSortFrameTimes.push(performance.now() - start);
});

// clang-format on

extern "C" EMSCRIPTEN_KEEPALIVE void CrateSortSyncAgain()
{
    CrateSortSyncStore();
}

namespace engine {

namespace {

struct Page {
    FrameDriver::Frame frame;
    std::function<void()> finish;
    bool hidden = false;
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
        CrateSortSyncStore();
    }
    return EM_FALSE;
}

void Step(void*)
{
    Page& page = ThePage();
    if (page.hidden) {
        return;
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
    KeyValueStore::SetSavedListener([] { CrateSortSyncStore(); });
    emscripten_set_visibilitychange_callback(nullptr, EM_FALSE, OnVisibility);
    // The browser's own frame callback, at the display's rate; never returns.
    emscripten_set_main_loop_arg(Step, nullptr, 0, 1);
}

bool FrameDriver::ReturnsWhenDone()
{
    return false;
}

} // namespace engine
