/*
 * Exercises the key-value store against real SQLite files in temporary folders: what a reader sees
 * before and after a save, and what becomes of a file that cannot be used. Set calls gather
 * pending values that the same store reads back at once, and Save, Close or the destructor commits
 * them to the file. Tests therefore open a second store on the same path, or reopen the first, to
 * see what was really written. For a bad file the tests read both sides: the single line caught by
 * LogCapture and the file set aside next to the new one. One test forks a child and kills it in
 * mid-save to check that commits are whole.
 */
#include "engine/data/KeyValueStore.h"

#include <algorithm>
#include <csignal>
#include <filesystem>
#include <functional>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include "DataTestSupport.h"
#include "support/SqliteFile.h"

#include "engine/core/Log.h"

using datatest::TempDir;
using engine::KeyValueStore;
using engine::LogCapture;

namespace {

using testsupport::QuickCheck;
using testsupport::RawExec;

// Lists the files that a store moved out of its way, known by the .corrupt- mark in their names.
// SQLite's -wal and -shm companions are left out, so one store set aside counts once.
std::vector<std::filesystem::path> AsideFiles(const TempDir& dir)
{
    std::vector<std::filesystem::path> found;
    for (const auto& entry : std::filesystem::directory_iterator(dir.Path())) {
        std::string name = entry.path().filename().string();
        if (name.find(".corrupt-") != std::string::npos && name.find("-wal") == std::string::npos &&
            name.find("-shm") == std::string::npos) {
            found.push_back(entry.path());
        }
    }
    return found;
}

} // namespace

TEST(KeyValueStore, UnsavedValuesAreReadBackButStayOffDiskUntilSave)
{
    TempDir dir;
    // Neither folder exists yet, so Open has to create both.
    const std::string path = dir / "nested/folders/progress.db";
    KeyValueStore writer;
    ASSERT_TRUE(writer.Open(path));
    EXPECT_TRUE(writer.IsPersistent());

    writer.SetInt("currentLevel", 7);
    writer.SetFloat("musicVolume", 0.3f);
    writer.SetString("lang", "sk");
    EXPECT_EQ(writer.GetInt("currentLevel", -1), 7);
    EXPECT_EQ(writer.GetFloat("musicVolume", 0.5f), 0.3f);
    EXPECT_EQ(writer.GetString("lang", "none"), "sk");
    // CommittedValues shows only what has been saved, while the getters above also see pending
    // values.
    EXPECT_TRUE(writer.CommittedValues().empty());

    {
        KeyValueStore other;
        // Opened while the writer still holds the same file open, so this checks that two stores
        // can share it and that pending values stay private to the one that set them.
        ASSERT_TRUE(other.Open(path));
        EXPECT_FALSE(other.HasKey("currentLevel"));
        EXPECT_EQ(other.GetInt("currentLevel", -1), -1);
        EXPECT_EQ(other.GetString("lang", "none"), "none");
    }

    ASSERT_TRUE(writer.Save());
    EXPECT_FALSE(writer.HasPendingChanges());
    writer.SetInt("currentLevel", 8); // not saved: a restart must still read 7

    KeyValueStore reader;
    ASSERT_TRUE(reader.Open(path));
    EXPECT_EQ(reader.GetInt("currentLevel", -1), 7);
    EXPECT_EQ(reader.GetFloat("musicVolume", 0.5f), 0.3f);
    EXPECT_EQ(reader.GetString("lang", "none"), "sk");

    // The writer's pending 8 must not show here either; its committed view still holds the 7 that
    // was saved.
    auto committed = writer.CommittedValues();
    ASSERT_EQ(committed.size(), 3u);
    EXPECT_EQ(std::get<int>(committed.at("currentLevel")), 7);
    EXPECT_EQ(std::get<float>(committed.at("musicVolume")), 0.3f);
    EXPECT_EQ(std::get<std::string>(committed.at("lang")), "sk");
}

