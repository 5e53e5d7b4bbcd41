#pragma once
// The part of a tween every kind shares: settings, progress and the two hooks a kind fills in
// (read the start value, write the value at a point of the way). Tween.h builds them.
#include <cmath>
#include <functional>
#include <memory>
#include <type_traits>

#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/timing/Ease.h"

namespace engine {

enum class LoopType {
    Restart, // every loop runs from the start value to the end value
    Yoyo,    // odd loops run back from the end value to the start value
};

namespace detail {

class TweenCore {
public:
    // A duration that is not a finite number makes the tween end at its first step.
    TweenCore(Object* target, float duration)
        : targetToken(target->Token()), duration(std::isfinite(duration) ? duration : 0)
    {
    }
    virtual ~TweenCore() = default;
    TweenCore(const TweenCore&) = delete;
    TweenCore& operator=(const TweenCore&) = delete;

    // Reads the start value; called once, when the tween starts after its delay.
    virtual void Capture() = 0;
    // Writes the value `progress` of the way from the start value to the end value (0 = start,
    // 1 = end; eases that overshoot pass values outside 0..1).
    virtual void Apply(float progress) = 0;

    std::shared_ptr<ObjectToken> targetToken;
    float duration;
    float delay = 0;
    Ease ease = Ease::OutQuad;
    float overshoot = kDefaultOvershoot;
    int loops = 1; // -1 = endless
    LoopType loopType = LoopType::Restart;
    bool ignoreTimeScale = false;
    std::function<void()> onComplete;

    bool activated = false; // has taken its first step
    bool started = false;   // delay over, start value read
    bool dead = false;      // completed or killed; never steps again
    float delayLeft = 0;
    double position = 0; // seconds into the current loop
    int loop = 0;
};

inline float Mix(float a, float b, float t)
{
    return a + (b - a) * t;
}
inline Vector2 Mix(Vector2 a, Vector2 b, float t)
{
    return a + (b - a) * t;
}
inline Vector3 Mix(Vector3 a, Vector3 b, float t)
{
    return a + (b - a) * t;
}
inline Color Mix(Color a, Color b, float t)
{
    return Color::Lerp(a, b, t);
}

template <class T>
concept Tweenable =
    std::is_same_v<T, float> || std::is_same_v<T, Vector2> || std::is_same_v<T, Vector3> || std::is_same_v<T, Color>;

// A property reached through a getter and a setter.
template <Tweenable T> class ValueTween final : public TweenCore {
public:
    ValueTween(Object* target, std::function<T()> getter, std::function<void(T)> setter, T to, float duration)
        : TweenCore(target, duration), _getter(std::move(getter)), _setter(std::move(setter)), _to(to)
    {
    }
    void Capture() override { _from = _getter(); }
    void Apply(float progress) override { _setter(Mix(_from, _to, progress)); }

private:
    std::function<T()> _getter;
    std::function<void(T)> _setter;
    T _from{};
    T _to;
};

} // namespace detail
} // namespace engine
