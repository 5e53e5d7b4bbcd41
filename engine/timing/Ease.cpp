#include "engine/timing/Ease.h"

#include <cmath>

#include "engine/core/Math.h"

namespace engine {

namespace {
float Bounce(float t)
{
    // Four parabolic hops, each lower than the one before, touching 1 between them.
    constexpr float n = 7.5625f;
    constexpr float d = 2.75f;
    if (t < 1 / d) {
        return n * t * t;
    }
    if (t < 2 / d) {
        t -= 1.5f / d;
        return n * t * t + 0.75f;
    }
    if (t < 2.5f / d) {
        t -= 2.25f / d;
        return n * t * t + 0.9375f;
    }
    t -= 2.625f / d;
    return n * t * t + 0.984375f;
}
} // namespace

float EaseValue(Ease ease, float t, float overshoot)
{
    // The ends are exact for every curve, so a finished tween lands on its end value.
    if (t <= 0) {
        return 0;
    }
    if (t >= 1) {
        return 1;
    }
    switch (ease) {
    case Ease::Linear:
        return t;
    case Ease::InQuad:
        return t * t;
    case Ease::OutQuad:
        return t * (2 - t);
    case Ease::InOutQuad:
        return t < 0.5f ? 2 * t * t : 1 - 2 * (1 - t) * (1 - t);
    case Ease::OutCubic: {
        float u = 1 - t;
        return 1 - u * u * u;
    }
    case Ease::InOutSine:
        return 0.5f * (1 - std::cos(kPi * t));
    case Ease::InBack:
        return t * t * ((overshoot + 1) * t - overshoot);
    case Ease::OutBack: {
        float u = t - 1;
        return 1 + u * u * ((overshoot + 1) * u + overshoot);
    }
    case Ease::OutElastic:
        return std::pow(2.0f, -10 * t) * std::sin((10 * t - 0.75f) * (2 * kPi / 3)) + 1;
    case Ease::OutBounce:
        return Bounce(t);
    }
    return t;
}

} // namespace engine
