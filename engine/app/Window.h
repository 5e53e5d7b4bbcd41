#pragma once
// The program's window with its OpenGL 3.3 core context (SDL2 behind it). It reports the
// player's mouse, touches and keys to the input, keeps engine::Screen at the size it draws at,
// and tracks focus. Without any display it can still open offscreen for screenshots.
#include <functional>
#include <memory>
#include <string>

namespace engine {

struct WindowOptions {
    std::string title = "Crate Sort";
    int width = 540; // pixels
    int height = 960;
    bool resizable = true;
    bool hidden = false;
    // A hidden window that is shown once its first picture is drawn: it needs a display a
    // player sees, as a window opened shown does.
    bool shownLater = false;
    bool vsync = true;
    // Use the offscreen video driver (no display server needed).
    bool offscreen = false;
    // Samples per pixel of the back buffer; -1 takes what the renderer will want of the
    // rasterizer the system is expected to offer (WindowSamples).
    int samples = -1;
};

class Window {
public:
    Window();
    ~Window();
    Window(const Window&) = delete;
    Window& operator=(const Window&) = delete;

    // True when a display server is named in the environment (X11 or Wayland).
    static bool HasDisplay();

    // Opens the window and makes its context current; false with one error line when it cannot.
    bool Open(const WindowOptions& options);
    void Close();

    // Handles the pending events; false once the player has asked to close the window.
    bool PumpEvents();
    // Waits up to `milliseconds` for an event (an idle, unfocused window).
    void WaitForEvent(int milliseconds);
    void SwapBuffers();
    // Shows a window opened hidden.
    void Show();
    // True once after the window was shown, uncovered or restored: what it shows must be drawn
    // and presented again, even when nothing in it changed.
    bool TakeExposed();

    // The size drawn at, in pixels (may differ from the window's size on high-density screens).
    int DrawableWidth() const;
    int DrawableHeight() const;
    // Resizes the window so that it draws at this many pixels.
    void SetDrawableSize(int width, int height);
    std::string VideoDriver() const;

    // For libraries that read the raw events and handles themselves (a debug panel): the hook
    // gets each SDL_Event as a pointer and returns true to keep it from the game's input.
    using EventHook = std::function<bool(const void* sdlEvent)>;
    int AddEventHook(EventHook hook);
    void RemoveEventHook(int id);

private:
    struct Impl;
    std::unique_ptr<Impl> _impl;
};

} // namespace engine
