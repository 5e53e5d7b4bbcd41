#pragma once
// The start-up scene "Init": a loading screen with a bar while "Game" loads in the background.
inline constexpr const char* kInitScene = "Init";
void RegisterInitScene();
