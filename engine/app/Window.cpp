#include "engine/app/Window.h"

#include <SDL.h>
#include <algorithm>
#include <cstdlib>
#include <map>
#include <optional>

#include "engine/app/WindowSamples.h"
#include "engine/core/Application.h"
#include "engine/core/Log.h"
#include "engine/core/Platform.h"
#include "engine/core/Printable.h"
#include "engine/core/Screen.h"
#include "engine/input/InputEvents.h"
#include "engine/render/Multisampling.h"

namespace engine {

namespace {

std::optional<Key> KeyFromSdl(SDL_Keycode k)
{
    // The casts rely on Key listing A to Z, Alpha0 to Alpha9 and F1 to F12 without gaps, as SDL
    // does: SDLK_c is SDLK_a + 2 and becomes the value two after Key::A.
    if (k >= SDLK_a && k <= SDLK_z) {
        return static_cast<Key>(static_cast<int>(Key::A) + (k - SDLK_a));
    }
    if (k >= SDLK_0 && k <= SDLK_9) {
        return static_cast<Key>(static_cast<int>(Key::Alpha0) + (k - SDLK_0));
    }
    if (k >= SDLK_F1 && k <= SDLK_F12) {
        return static_cast<Key>(static_cast<int>(Key::F1) + (k - SDLK_F1));
    }
    switch (k) {
    case SDLK_ESCAPE:
        return Key::Escape;
    case SDLK_SPACE:
        return Key::Space;
    case SDLK_RETURN:
    case SDLK_KP_ENTER:
        return Key::Return;
    case SDLK_BACKSPACE:
        return Key::Backspace;
    case SDLK_TAB:
        return Key::Tab;
    case SDLK_DELETE:
        return Key::Delete;
    case SDLK_HOME:
        return Key::Home;
    case SDLK_END:
        return Key::End;
    case SDLK_UP:
        return Key::UpArrow;
    case SDLK_DOWN:
        return Key::DownArrow;
    case SDLK_LEFT:
        return Key::LeftArrow;
    case SDLK_RIGHT:
        return Key::RightArrow;
    case SDLK_LSHIFT:
        return Key::LeftShift;
    case SDLK_RSHIFT:
        return Key::RightShift;
    case SDLK_LCTRL:
        return Key::LeftControl;
    case SDLK_RCTRL:
        return Key::RightControl;
    case SDLK_LALT:
        return Key::LeftAlt;
    case SDLK_RALT:
        return Key::RightAlt;
    default:
        return std::nullopt;
    }
}

int MouseButtonIndex(Uint8 sdlButton)
{
    // SDL numbers the middle button 2 and the right one 3; here right is 1 and middle 2. Other
    // buttons give -1, which PumpEvents drops.
    switch (sdlButton) {
    case SDL_BUTTON_LEFT:
        return 0;
    case SDL_BUTTON_RIGHT:
        return 1;
    case SDL_BUTTON_MIDDLE:
        return 2;
    default:
        return -1;
    }
}

} // namespace

struct Window::Impl {
    SDL_Window* window = nullptr;
    SDL_GLContext context = nullptr;
    bool videoInit = false;
    bool vsync = false;
    int drawableWidth = 0, drawableHeight = 0;
    // The window system lost (or may have lost) the pixels on show since TakeExposed was asked.
    bool exposed = false;
    // Ordered by id, and ids only count up, so hooks run in the order they were added. Close
    // leaves them registered.
    std::map<int, EventHook> hooks;
    int nextHook = 1;
    // SDL's finger ids are large numbers; the input takes small ones, first free first.
    std::map<SDL_FingerID, int> fingers;

    void UpdateSize()
    {
        SDL_GL_GetDrawableSize(window, &drawableWidth, &drawableHeight);
        // A zero size is stored here but not passed on, so Screen keeps its last usable size.
        if (drawableWidth > 0 && drawableHeight > 0) {
            Screen::SetSize(drawableWidth, drawableHeight);
        }
    }

    // Window coordinates (top-left origin) to screen pixels (bottom-left origin).
    Vector2 ToScreen(int x, int y) const
    {
        // Mouse events count window units while drawing counts pixels. With a 540x960 window drawn
        // at 1080x1920, (100, 200) becomes (200, 1920 - 400) = (200, 1520).
        int ww = 0, wh = 0;
        SDL_GetWindowSize(window, &ww, &wh);
        float sx = ww > 0 ? float(drawableWidth) / float(ww) : 1.0f;
        float sy = wh > 0 ? float(drawableHeight) / float(wh) : 1.0f;
        return {float(x) * sx, float(drawableHeight) - float(y) * sy};
    }

