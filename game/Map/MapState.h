#pragma once
// The level map as a scripted run prints it: which screen is shown, and what the map shows.
#include "engine/data/Json.h"

class MapState {
public:
    // "map", "game", or "start" (the loading screen).
    static const char* ScreenName();
    // While the map is shown: {"levels": [{"level", "stars", "open"}...], "next", "allDone",
    // "daily": {"date", "state", "streak"}}; else null.
    static engine::Json Map();
};
