#pragma once
// Plays a scenario file headless: the real "Game" scene at frames of exactly 1/60 s, driven by
// the file's steps, with a fresh in-memory store (or a data folder's store). Each "dump" step
// prints one state line.
#include <iosfwd>
#include <string>

class ScenarioRunner {
public:
    static constexpr int kOk = 0;
    static constexpr int kMalformed = 2;
    // A "ready" step gives up after this long.
    static constexpr float kReadyLimitSeconds = 30;
    // A "drag" waits this long for the lift, then moves the pointer over this many frames.
    static constexpr float kLiftWaitSeconds = 0.1f;
    static constexpr int kDragMoveFrames = 10;

    // State lines go to `out`; a malformed scenario gives one line on `err` naming the step or
    // field. With `verbose` the game's log lines also go to stderr.
    static int RunFile(const std::string& path, std::ostream& out, std::ostream& err, bool verbose = false);
    // The same for the file's text; `source` names it in error lines.
    static int RunText(const std::string& text, const std::string& source, std::ostream& out, std::ostream& err,
                       bool verbose = false);

    // With a path, later runs play on the store in that file (kept between runs, as the game
    // keeps it) instead of a fresh one in memory; a "store" and "level" the file gives are still
    // written over it first, the default store is not. Empty goes back to the store in memory.
    static void SetStoreFile(const std::string& path);
    // With a path, later runs are also rendered and their last frame is saved there as a PNG
    // (exit status 2 and "cannot write PATH: reason" when that fails); empty turns it off.
    static void SetScreenshot(const std::string& path);
    // The game takes the player's input: every shelf box has slid in and can be dragged, the
    // stage's intro is over and time runs (what a "ready" step waits for).
    static bool IsPlayable();
    static constexpr int kScreenshotFailed = 2;
};
