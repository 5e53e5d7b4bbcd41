#pragma once
// Easing curves of tweens: each maps the progress of a tween (0..1) to the share of the way
// travelled, which may leave 0..1 (back and elastic eases overshoot).
namespace engine {

enum class Ease {
    Linear,
    InQuad,
    OutQuad,
    InOutQuad,
    OutCubic,
    InOutSine,
    InBack,
    OutBack,
    OutElastic,
    OutBounce,
};

// How far the back eases swing past their ends unless told otherwise (a 10 % overshoot).
constexpr float kDefaultOvershoot = 1.70158f;

// `overshoot` is read by the back eases only.
float EaseValue(Ease ease, float t, float overshoot = kDefaultOvershoot);

} // namespace engine
