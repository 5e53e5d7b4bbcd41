#pragma once
// The scene "LevelCreator": a camera over the board the level creator shows, the game manager
// that supplies the boards, and the authoring panel. Play takes the level just built into the
// scene "Game", where a small panel leads back; the creator's settings and board survive the trip.
inline constexpr const char* kLevelCreatorScene = "LevelCreator";

// Registers the scene, and the way back from a level played from it (again harmless).
void RegisterLevelCreatorScene();

// The next build of the scene opens that level's file for editing (the program's
// `creator --level N`); 0 opens a new level.
void SetLevelCreatorStartLevel(int level);

// Forgets the settings and board kept for the way back from playing: the next build of the scene
// starts afresh (tests).
void ForgetLevelCreatorSession();
