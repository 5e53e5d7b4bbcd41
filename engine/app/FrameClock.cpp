#include "engine/app/FrameClock.h"

#include <algorithm>

namespace engine {

void FrameClock::Reset(double now)
{
    _last = now;
    _paced = false;
}

float FrameClock::Tick(double now)
{
    double dt = now - _last;
    _last = now;
    return static_cast<float>(std::clamp(dt, 0.0, static_cast<double>(kMaxDeltaTime)));
}

double FrameClock::WaitAfterFrame(double now, int targetFrameRate)
{
    if (targetFrameRate <= 0) {
        _paced = false;
        return 0;
    }
    double period = 1.0 / targetFrameRate;
    if (!_paced) {
        // The first paced frame counts from its end; later ones keep a steady rhythm.
        _nextStart = now;
        _paced = true;
    }
    _nextStart += period;
    if (now > _nextStart + period) {
        _nextStart = now;
        return 0;
    }
    return std::max(0.0, _nextStart - now);
}

} // namespace engine
