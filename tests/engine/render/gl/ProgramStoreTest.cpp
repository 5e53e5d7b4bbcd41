// The program and the player's saved progress: a run of the game leaves a sound store, and a
// game started on a full disk keeps the stored level for the next start.
#include <cstdio>
#include <filesystem>
#include <gtest/gtest.h>
#include <string>
#include <sys/wait.h>

#include "RenderGlSupport.h"
#include "support/SqliteFile.h"
#include "support/TempDir.h"
#include "support/Tmpfs.h"

#include "engine/data/KeyValueStore.h"

using namespace engine;

namespace {

using testsupport::IntegrityCheck;

struct GameRun {
    int code = -1;
    std::string errors;
};

// Plays the game for some frames with its progress in `dataDir`, standard error captured.
GameRun PlayGame(const std::string& dataDir)
{
    std::string command = std::string("\"") + CRATE_SORT_EXE + "\" --data-dir \"" + dataDir +
                          "\" --window 270x480 --frames 240 --screenshot \"" + dataDir +
                          "/../shot.png\" 2>&1 1>/dev/null";
    GameRun run;
    FILE* p = popen(command.c_str(), "r");
    if (!p) {
        return run;
    }
    char buf[1024];
    while (fgets(buf, sizeof buf, p)) {
        run.errors += buf;
    }
    int status = pclose(p);
    run.code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return run;
}

void StoreLevel(const std::string& path, int level)
{
    KeyValueStore store;
    ASSERT_TRUE(store.Open(path));
    store.SetInt("tutorial", 0);
    store.SetInt("currentLevel", level);
    ASSERT_TRUE(store.Save());
}

int StoredLevel(const std::string& path)
{
    KeyValueStore store;
    store.Open(path);
    return store.GetInt("currentLevel", -1);
}

bool AnythingSetAside(const std::string& dir)
{
    for (const auto& entry : std::filesystem::directory_iterator(dir)) {
        if (entry.path().filename().string().find(".corrupt-") != std::string::npos) {
            return true;
        }
    }
    return false;
}

} // namespace

TEST(ProgramStoreTest, StoreAfterAGamePassesTheIntegrityCheck)
{
    testsupport::TempDir dir("crate-sort-gl-store");
    const std::string data = dir / "data";
    const std::string store = data + "/progress.db";
    StoreLevel(store, 3);
    GameRun run = PlayGame(data);
    if (run.code == GameLoop::kExitNoGraphics && !rendertest::GlRequired()) {
        GTEST_SKIP() << "no OpenGL 3.3 context";
    }
    ASSERT_EQ(run.code, 0) << run.errors;
    EXPECT_EQ(IntegrityCheck(store), "ok");
    EXPECT_EQ(StoredLevel(store), 3);
    EXPECT_FALSE(AnythingSetAside(data));
}

TEST(ProgramStoreTest, GameStartedOnAFullDiskKeepsTheStoredLevel)
{
    testsupport::Tmpfs disk("512k");
    if (!disk.Mounted()) {
        GTEST_SKIP() << "a tmpfs can only be mounted as root";
    }
    const std::string data = disk / "data";
    const std::string store = data + "/progress.db";
    StoreLevel(store, 4);
    disk.Fill();
    GameRun run = PlayGame(data);
    if (run.code == GameLoop::kExitNoGraphics && !rendertest::GlRequired()) {
        GTEST_SKIP() << "no OpenGL 3.3 context";
    }
    // The picture cannot be saved on the full disk; the game itself runs.
    EXPECT_NE(run.code, -1) << run.errors;
    EXPECT_NE(run.errors.find("Key-value store " + store), std::string::npos) << run.errors;
    EXPECT_FALSE(AnythingSetAside(data));

    disk.Free();
    EXPECT_EQ(StoredLevel(store), 4) << run.errors;
    EXPECT_EQ(IntegrityCheck(store), "ok");
    EXPECT_FALSE(AnythingSetAside(data));
}
