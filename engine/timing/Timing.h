#pragma once
// What the frame asks of the timing subsystem: advance coroutines, deferred calls and tweens,
// and forget the work of components that stop. Game code uses Coroutine.h and Tween.h instead.
namespace engine {
class Component;
}

namespace engine::timing {

// Step 4 of the frame: resume coroutines, run due deferred calls, advance tweens.
void AdvanceFrame();
// The component was disabled or its object deactivated: its coroutines stop.
void OwnerDisabled(Component* owner);
// The component is being destroyed: its coroutines and deferred calls are dropped.
void OwnerDestroyed(Component* owner);
// Drops every coroutine, deferred call and tween (tests and full resets).
void Reset();

} // namespace engine::timing
