#pragma once
// The scene that follows the loading screen: the game, on the tutorial's board, while the
// tutorial is due or the marketing capture mode is on; the level map otherwise.
const char* SceneAfterStartUp();
