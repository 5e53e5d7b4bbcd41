#pragma once
// The interactive program around the frame: opens the window and the renderer, loads the start
// scene and runs frames on real time until the window closes or the game quits. With a
// screenshot file in the options it renders that many frames of exactly 1/60 s instead, saves
// the last one as a PNG and returns.
#include <string>

#include "engine/app/AppOptions.h"

namespace engine {

class GameLoop {
public:
    // Exit codes besides 0.
    static constexpr int kExitNoDisplay = 2;        // interactive play without any display
    static constexpr int kExitNoGraphics = 3;       // no window or no OpenGL 3.3 context
    static constexpr int kExitScreenshotFailed = 2; // "cannot write FILE.png: reason"

    // Runs the program; the start scene is loaded when it is registered, else the screen shows
    // an empty scene. Returns the process exit code.
    static int Run(const AppOptions& options, const std::string& startScene);
};

} // namespace engine
