#pragma once
// The scene that follows the loading screen: the game, on the tutorial's board, while the
// tutorial is due; the level map once it is done.
const char* SceneAfterStartUp();
