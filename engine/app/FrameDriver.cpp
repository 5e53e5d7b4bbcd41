/*
 * Runs the frames on the calling thread, sleeping or waiting for a window event between them as
 * each outcome asks.
 */
#include "engine/app/FrameDriver.h"

#include <chrono>
#include <thread>

#include "engine/app/Window.h"

namespace engine {

void FrameDriver::Run(Window& window, Frame frame, std::function<void()> finish)
{
    for (;;) {
        FrameOutcome o = frame();
        if (o.kind == FrameOutcome::Kind::Stop) {
            break;
        }
        if (o.kind == FrameOutcome::Kind::Idle) {
            // The event that ends this wait stays queued, so the next frame's PumpEvents still
            // gets it.
            window.WaitForEvent(100);
        } else if (o.waitSeconds > 0) {
            std::this_thread::sleep_for(std::chrono::duration<double>(o.waitSeconds));
        }
    }
    if (finish) {
        finish();
    }
}

bool FrameDriver::ReturnsWhenDone()
{
    return true;
}

void FrameDriver::SetContextRestored(std::function<void()>)
{
}

} // namespace engine
