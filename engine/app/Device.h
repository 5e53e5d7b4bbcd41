#pragma once
// What the device offers beyond its window and speakers: a short vibration, and the player's own
// wish for less motion on the screen. A desktop has neither; the browser asks its page.
namespace engine {

class Device {
public:
    // Whether Vibrate does anything here.
    static bool CanVibrate();
    // A vibration of this many milliseconds (clamped to 1–1000), where the device can.
    static void Vibrate(int milliseconds);
    // The player asked the system for less motion (a browser's prefers-reduced-motion).
    static bool PrefersReducedMotion();
};

} // namespace engine
