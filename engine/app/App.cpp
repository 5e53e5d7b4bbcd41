#include "engine/app/App.h"

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <random>

#include "engine/core/Log.h"
#include "engine/core/Platform.h"
#include "engine/core/Random.h"
#include "engine/core/World.h"
#include "engine/data/Assets.h"
#include "engine/data/KeyValueStore.h"
#include "engine/data/StateDirectory.h"

namespace engine {

Result<WindowSize> ParseWindowSize(const std::string& text)
{
    int w = 0, h = 0;
    char x = 0, extra = 0;
    bool written = std::sscanf(text.c_str(), "%d%c%d%c", &w, &x, &h, &extra) == 3 && (x == 'x' || x == 'X');
    if (!written || w < 64 || h < 64 || w > 8192 || h > 8192) {
        return Error{"", "must be WxH with sizes 64..8192, e.g. 540x960"};
    }
    return WindowSize{w, h};
}

namespace {

// The log lives in the state folder; a run given its own data folder (--data-dir: a test, a
// second profile) keeps its log there, beside its progress. In the browser the lines go to the
// console only: a file there would be copied to the browser's storage with every save.
void OpenLogFile(const AppOptions& options)
{
    if (platform::kBrowser) {
        return;
    }
    std::string folder = options.dataDir.empty() ? StateDirectory::Path() : options.dataDir;
    if (folder.empty()) {
        folder = KeyValueStore::DataDirectory();
    }
    std::error_code ec;
    std::filesystem::create_directories(folder, ec);
    if (!ec) {
        Log::SetFile((std::filesystem::path(folder) / "crate-sort.log").string());
    }
}

} // namespace

bool App::Init(const AppOptions& options, bool privateStore)
{
    Log::SetVerbose(options.verbose);
    if (!options.assetsDir.empty()) {
        if (!std::filesystem::is_directory(options.assetsDir)) {
            Log::Error("--assets: '" + options.assetsDir + "' is not a folder");
            return false;
        }
        Assets::SetRoot(options.assetsDir);
    }
    if (!options.dataDir.empty()) {
        KeyValueStore::SetDataDirectory(options.dataDir);
    }
    Random::InitState(options.seed ? *options.seed : std::random_device{}());
    if (privateStore) {
        KeyValueStore::Main().OpenInMemory();
        return true;
    }
    std::error_code ec;
    std::filesystem::create_directories(KeyValueStore::DataDirectory(), ec);
    OpenLogFile(options);
    // A store that cannot be opened keeps values in memory: the game still runs.
    KeyValueStore::Main().Open(KeyValueStore::DefaultPath());
    return true;
}

void App::Shutdown()
{
    KeyValueStore::Main().Close();
    Log::SetFile("");
}

void HeadlessRunner::RunFrames(int count)
{
    for (int i = 0; i < count; ++i) {
        World::Get().Frame(kFrameSeconds);
    }
}

void HeadlessRunner::RunSeconds(float seconds)
{
    RunFrames(static_cast<int>(std::lround(seconds * 60.0f)));
}

} // namespace engine