    Vector2 FingerToScreen(float nx, float ny) const
    {
        // SDL gives finger positions as fractions of the window with y downwards, so (0.25, 0.25)
        // at 1080x1920 becomes (270, 1440).
        return {nx * float(drawableWidth), (1.0f - ny) * float(drawableHeight)};
    }

    int FingerId(SDL_FingerID f, bool create)
    {
        auto it = fingers.find(f);
        if (it != fingers.end()) {
            return it->second;
        }
        // A finger has no id if, for instance, a hook consumed its SDL_FINGERDOWN; -1 makes
        // PumpEvents skip its moves and release.
        if (!create) {
            return -1;
        }
        // Takes the lowest id not in use: with 0 and 2 held, the next finger gets 1.
        int id = 0;
        while (std::any_of(fingers.begin(), fingers.end(), [id](const auto& kv) { return kv.second == id; })) {
            ++id;
        }
        fingers[f] = id;
        return id;
    }

    // What the window itself is told: closing (false), a new size, focus.
    bool HandleWindowEvent(const SDL_Event& e)
    {
        switch (e.type) {
        case SDL_QUIT:
            return false;
        case SDL_WINDOWEVENT:
            switch (e.window.event) {
            case SDL_WINDOWEVENT_CLOSE:
                return false;
            case SDL_WINDOWEVENT_EXPOSED:
            case SDL_WINDOWEVENT_SHOWN:
            case SDL_WINDOWEVENT_RESTORED:
                exposed = true;
                break;
            case SDL_WINDOWEVENT_SIZE_CHANGED:
            case SDL_WINDOWEVENT_RESIZED:
                UpdateSize();
                break;
            case SDL_WINDOWEVENT_FOCUS_GAINED:
                Application::isFocused = true;
                break;
            case SDL_WINDOWEVENT_FOCUS_LOST:
                Application::isFocused = false;
                // Keys and buttons released elsewhere never come back as events.
                InputEvents::ReleaseAll();
                break;
            default:
                break;
            }
            break;
        default:
            break;
        }
        return true;
    }

    // Pointer, touch, key and text events into the input's queue.
    void ForwardInput(const SDL_Event& e)
    {
        switch (e.type) {
        case SDL_MOUSEMOTION:
            if (e.motion.which != SDL_TOUCH_MOUSEID) {
                InputEvents::MouseMove(ToScreen(e.motion.x, e.motion.y));
            }
            break;
        case SDL_MOUSEWHEEL:
            if (e.wheel.which != SDL_TOUCH_MOUSEID) {
                float flip = e.wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? -1.0f : 1.0f;
                InputEvents::Wheel({static_cast<float>(e.wheel.x) * flip, static_cast<float>(e.wheel.y) * flip});
            }
            break;
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP:
            if (int b = MouseButtonIndex(e.button.button); b >= 0 && e.button.which != SDL_TOUCH_MOUSEID) {
                InputEvents::MouseButton(b, e.type == SDL_MOUSEBUTTONDOWN, ToScreen(e.button.x, e.button.y));
            }
            break;
        case SDL_FINGERDOWN:
            InputEvents::TouchBegin(FingerId(e.tfinger.fingerId, true), FingerToScreen(e.tfinger.x, e.tfinger.y));
            break;
        case SDL_FINGERMOTION:
            if (int id = FingerId(e.tfinger.fingerId, false); id >= 0) {
                InputEvents::TouchMove(id, FingerToScreen(e.tfinger.x, e.tfinger.y));
            }
            break;
        case SDL_FINGERUP:
            if (int id = FingerId(e.tfinger.fingerId, false); id >= 0) {
                InputEvents::TouchMove(id, FingerToScreen(e.tfinger.x, e.tfinger.y));
                InputEvents::TouchEnd(id);
                fingers.erase(e.tfinger.fingerId);
            }
            break;
        case SDL_KEYDOWN:
        case SDL_KEYUP:
            if (e.key.repeat == 0) {
                if (auto key = KeyFromSdl(e.key.keysym.sym)) {
                    InputEvents::KeyChange(*key, e.type == SDL_KEYDOWN);
                }
            }
            break;
        case SDL_TEXTINPUT:
            InputEvents::Text(e.text.text);
            break;
        default:
            break;
        }
    }

