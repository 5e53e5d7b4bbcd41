#include "engine/timing/TweenRunner.h"

#include <algorithm>
#include <string>

#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/timing/Describe.h"

namespace engine {

namespace {
// Float frame times summed over a tween fall short of its duration by far less than this.
constexpr double kTimeSlack = 1e-5;

bool Forward(const detail::TweenCore& tw, int loop)
{
    return tw.loopType == LoopType::Restart || loop % 2 == 0;
}

void ApplyAt(detail::TweenCore& tw, int loop, double fraction)
{
    float f = static_cast<float>(std::clamp(fraction, 0.0, 1.0));
    tw.Apply(EaseValue(tw.ease, Forward(tw, loop) ? f : 1 - f, tw.overshoot));
}

// The value at the end of a loop is exact, whatever the ease.
void ApplyLoopEnd(detail::TweenCore& tw, int loop)
{
    tw.Apply(Forward(tw, loop) ? 1.0f : 0.0f);
}

// The last loop of a finite tween; an endless one counts as one loop when completed early.
int LastLoop(const detail::TweenCore& tw)
{
    return tw.loops < 0 ? 0 : std::max(1, tw.loops) - 1;
}

void EnsureStarted(detail::TweenCore& tw)
{
    if (!tw.started) {
        tw.started = true;
        tw.Capture();
    }
}
} // namespace

TweenRunner& TweenRunner::Get()
{
    // Never destroyed: callbacks held at exit may point at objects already gone.
    static TweenRunner* runner = new TweenRunner;
    return *runner;
}

void TweenRunner::Add(TweenPtr tween)
{
    _tweens.push_back(std::move(tween));
}

void TweenRunner::Finish(detail::TweenCore& tw)
{
    tw.dead = true;
    // Moved out first: the callback may kill this tween or start others, even on the same target.
    std::function<void()> callback = std::move(tw.onComplete);
    tw.onComplete = nullptr;
    if (!callback) {
        return;
    }
    try {
        callback();
    } catch (...) {
        Log::Error("Tween completion of " + detail::Describe(tw.targetToken->object) +
                   " threw: " + detail::CurrentExceptionText());
    }
}

void TweenRunner::Step(detail::TweenCore& tw, float dt)
{
    if (!tw.activated) {
        // The first step starts the clock; the time before it belongs to no tween.
        tw.activated = true;
        tw.delayLeft = std::max(0.0f, tw.delay);
        dt = 0;
    }
    if (tw.delayLeft > 0) {
        tw.delayLeft -= dt;
        if (tw.delayLeft > kTimeSlack) {
            return;
        }
        dt = std::max(0.0f, -tw.delayLeft);
        tw.delayLeft = 0;
    }
    EnsureStarted(tw);
    if (tw.dead) {
        return;
    }
    const double duration = tw.duration;
    if (duration <= 0) {
        ApplyLoopEnd(tw, LastLoop(tw));
        if (!tw.dead) {
            Finish(tw);
        }
        return;
    }
    tw.position += dt;
    while (tw.position + kTimeSlack >= duration) {
        if (tw.loops >= 0 && tw.loop >= LastLoop(tw)) {
            ApplyLoopEnd(tw, tw.loop);
            if (!tw.dead) {
                Finish(tw);
            }
            return;
        }
        tw.position = std::max(0.0, tw.position - duration);
        // Endless loops only need the parity of the loop number.
        tw.loop = tw.loops < 0 ? (tw.loop + 1) % 2 : tw.loop + 1;
    }
    ApplyAt(tw, tw.loop, tw.position / duration);
}

void TweenRunner::Advance()
{
    // Tweens made during this pass (by callbacks) take their first step in the next frame.
    const size_t count = _tweens.size();
    for (size_t i = 0; i < count && i < _tweens.size(); ++i) {
        TweenPtr tw = _tweens[i];
        if (tw->dead) {
            continue;
        }
        if (!tw->targetToken->alive) {
            tw->dead = true;
            tw->onComplete = nullptr;
            continue;
        }
        try {
            Step(*tw, tw->ignoreTimeScale ? Time::unscaledDeltaTime : Time::deltaTime);
        } catch (...) {
            Log::Error("Tween of " + detail::Describe(tw->targetToken->object) +
                       " stopped by an exception: " + detail::CurrentExceptionText());
            tw->dead = true;
            tw->onComplete = nullptr;
        }
    }
    std::erase_if(_tweens, [](const TweenPtr& t) { return t->dead; });
}

void TweenRunner::Kill(const TweenPtr& tween, bool complete)
{
    detail::TweenCore& tw = *tween;
    if (tw.dead) {
        return;
    }
    if (!complete || !tw.targetToken->alive) {
        tw.dead = true;
        tw.onComplete = nullptr;
        return;
    }
    try {
        EnsureStarted(tw);
        if (!tw.dead) {
            ApplyLoopEnd(tw, LastLoop(tw));
        }
    } catch (...) {
        Log::Error("Tween of " + detail::Describe(tw.targetToken->object) +
                   " failed to complete: " + detail::CurrentExceptionText());
    }
    if (!tw.dead) {
        Finish(tw);
    }
}

int TweenRunner::KillTarget(const Object* target, bool complete)
{
    if (!target) {
        return 0;
    }
    // Collected first: completion callbacks may start new tweens on the same target, which live.
    std::vector<TweenPtr> victims;
    for (const TweenPtr& tw : _tweens) {
        if (!tw->dead && tw->targetToken == target->Token()) {
            victims.push_back(tw);
        }
    }
    int killed = 0;
    for (const TweenPtr& tw : victims) {
        if (!tw->dead) {
            Kill(tw, complete);
            ++killed;
        }
    }
    return killed;
}

bool TweenRunner::IsTweening(const Object* target) const
{
    if (!target) {
        return false;
    }
    return std::any_of(_tweens.begin(), _tweens.end(), [&](const TweenPtr& tw) {
        return !tw->dead && tw->targetToken == target->Token() && tw->targetToken->alive;
    });
}

int TweenRunner::ActiveCount() const
{
    return static_cast<int>(std::count_if(_tweens.begin(), _tweens.end(),
                                          [](const TweenPtr& tw) { return !tw->dead && tw->targetToken->alive; }));
}

void TweenRunner::Reset()
{
    std::vector<TweenPtr> all = std::move(_tweens);
    _tweens.clear();
    for (const TweenPtr& tw : all) {
        tw->dead = true;
    }
}

} // namespace engine