TEST(KeyValueStore, CloseAndDestructionSaveAndValuesSurviveReopening)
{
    TempDir dir;
    const std::string path = dir / "progress.db";
    {
        KeyValueStore store;
        ASSERT_TRUE(store.Open(path));
        // Zero is stored and later read with a default of 1, so a stored zero cannot be mistaken
        // for a missing key. The empty string is checked in the same way.
        store.SetInt("tutorial", 0);
        store.SetInt("negative", -123456);
        store.SetString("unicode", "Slovenčina — Русский");
        store.SetString("empty", "");
        store.SetInt("gone", 1);
        store.Close();
        EXPECT_FALSE(store.IsOpen());
    }
    {
        KeyValueStore store;
        ASSERT_TRUE(store.Open(path));
        EXPECT_EQ(store.GetInt("tutorial", 1), 0);
        EXPECT_EQ(store.GetInt("negative"), -123456);
        EXPECT_EQ(store.GetString("unicode"), "Slovenčina — Русский");
        EXPECT_TRUE(store.HasKey("empty"));
        EXPECT_EQ(store.GetString("empty", "default"), "");
        // The deletion is a pending change like a Set: it hides the key at once and reaches the
        // file with the save made by the destructor.
        store.DeleteKey("gone");
        EXPECT_FALSE(store.HasKey("gone"));
        store.SetFloat("effectsVolume", 0.75f);
        // No Close(): the destructor saves.
    }
    KeyValueStore store;
    ASSERT_TRUE(store.Open(path));
    EXPECT_FALSE(store.HasKey("gone"));
    EXPECT_EQ(store.GetInt("gone", 42), 42);
    EXPECT_EQ(store.GetFloat("effectsVolume"), 0.75f);
    // Five are left: tutorial, negative, unicode, empty and effectsVolume.
    EXPECT_EQ(store.CommittedValues().size(), 5u);
}

TEST(KeyValueStore, ValueOfAnotherTypeReadsAsDefault)
{
    TempDir dir;
    const std::string path = dir / "progress.db";
    KeyValueStore store;
    ASSERT_TRUE(store.Open(path));
    store.SetString("text", "12");
    store.SetInt("int", 12);
    store.SetFloat("float", 1.5f);

    // The first pass reads pending values. Each pass ends by closing and reopening, so the second
    // reads the same keys from the file, which shows that the type is stored along with the value.
    for (int pass = 0; pass < 2; ++pass) {
        SCOPED_TRACE(pass == 0 ? "pending" : "after reopening");
        EXPECT_EQ(store.GetInt("text", -1), -1);
        EXPECT_EQ(store.GetFloat("text", -1.0f), -1.0f);
        // Not even int to float is converted: a stored 12 read as a float gives the default.
        EXPECT_EQ(store.GetFloat("int", -1.0f), -1.0f);
        EXPECT_EQ(store.GetString("int", "def"), "def");
        EXPECT_EQ(store.GetInt("float", -1), -1);
        EXPECT_EQ(store.GetString("float", "def"), "def");
        EXPECT_EQ(store.GetString("text"), "12");
        EXPECT_EQ(store.GetInt("int"), 12);
        EXPECT_EQ(store.GetFloat("float"), 1.5f);
        store.Close();
        ASSERT_TRUE(store.Open(path));
    }
}

TEST(KeyValueStore, KeysAndValuesHoldingSqlRoundTrip)
{
    // Each text is used as a key and as part of a value. The one with a NUL inside needs its
    // length of 10 spelled out, since building it from the literal alone would stop after three
    // characters. The empty text is a valid key too.
    const std::vector<std::string> texts = {
        "'; DROP TABLE entries; --",    "x' OR '1'='1", "Robert\"); DELETE FROM entries WHERE (\"1\"=\"1",
        "quote ' and \" both",          "%_*?",         "",
        std::string("nul\0inside", 10), "ключ",
    };
    TempDir dir;
    const std::string path = dir / "progress.db";
    {
        KeyValueStore store;
        ASSERT_TRUE(store.Open(path));
        for (const std::string& text : texts) {
            store.SetString(text, "value of " + text);
        }
        ASSERT_TRUE(store.Save());
        // Pasted into a quoted SQL condition, this key would match every row. The count below
        // shows that exactly one row went: eight texts were saved and seven remain.
        store.DeleteKey("x' OR '1'='1");
        ASSERT_TRUE(store.Save());
    }
    KeyValueStore store;
    ASSERT_TRUE(store.Open(path));
    EXPECT_EQ(store.CommittedValues().size(), texts.size() - 1);
    for (const std::string& text : texts) {
        SCOPED_TRACE(text);
        if (text == "x' OR '1'='1") {
            EXPECT_FALSE(store.HasKey(text));
        } else {
            EXPECT_EQ(store.GetString(text), "value of " + text);
        }
    }
}

