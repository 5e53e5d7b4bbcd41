#pragma once
// The one reset of the game's process-wide state on top of the engine's, for whoever plays more
// than one game in a process: scripted runs, the balance bot, the soak, the benches and the tests.

// Resets the engine (engine::ResetEngine), then what the game keeps beside its scenes: the store
// and language table handed to the game manager, the remembered manager, the record the "Game"
// scene is told to play, the capture mode, the level creator's session and start level, and the
// canvas's published safe-area insets. What SetUpGame gives the game (scenes' art, sounds, item
// visuals) is kept, but the scenes must be registered again (the engine forgets them).
void ResetGame();
