#include "engine/app/App.h"

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <random>
#include <signal.h>
#include <unistd.h>

#include "engine/core/Log.h"
#include "engine/core/Platform.h"
#include "engine/core/Printable.h"
#include "engine/core/Random.h"
#include "engine/core/World.h"
#include "engine/data/Assets.h"
#include "engine/data/FolderLock.h"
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
// A hang-up (the terminal closed) and a quit from the keyboard end the game as a termination
// does, which saves what is pending, instead of ending it at once.
void EndAsTerminated(int)
{
    kill(getpid(), SIGTERM);
}

void InstallQuitSignals()
{
    if constexpr (!platform::kBrowser) {
        struct sigaction action {};
        action.sa_handler = EndAsTerminated;
        sigemptyset(&action.sa_mask);
        action.sa_flags = SA_RESTART;
        sigaction(SIGHUP, &action, nullptr);
        sigaction(SIGQUIT, &action, nullptr);
    }
}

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

bool App::LockDataFolder()
{
    // A second copy on the same folder would write over the first's progress with its own older
    // values: it stops before it reads or writes anything there.
    Result<void> locked = FolderLock::Acquire(KeyValueStore::DataDirectory());
    if (!locked) {
        Log::Error(locked.Message() + "; this one exits without touching it");
        return false;
    }
    return true;
}

bool App::Init(const AppOptions& options, bool privateStore)
{
    Log::SetVerbose(options.verbose);
    InstallQuitSignals();
    if (!options.assetsDir.empty()) {
        if (!std::filesystem::is_directory(options.assetsDir)) {
            Log::Error("--assets: '" + Printable(options.assetsDir, kPrintableWhole) + "' is not a folder");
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
    // A folder that cannot be made shows as a store that cannot open, with its own line.
    std::error_code ignored;
    std::filesystem::create_directories(KeyValueStore::DataDirectory(), ignored);
    if (!LockDataFolder()) {
        return false;
    }
    OpenLogFile(options);
    // A store that cannot be opened keeps values in memory: the game still runs.
    KeyValueStore::Main().Open(KeyValueStore::DefaultPath());
    return true;
}

void App::Shutdown()
{
    // Closed before the log file is released, so messages from closing can still land in it.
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