    // The window and its context with a back buffer of `samples` per pixel, or a plain one where
    // the system offers none so, or where the context turns out to rasterize on the CPU.
    bool CreateMultisampledOrPlain(const WindowOptions& o, int samples)
    {
        if (samples > 1) {
            if (Create(o, samples, true) &&
                (o.samples > 1 || Multisampling::Wanted(WindowSamples::ContextIsSoftware()) > 1)) {
                Log::Debug("window: the back buffer has " + std::to_string(samples) + " samples a pixel");
                return true;
            }
            DestroyWindow();
        }
        return Create(o, 0, false);
    }

    // `quiet`: a failure is not reported, another try follows.
    bool Create(const WindowOptions& o, int samples, bool quiet)
    {
        SDL_GL_SetAttribute(SDL_GL_MULTISAMPLEBUFFERS, samples > 1 ? 1 : 0);
        SDL_GL_SetAttribute(SDL_GL_MULTISAMPLESAMPLES, samples > 1 ? samples : 0);
        // The scene is drawn straight into the window where it can be: a software rasterizer's
        // kept picture, or a GPU's multisampled back buffer; either wants a depth buffer. A plain
        // canvas gets none (a full-screen one is megabytes on a phone): there the renderer draws
        // into a framebuffer of its own and copies it onto the canvas.
        SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, platform::kBrowser && samples <= 1 ? 0 : 24);
        Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_ALLOW_HIGHDPI;
        if (o.resizable) {
            flags |= SDL_WINDOW_RESIZABLE;
        }
        flags |= o.hidden ? SDL_WINDOW_HIDDEN : SDL_WINDOW_SHOWN;
        window =
            SDL_CreateWindow(o.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, o.width, o.height, flags);
        if (!window) {
            if (!quiet) {
                Log::Error(std::string("window: cannot open a ") + std::to_string(o.width) + "x" +
                           std::to_string(o.height) + " window: " + SDL_GetError());
            }
            return false;
        }
        context = SDL_GL_CreateContext(window);
        if (!context) {
            if (!quiet) {
                Log::Error(std::string("window: no ") + (platform::kBrowser ? "WebGL 2" : "OpenGL 3.3 core") +
                           " context: " + SDL_GetError());
            }
            return false;
        }
        SDL_GL_MakeCurrent(window, context);
        return true;
    }

    // The window and its context, with the video system left running.
    void DestroyWindow()
    {
        if (context) {
            SDL_GL_DeleteContext(context);
            context = nullptr;
        }
        if (window) {
            SDL_DestroyWindow(window);
            window = nullptr;
        }
    }

    void Destroy()
    {
        DestroyWindow();
        if (videoInit) {
            SDL_QuitSubSystem(SDL_INIT_VIDEO);
            videoInit = false;
        }
    }
};

Window::Window() : _impl(std::make_unique<Impl>())
{
}

Window::~Window()
{
    Close();
}

bool Window::HasDisplay()
{
    if (platform::kBrowser) {
        return true; // the page's canvas
    }
    const char* x = std::getenv("DISPLAY");
    const char* w = std::getenv("WAYLAND_DISPLAY");
    return (x && *x) || (w && *w);
}

namespace {
// SDL chose a video driver with no screen although none was asked for (SDL_VIDEODRIVER names the
// one a user wants, offscreen included).
bool IsFallbackDriver()
{
    const char* driver = SDL_GetCurrentVideoDriver();
    const char* asked = std::getenv("SDL_VIDEODRIVER");
    if (!driver || (asked && *asked)) {
        return false;
    }
    const std::string name = driver;
    return name == "offscreen" || name == "dummy" || name == "evdev";
}
// DISPLAY names an X display, no Wayland one is named and no driver is asked for.
bool IsOnlyXNamed()
{
    if (platform::kBrowser) {
        return false;
    }
    const char* x = std::getenv("DISPLAY");
    const char* w = std::getenv("WAYLAND_DISPLAY");
    const char* asked = std::getenv("SDL_VIDEODRIVER");
    return x && *x && !(w && *w) && !(asked && *asked);
}

void NoUsableDisplay()
{
    const char* x = std::getenv("DISPLAY");
    const std::string which = x && *x ? "DISPLAY=" + Printable(x) + " cannot be opened" : std::string("none is open");
    Log::Error("no usable display (" + which +
               "). Play on a virtual one with 'xvfb-run -a ./play', or save a picture of the game with "
               "'--screenshot OUT.png'");
}
} // namespace

