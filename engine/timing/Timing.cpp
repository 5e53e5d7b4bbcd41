#include "engine/timing/Timing.h"

// Placeholder until coroutines, deferred calls and tweens land.
namespace engine::timing {
void AdvanceFrame() {}
void OwnerDisabled(Component*) {}
void OwnerDestroyed(Component*) {}
void Reset() {}
} // namespace engine::timing
