#pragma once
// Moves a particle effect along a Bézier curve over a set duration, from its first frame on,
// emitting in world space so the particles stay behind as a trail.
#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace engine {
class ParticleSystem;
}
class BezierCurve;

class ParticleFollowPath : public engine::Component {
public:
    engine::Ref<BezierCurve> bezierCurve;
    // The effect to move; unset, the effect on this same object.
    engine::Ref<engine::ParticleSystem> particleSystem;
    // Seconds for the whole path.
    float duration = 5;

    void Start() override;
    void Update() override;

    float TimeElapsed() const { return timeElapsed; }

private:
    float timeElapsed = 0;
};
