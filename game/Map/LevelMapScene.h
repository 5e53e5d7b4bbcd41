#pragma once
// The scene "Map": the level map over the game's background colour, with the game manager (made
// here when the map is the first scene after start-up) and the audio manager for its sounds.
void RegisterMapScene();
