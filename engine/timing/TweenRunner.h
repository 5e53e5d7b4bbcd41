#pragma once
// Keeps every tween and steps them at the frame's timed-work step. Private to the timing
// subsystem; game code goes through Tween and TweenHandle.
#include <memory>
#include <vector>

#include "engine/timing/TweenCore.h"

namespace engine {

class TweenRunner {
public:
    using TweenPtr = std::shared_ptr<detail::TweenCore>;
    static TweenRunner& Get();

    void Add(TweenPtr tween);
    void Advance();
    // Stops the tween, or jumps to its end value and runs its callback.
    void Kill(const TweenPtr& tween, bool complete);
    int KillTarget(const Object* target, bool complete);
    bool IsTweening(const Object* target) const;
    int ActiveCount() const;
    void Reset();

private:
    TweenRunner() = default;
    void Step(detail::TweenCore& tween, float dt);
    void Finish(detail::TweenCore& tween);

    std::vector<TweenPtr> _tweens; // in creation order, which is the stepping order
};

} // namespace engine
