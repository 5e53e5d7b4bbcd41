#pragma once
// Real time between frames, as the frame loop uses it: the step of each frame, clamped so a
// stall (a dragged window, a debugger) does not jump the game ahead, and the wait that keeps
// frames to the target rate when the display's refresh does not.
namespace engine {

class FrameClock {
public:
    // The longest step a frame takes; longer gaps slow the game down instead.
    static constexpr float kMaxDeltaTime = 1.0f / 3.0f;

    explicit FrameClock(double nowSeconds = 0) { Reset(nowSeconds); }
    // Starts afresh: the next Tick measures from `nowSeconds`.
    void Reset(double nowSeconds);
    // Seconds since the last Tick (or Reset), within [0, kMaxDeltaTime].
    float Tick(double nowSeconds);
    // Seconds to wait after a frame so frames start no more than `targetFrameRate` times a
    // second; 0 when the target is not positive or the loop is already late. A loop that falls
    // more than a frame behind starts counting again instead of racing to catch up.
    double WaitAfterFrame(double nowSeconds, int targetFrameRate);

private:
    double _last = 0;
    double _nextStart = 0;
    bool _paced = false;
};

} // namespace engine
