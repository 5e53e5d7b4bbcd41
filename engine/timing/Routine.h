#pragma once
// What the engine keeps of one started coroutine: its owner, its frames and what it waits for.
// Private to the timing subsystem.
#include <cstdint>
#include <functional>
#include <memory>

#include "engine/core/Object.h"
#include "engine/timing/Coroutine.h"
#include "engine/timing/CoroutineStd.h"

namespace engine {
class Component;
}

namespace engine::detail {

enum class WaitKind { None, NextFrame, ScaledTime, RealTime, Condition };

struct Routine {
    Component* owner = nullptr;
    std::shared_ptr<ObjectToken> ownerToken;
    Coroutine root;               // owns the outermost frame, and through it the nested ones
    std::coroutine_handle<> leaf; // the innermost frame, the one to resume
    WaitKind wait = WaitKind::None;
    double wakeAt = 0; // on Time::time or Time::unscaledTime
    std::function<bool()> condition;
    int64_t startFrame = 0; // no resume in the frame that started it
    bool running = false;   // a frame of it is executing right now
    bool over = false;      // finished, failed or stopped: never resumed again
};

// Records the wait of the coroutine `h` belongs to.
void Suspend(Coroutine::Handle h, WaitKind kind, double wakeAt, std::function<bool()> condition = nullptr);

} // namespace engine::detail