TEST(KeyValueStore, DamagedFileIsMovedAsideReportedAndDefaultsUsed)
{
    // A way to spoil the file at path before the store opens it, and the wordings accepted as the
    // reason in the log.
    struct Case {
        const char* name;
        std::function<void(const std::string& path)> damage;
        std::vector<std::string> reasons; // one of these is in the error line
    };
    const std::vector<Case> cases = {
        {"garbage bytes",
         [](const std::string& path) {
             std::string garbage;
             // 37 is odd, so 256 steps run through every byte value once. The data starts with 11,
             // 48, 85, which is not the header that SQLite looks for.
             for (int i = 0; i < 4096; ++i) {
                 garbage += static_cast<char>((i * 37 + 11) % 256);
             }
             datatest::WriteFile(path, garbage);
         },
         {"not a database"}},
        {"damaged pages",
         [](const std::string& path) {
             {
                 // The inner block ends the store first, so its destructor has saved everything
                 // before the bytes are read back below.
                 KeyValueStore store;
                 ASSERT_TRUE(store.Open(path));
                 // 400 values of 100 bytes make at least 40000 bytes, well over the 12288 that the
                 // damage needs.
                 for (int i = 0; i < 400; ++i) {
                     store.SetString("key" + std::to_string(i), std::string(100, 'v'));
                 }
             }
             std::string bytes = datatest::ReadFile(path);
             ASSERT_GT(bytes.size(), 3 * 4096u);
             // The first 4096 bytes stay whole, so the file still has a valid SQLite header and
             // the damage must be found further in.
             for (std::size_t i = 4096; i < 3 * 4096; ++i) {
                 bytes[i] = static_cast<char>(0xA5);
             }
             datatest::WriteFile(path, bytes);
         },
         // SQLite notices either when reading the schema or in the check itself.
         {"malformed", "integrity check failed"}},
        {"a foreign database",
         [](const std::string& path) { RawExec(path, "CREATE TABLE scores (player TEXT, points INTEGER);"); },
         {"other tables"}},
        {"a table of another layout",
         [](const std::string& path) { RawExec(path, "CREATE TABLE entries (id INTEGER, blob BLOB);"); },
         {"unexpected layout"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir dir;
        const std::string path = dir / "progress.db";
        c.damage(path);
        // Taken after the damage and before Open, to be compared with the file set aside.
        const std::string original = datatest::ReadFile(path);

        LogCapture log;
        KeyValueStore store;
        // A bad file does not make Open fail: it is moved away and a new store takes its place.
        EXPECT_TRUE(store.Open(path));
        ASSERT_EQ(log.ErrorLines().size(), 1u);
        const std::string& line = log.ErrorLines()[0];
        EXPECT_EQ(line.find('\n'), std::string::npos) << line;
        EXPECT_NE(line.find(path), std::string::npos) << line;
        EXPECT_TRUE(std::any_of(c.reasons.begin(), c.reasons.end(), [&](const std::string& r) {
            return line.find(r) != std::string::npos;
        })) << line;
        EXPECT_NE(line.find("moved it to"), std::string::npos) << line;

        auto aside = AsideFiles(dir);
        ASSERT_EQ(aside.size(), 1u);
        EXPECT_NE(line.find(aside[0].string()), std::string::npos) << line;
        // Comparing inside EXPECT_TRUE keeps the raw bytes of both files out of a failure message.
        EXPECT_TRUE(datatest::ReadFile(aside[0].string()) == original) << "the moved file was changed";

        EXPECT_TRUE(store.CommittedValues().empty());
        EXPECT_EQ(store.GetInt("currentLevel", -1), -1);
        store.SetInt("currentLevel", 4);
        ASSERT_TRUE(store.Save());
        store.Close();
        // The second Open must find a good file at the same path, so the log still holds only the
        // one line from the first.
        ASSERT_TRUE(store.Open(path));
        EXPECT_EQ(store.GetInt("currentLevel", -1), 4);
        EXPECT_EQ(log.ErrorLines().size(), 1u);
    }
}

TEST(KeyValueStore, ALinkOrFifoInThePlaceOfTheFileIsSetAsideUnfollowed)
{
    struct Case {
        const char* name;
        const char* kind; // in the error line
        bool dangling;    // the link's target is missing and must stay missing
    };
    const std::vector<Case> cases = {
        {"a link to a store elsewhere", "a symbolic link (to ", false},
        {"a dangling link", "a symbolic link (to ", true},
        {"a FIFO", "a FIFO", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir dir;
        const std::string path = dir / "progress.db";
        const std::string target = dir / "elsewhere.db";
        if (std::string(c.kind) == "a FIFO") {
            // Opening a FIFO for reading normally waits until someone writes to it, so the store
            // has to notice what stands there instead of simply opening it.
            ASSERT_EQ(mkfifo(path.c_str(), 0600), 0);
        } else {
            if (!c.dangling) {
                // This store ends with the block and its destructor saves the 9, which must not be
                // read through the link later.
                KeyValueStore other;
                ASSERT_TRUE(other.Open(target));
                other.SetInt("currentLevel", 9);
            }
            std::filesystem::create_symlink(target, path);
        }
        // Empty when there is no target, as for the dangling link and the FIFO; the comparison
        // further down is then skipped.
        const std::string before = std::filesystem::exists(target) ? datatest::ReadFile(target) : "";

        LogCapture log;
        KeyValueStore store;
        EXPECT_TRUE(store.Open(path));
        ASSERT_EQ(log.ErrorLines().size(), 1u);
        const std::string& line = log.ErrorLines()[0];
        EXPECT_NE(line.find(c.kind), std::string::npos) << line;
        EXPECT_NE(line.find("moved it to"), std::string::npos) << line;
        EXPECT_EQ(store.GetInt("currentLevel", -1), -1) << "read through the link";
        store.SetInt("currentLevel", 4);
        ASSERT_TRUE(store.Save());
        store.Close();

        // symlink_status looks at the path itself. A plain status would follow a link and report
        // on its target.
        EXPECT_TRUE(std::filesystem::is_regular_file(std::filesystem::symlink_status(path)));
        // The FIFO case makes no target, yet its dangling flag is false, so this comparison would
        // fail for it.
        if (std::string(c.kind) != "a FIFO") {
            EXPECT_EQ(std::filesystem::exists(target), !c.dangling) << "the link's target was created";
        }
        if (!before.empty()) {
            EXPECT_TRUE(datatest::ReadFile(target) == before) << "written through the link";
        }
        ASSERT_TRUE(store.Open(path));
        EXPECT_EQ(store.GetInt("currentLevel", -1), 4);
        // Reopening the new file must not set anything else aside.
        EXPECT_EQ(AsideFiles(dir).size(), 1u);
    }
}

TEST(KeyValueStore, UnusableFolderFallsBackToMemoryWithoutTouchingFiles)
{
    TempDir dir;
    // A plain file where a folder is needed, so the folder for the store cannot be created.
    const std::string blocker = dir / "not-a-folder";
    datatest::WriteFile(blocker, "plain file");
    LogCapture log;
    KeyValueStore store;
    store.SetInt("early", 1); // written before opening: kept pending
    EXPECT_FALSE(store.Open(blocker + "/progress.db"));
    ASSERT_EQ(log.ErrorLines().size(), 1u);
    EXPECT_NE(log.ErrorLines()[0].find(blocker), std::string::npos) << log.ErrorLines()[0];
    // False from Open means that nothing will be kept on disk, not that the store is unusable: it
    // is open and works in memory.
    EXPECT_TRUE(store.IsOpen());
    EXPECT_FALSE(store.IsPersistent());
    EXPECT_EQ(datatest::ReadFile(blocker), "plain file");

    EXPECT_EQ(store.GetInt("early"), 1);
    // Saving still succeeds and moves the early value from pending to committed, as it would with
    // a file.
    EXPECT_TRUE(store.Save());
    EXPECT_EQ(std::get<int>(store.CommittedValues().at("early")), 1);

    // An empty path takes the same way out, with an error line of its own.
    EXPECT_FALSE(store.Open(""));
    EXPECT_EQ(log.ErrorLines().size(), 2u);
    EXPECT_TRUE(store.IsOpen());
    EXPECT_FALSE(store.IsPersistent());
}

TEST(KeyValueStore, InMemoryStoreCommitsOnSaveAndForgetsOnClose)
{
    KeyValueStore store;
    ASSERT_TRUE(store.OpenInMemory());
    EXPECT_FALSE(store.IsPersistent());
    store.SetInt("bombBoost", 2);
    EXPECT_TRUE(store.CommittedValues().empty());
    ASSERT_TRUE(store.Save());
    EXPECT_EQ(std::get<int>(store.CommittedValues().at("bombBoost")), 2);
    // An in-memory store has nowhere to keep its values, so even a saved one is gone once it is
    // closed.
    store.Close();
    ASSERT_TRUE(store.OpenInMemory());
    EXPECT_FALSE(store.HasKey("bombBoost"));
}

// A child process saves increasing values in a loop and is killed with SIGKILL at some point,
// most likely inside a save. Whatever the moment, the file must open cleanly and hold one
// complete commit: both keys of the same save, at least as new as the last save reported done.
TEST(KeyValueStore, KillDuringSaveLeavesLastCommitReadable)
{
    TempDir dir;
    const std::string path = dir / "progress.db";
    int previous = 0;
    for (int round = 0; round < 6; ++round) {
        SCOPED_TRACE("round " + std::to_string(round));
        // The child sends the number of each finished save through this pipe, which tells the
        // parent what must at least be in the file.
        int fds[2];
        ASSERT_EQ(pipe(fds), 0);
        pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            close(fds[0]);
            alarm(30); // never outlive a parent that failed to kill us
            KeyValueStore store;
            if (!store.Open(path)) {
                // _exit skips destructors and exit handlers, which in this forked copy belong to
                // the parent's test run. The codes 2, 3 and 4 tell which step failed.
                _exit(2);
            }
            // Counting goes on from the value left by the round before, which is why the parent
            // can demand a higher counter each time.
            for (int i = store.GetInt("counter") + 1;; ++i) {
                store.SetInt("counter", i);
                store.SetString("mirror", std::to_string(i));
                store.SetFloat("half", static_cast<float>(i) / 2.0f);
                if (!store.Save()) {
                    _exit(3);
                }
                // Sent only after Save has returned true, so a number in the pipe stands for a
                // finished commit.
                if (write(fds[1], &i, sizeof(i)) != sizeof(i)) {
                    _exit(4);
                }
            }
        }
        // The parent must drop its own write end. Otherwise the pipe would stay open after the
        // child's death and the reading loop after the kill would wait for ever.
        close(fds[1]);
        int lastDone = 0;
        int reports = 0;
        // 5, 14, 23, 32, 41 and 50 saves, so the kill falls at a different point in each round.
        const int wanted = 5 + round * 9;
        int value = 0;
        while (reports < wanted && read(fds[0], &value, sizeof(value)) == sizeof(value)) {
            lastDone = value;
            ++reports;
        }
        kill(child, SIGKILL);
        // The child may have reported more saves between the last read and the kill. Reading until
        // the pipe ends makes lastDone the newest report.
        while (read(fds[0], &value, sizeof(value)) == sizeof(value)) {
            lastDone = value;
        }
        close(fds[0]);
        int status = 0;
        waitpid(child, &status, 0);
        // A child that left through _exit, because opening, saving or reporting failed, is caught
        // here.
        ASSERT_TRUE(WIFSIGNALED(status)) << "child ended by itself with status " << WEXITSTATUS(status);
        ASSERT_GE(reports, wanted);

        LogCapture log;
        KeyValueStore store;
        ASSERT_TRUE(store.Open(path));
        // The text after the check is evaluated only when the check fails, and then there is a
        // first line to show.
        EXPECT_TRUE(log.ErrorLines().empty()) << log.ErrorLines()[0];
        int counter = store.GetInt("counter", -1);
        EXPECT_GE(counter, lastDone);
        // The child can die after a commit but before reporting it. With 12 as the last report,
        // the file may hold 12 or 13 and nothing else.
        EXPECT_LE(counter, lastDone + 1);
        EXPECT_GT(counter, previous);
        EXPECT_EQ(store.GetString("mirror"), std::to_string(counter));
        // All three keys are set before each save, so any mix of two saves shows as a mirror or
        // half that does not match the counter.
        EXPECT_EQ(store.GetFloat("half"), static_cast<float>(counter) / 2.0f);
        store.Close();
        EXPECT_EQ(QuickCheck(path), "ok");
        EXPECT_TRUE(AsideFiles(dir).empty());
        previous = counter;
    }
}

TEST(KeyValueStore, DataDirectoryFollowsXdgThenHomeUnlessSet)
{
    datatest::ScopedEnv home("HOME", "/home/player");
    {
        datatest::ScopedEnv xdg("XDG_DATA_HOME", "/data/xdg");
        EXPECT_EQ(KeyValueStore::DataDirectory(), "/data/xdg/crate-sort");
        EXPECT_EQ(KeyValueStore::DefaultPath(), "/data/xdg/crate-sort/progress.db");
    }
    {
        // A relative XDG_DATA_HOME is passed over in favour of HOME, as if it had not been given.
        datatest::ScopedEnv xdg("XDG_DATA_HOME", "relative/is/ignored");
        EXPECT_EQ(KeyValueStore::DataDirectory(), "/home/player/.local/share/crate-sort");
    }
    {
        datatest::ScopedEnv xdg("XDG_DATA_HOME", nullptr);
        EXPECT_EQ(KeyValueStore::DataDirectory(), "/home/player/.local/share/crate-sort");
        // A folder set in code wins over both variables.
        KeyValueStore::SetDataDirectory("/tmp/given");
        EXPECT_EQ(KeyValueStore::DataDirectory(), "/tmp/given");
        // An empty path takes the setting back. It is kept outside any store object, so leaving it
        // set would also move the folder for tests that run later in this process.
        KeyValueStore::SetDataDirectory("");
        EXPECT_EQ(KeyValueStore::DataDirectory(), "/home/player/.local/share/crate-sort");
    }
}
