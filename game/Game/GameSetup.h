#pragma once
// Everything the program does once before its first scene: registers the scenes and gives the
// templates and the audio manager their art and sounds.
void SetUpGame();