bool Window::Open(const WindowOptions& o)
{
    Close();
    Impl& s = *_impl;
    if (o.offscreen) {
        SDL_SetHint(SDL_HINT_VIDEODRIVER, "offscreen");
    }
    // Touches are reported as touches; the input makes the first one the pointer itself.
    SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");
    SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
    // A window for play goes on the X display named, or nowhere: SDL would otherwise try Wayland
    // (whose library prints its own complaint) and then a driver without a screen.
    const bool seen = !o.offscreen && (!o.hidden || o.shownLater);
    const bool onlyX = seen && IsOnlyXNamed();
    if (onlyX) {
        SDL_SetHint(SDL_HINT_VIDEODRIVER, "x11");
    }
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        if (onlyX) {
            NoUsableDisplay();
        } else {
            Log::Error(std::string("window: the video system does not start: ") + SDL_GetError());
        }
        return false;
    }
    s.videoInit = true;
    if (seen && IsFallbackDriver()) {
        // The game would play where nobody sees it.
        NoUsableDisplay();
        Close();
        return false;
    }
    // The browser offers OpenGL ES 3.0 (WebGL 2); the desktop 3.3 core.
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, platform::kBrowser ? 0 : 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK,
                        platform::kBrowser ? SDL_GL_CONTEXT_PROFILE_ES : SDL_GL_CONTEXT_PROFILE_CORE);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_RED_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, 8);
    if (!s.CreateMultisampledOrPlain(o, o.samples < 0 ? WindowSamples::Expected() : o.samples)) {
        s.Destroy();
        return false;
    }
    s.vsync = o.vsync && SDL_GL_SetSwapInterval(1) == 0;
    if (!o.vsync) {
        SDL_GL_SetSwapInterval(0);
    }
    s.UpdateSize();
    float ddpi = 0;
    if (SDL_GetDisplayDPI(0, &ddpi, nullptr, nullptr) == 0 && ddpi > 0) {
        Screen::dpi = ddpi;
    }
    Log::Debug("window: " + std::to_string(s.drawableWidth) + "x" + std::to_string(s.drawableHeight) + " on " +
               VideoDriver() + (s.vsync ? ", vsync" : ", no vsync"));
    return true;
}

void Window::Close()
{
    _impl->Destroy();
}

bool Window::PumpEvents()
{
    Impl& s = *_impl;
    if (!s.window) {
        return false;
    }
    bool open = true;
    SDL_Event e;
    while (SDL_PollEvent(&e)) {
        bool consumed = false;
        for (auto& [id, hook] : std::map<int, EventHook>(s.hooks)) {
            consumed |= hook(&e);
        }
        open = s.HandleWindowEvent(e) && open;
        if (!consumed) {
            s.ForwardInput(e);
        }
    }
    return open;
}

void Window::WaitForEvent(int milliseconds)
{
    if (_impl->window) {
        // Without an event pointer SDL leaves the event in the queue, so the next PumpEvents still
        // gets it.
        SDL_WaitEventTimeout(nullptr, milliseconds);
    }
}

void Window::SwapBuffers()
{
    if (_impl->window) {
        SDL_GL_SwapWindow(_impl->window);
    }
}

void Window::Show()
{
    if (_impl->window) {
        SDL_ShowWindow(_impl->window);
    }
}

bool Window::TakeExposed()
{
    bool exposed = _impl->exposed;
    _impl->exposed = false;
    return exposed;
}

int Window::DrawableWidth() const
{
    return _impl->drawableWidth;
}

int Window::DrawableHeight() const
{
    return _impl->drawableHeight;
}

void Window::SetDrawableSize(int width, int height)
{
    Impl& s = *_impl;
    if (!s.window || width <= 0 || height <= 0) {
        return;
    }
    int ww = 0, wh = 0;
    SDL_GetWindowSize(s.window, &ww, &wh);
    // On high-density screens the window is measured in points, not pixels.
    double scale = ww > 0 && s.drawableWidth > 0 ? double(s.drawableWidth) / ww : 1.0;
    // Converts pixels to window units, rounded to the nearest: with 1080 pixels across a 540-wide
    // window the scale is 2, so 720x1280 asks for 360x640.
    SDL_SetWindowSize(s.window, static_cast<int>(width / scale + 0.5), static_cast<int>(height / scale + 0.5));
    s.UpdateSize();
}

std::string Window::VideoDriver() const
{
    const char* d = SDL_GetCurrentVideoDriver();
    return d ? d : "none";
}

int Window::AddEventHook(EventHook hook)
{
    int id = _impl->nextHook++;
    _impl->hooks[id] = std::move(hook);
    return id;
}

void Window::RemoveEventHook(int id)
{
    _impl->hooks.erase(id);
}

} // namespace engine
