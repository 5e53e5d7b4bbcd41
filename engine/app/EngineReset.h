#pragma once
// The one reset of the engine's process-wide state, for whoever runs the engine more than once in
// a process: scripted runs, the balance bot, the benches and the test fixtures.
namespace engine {

// Returns every process-wide service to the state a new program finds it in: the world (its
// objects, the components' registries they were in, pending destroys and scene loads, and so the
// input and UI systems' pointer targets), the scenes and their builders, coroutines, deferred
// calls and tweens, time, input, the physics settings, the screen and application settings,
// the render settings and the preload queue, and the playing voices and the record of played
// sounds.
//
// What the program sets up once and every run reads as it is stays: the installed systems, the
// store and language table, the assets folder, the log's settings and sinks, and the loaded
// sprites, fonts, animations and audio device. The random generator stays too: every run seeds it
// itself (Random::InitState). docs/architecture.md lists each service and its owner.
void ResetEngine();

} // namespace engine
