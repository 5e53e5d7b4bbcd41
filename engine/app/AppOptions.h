#pragma once
// Options every command of the program shares (data folder, assets, seed, window, screenshot).
#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "engine/core/Result.h"

namespace engine {

inline constexpr int kScreenshotDefaultFrames = 60;
inline constexpr int kScreenshotFrameLimit = 60 * 30;

struct AppOptions {
    std::string dataDir;   // empty: the user's data directory
    std::string assetsDir; // empty: assets/ beside the executable
    std::optional<uint64_t> seed;
    int windowWidth = 540;
    int windowHeight = 960;
    std::string screenshot; // PNG to write after `frames` frames
    int frames = 0;
    // Without `frames`: the screenshot is of the first frame after which this holds (the game's
    // first playable frame), or of the last of kScreenshotFrameLimit frames; unset, of frame 60.
    std::function<bool()> screenshotReady;
    bool verbose = false;
};

struct WindowSize {
    int width = 0;
    int height = 0;
};

// Parses "WxH" (e.g. "540x960"); fails on anything else or sizes outside 64..8192.
Result<WindowSize> ParseWindowSize(const std::string& text);

} // namespace engine
