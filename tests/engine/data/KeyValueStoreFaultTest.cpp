// The store on a sick disk and on damaged files: what the disk fails is never taken for damage
// and the file stays; real damage moves the file aside and carries what can still be read.
#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <gtest/gtest.h>
#include <unistd.h>

#include "DataTestSupport.h"
#include "FaultVfs.h"
#include "support/SqliteFile.h"
#include "support/Tmpfs.h"

#include "engine/core/Log.h"
#include "engine/data/KeyValueStore.h"

using datatest::FaultVfs;
using datatest::TempDir;
using engine::KeyValueStore;
using engine::LogCapture;
using testsupport::Tmpfs;

namespace {

using testsupport::IntegrityCheck;
using testsupport::RawExec;
using testsupport::RawInt;

// A store as the game leaves it: WAL mode, closed cleanly.
void MakeStore(const std::string& path, int level)
{
    // The store is destroyed when this helper returns, so callers get a file that nobody holds
    // open and can damage it, fill its disk or copy its bytes. A failed ASSERT ends only this
    // helper, not the test that called it.
    KeyValueStore store;
    ASSERT_TRUE(store.Open(path));
    store.SetInt("currentLevel", level);
    store.SetInt("tutorial", 0);
    // 0.25 has an exact binary form, so the tests can compare it with plain equality.
    store.SetFloat("musicVolume", 0.25f);
    store.SetString("lang", "sk");
    ASSERT_TRUE(store.Save());
}

// Rewrites `from` as `to` (same length) in one page of the file only.
void EditPage(const std::string& path, int page, const std::string& from, const std::string& to)
{
    // A replacement of another length would shift the bytes behind it and break the whole page.
    // With equal lengths only the text changes and the page can still be parsed.
    ASSERT_EQ(from.size(), to.size());
    const int pageSize = RawInt(path, "PRAGMA page_size");
    std::string bytes = datatest::ReadFile(path);
    // SQLite numbers pages from 1: with a page size of 4096, page 3 begins at byte 8192.
    size_t begin = static_cast<size_t>(page - 1) * static_cast<size_t>(pageSize);
    ASSERT_LT(begin, bytes.size());
    // The search runs on to the end of the file, so a hit may lie in a later page. The check
    // against the end of the page turns that into a failure instead of an edit in the wrong place.
    size_t at = bytes.find(from, begin);
    ASSERT_NE(at, std::string::npos);
    ASSERT_LT(at, begin + static_cast<size_t>(pageSize)) << from << " is not in page " << page;
    bytes.replace(at, from.size(), to);
    datatest::WriteFile(path, bytes);
}

int RootPage(const std::string& path, const std::string& name)
{
    // sqlite_master lists indexes as well as tables, so the same query finds the table "entries"
    // and the automatic index behind its unique key.
    return RawInt(path, "SELECT rootpage FROM sqlite_master WHERE name = '" + name + "'");
}

std::vector<std::string> AsideFiles(const std::string& dir)
{
    std::vector<std::string> found;
    for (const auto& entry : std::filesystem::directory_iterator(dir)) {
        std::string name = entry.path().filename().string();
        // A store in WAL mode can have -wal and -shm files beside it. They are passed over, so one
        // store moved aside counts as one even if its companions moved with it.
        if (name.find(".corrupt-") != std::string::npos && name.find("-wal") == std::string::npos &&
            name.find("-shm") == std::string::npos) {
            found.push_back(entry.path().string());
        }
    }
    return found;
}

void ExpectOneLineAbout(const LogCapture& log, const std::string& path, const std::string& fragment)
{
    // The message is built only when the check fails. The count is then 0 or at least 2, so index
    // 1 exists whenever the list is not empty, and it shows the first unexpected line.
    ASSERT_EQ(log.ErrorLines().size(), 1u) << (log.ErrorLines().empty() ? "" : log.ErrorLines()[1]);
    const std::string& line = log.ErrorLines()[0];
    EXPECT_EQ(line.find('\n'), std::string::npos) << line;
    EXPECT_NE(line.find(path), std::string::npos) << line;
    EXPECT_NE(line.find(fragment), std::string::npos) << line;
}

} // namespace

TEST(KeyValueStoreFaults, FullDiskAtOpenReadsTheFileAndKeepsItForTheNextStart)
{
    TempDir dir;
    const std::string path = dir / "progress.db";
    MakeStore(path, 5);
    const std::string original = datatest::ReadFile(path);
    // Declared outside the block so that the fault is still active when the store inside is
    // destroyed. The save attempted at destruction then meets the full disk too.
    FaultVfs vfs;
    {
        vfs.Set(FaultVfs::Fault::FullDisk);
        LogCapture log;
        KeyValueStore store;
        EXPECT_TRUE(store.Open(path));
        // Without this check the test would also pass on a healthy disk, where Open succeeds and
        // reads the same values.
        EXPECT_GT(vfs.Failures(), 0) << "the fault never struck";
        ExpectOneLineAbout(log, path, "disk");
        EXPECT_EQ(store.GetInt("currentLevel"), 5);
        EXPECT_EQ(store.GetString("lang"), "sk");
        EXPECT_TRUE(AsideFiles(dir.Path()).empty());

        // Saving on the full disk fails, says so once, and keeps the values pending.
        store.SetInt("currentLevel", 6);
        EXPECT_FALSE(store.Save());
        EXPECT_FALSE(store.Save());
        // One line came from Open and one from the first failed Save. The second failed Save adds
        // none, so a game that saves often does not flood the log.
        EXPECT_EQ(log.ErrorLines().size(), 2u);
        EXPECT_NE(log.ErrorLines().back().find("stay pending"), std::string::npos) << log.ErrorLines().back();
        EXPECT_EQ(store.GetInt("currentLevel"), 6);
        EXPECT_TRUE(store.HasPendingChanges());
        // The game ends while the disk is still full.
    }
    vfs.Set(FaultVfs::Fault::None);
    // Comparing inside EXPECT_TRUE keeps a failure from printing the whole binary file.
    EXPECT_TRUE(datatest::ReadFile(path) == original) << "the file was changed";
    {
        LogCapture log;
        KeyValueStore store;
        ASSERT_TRUE(store.Open(path));
        EXPECT_TRUE(log.ErrorLines().empty()) << log.ErrorLines()[0];
        // The 6 was only pending and went away with the first store, so the file still gives 5.
        EXPECT_EQ(store.GetInt("currentLevel"), 5) << "the next start keeps the stored level";
        // Space is back: saving works again.
        store.SetInt("currentLevel", 7);
        EXPECT_TRUE(store.Save());
    }
    EXPECT_EQ(IntegrityCheck(path), "ok");
    EXPECT_EQ(RawInt(path, "SELECT value FROM entries WHERE key = 'currentLevel'"), 7);
}

TEST(KeyValueStoreFaults, SpaceFreedWhileOpenLetsThePendingValuesBeSaved)
{
    TempDir dir;
    const std::string path = dir / "progress.db";
    MakeStore(path, 5);
    FaultVfs vfs;
    // The store is opened under the fault and stays open after it is lifted. Unlike the test
    // above, the recovery has to work on the same object, without a new Open.
    vfs.Set(FaultVfs::Fault::FullDisk);
    KeyValueStore store;
    LogCapture log;
    ASSERT_TRUE(store.Open(path));
    store.SetInt("currentLevel", 6);
    EXPECT_FALSE(store.Save());
    vfs.Set(FaultVfs::Fault::None);
    // No value is set again before this call: the 6 that is written is the one the failed Save
    // kept.
    EXPECT_TRUE(store.Save());
    EXPECT_FALSE(store.HasPendingChanges());
    store.Close();
    EXPECT_EQ(RawInt(path, "SELECT value FROM entries WHERE key = 'currentLevel'"), 6);
    EXPECT_EQ(IntegrityCheck(path), "ok");
}

// A transaction that fails part-way leaves the file as it was and every value pending.
TEST(KeyValueStoreFaults, SaveThatFailsMidwayCommitsNothing)
{
    TempDir dir;
    const std::string path = dir / "progress.db";
    // SQLite binds a connection to its VFS when the file is opened, so this object has to exist
    // before Open for a fault set later to reach the store. Being declared first, it is also
    // destroyed after the store.
    FaultVfs vfs;
    KeyValueStore store;
    ASSERT_TRUE(store.Open(path));
    store.SetInt("a", 1);
    ASSERT_TRUE(store.Save());

    vfs.Set(FaultVfs::Fault::FullDisk);
    // One change overwrites a stored key and two add new ones. A partial commit would therefore
    // show either as a new value of "a" or as more than one committed key.
    store.SetInt("a", 2);
    store.SetString("m", std::string(20000, 'm')); // more than a page, so the writes begin early
    store.SetFloat("z", 2.5f);
    {
        LogCapture log;
        EXPECT_FALSE(store.Save());
        ExpectOneLineAbout(log, path, "full");
    }
    vfs.Set(FaultVfs::Fault::None);
    auto committed = store.CommittedValues();
    ASSERT_EQ(committed.size(), 1u);
    EXPECT_EQ(std::get<int>(committed.at("a")), 1);
    EXPECT_TRUE(store.HasPendingChanges());
    // The getter prefers the pending 2 while the file still holds 1, so the game goes on with its
    // latest value after a failed save.
    EXPECT_EQ(store.GetInt("a"), 2);

    ASSERT_TRUE(store.Save());
    committed = store.CommittedValues();
    // The retry writes the whole set in one go: "a" with its new value, "m" and "z".
    EXPECT_EQ(committed.size(), 3u);
    EXPECT_EQ(std::get<int>(committed.at("a")), 2);
    EXPECT_EQ(std::get<float>(committed.at("z")), 2.5f);
    EXPECT_TRUE(AsideFiles(dir.Path()).empty());
}

TEST(KeyValueStoreFaults, ReadOnlyMountReadsAWalStoreWithoutTouchingIt)
{
    TempDir dir;
    // URI characters in the folder name: the read-only open names the file by URI.
    const std::string path = dir / "odd #1 %20?&/progress.db";
    // Taken as a raw URI, the name would be cut at '#' or '?' and "%20" would become a space, so a
    // path that is not escaped would miss this file.
    MakeStore(path, 5);
    const std::string original = datatest::ReadFile(path);
    {
        FaultVfs vfs;
        vfs.Set(FaultVfs::Fault::ReadOnlyMount);
        LogCapture log;
        KeyValueStore store;
        // A store that can be read but not written still counts as opened. The refusal shows only
        // in the log line and in the result of Save.
        EXPECT_TRUE(store.Open(path));
        ExpectOneLineAbout(log, path, "cannot be opened for writing");
        EXPECT_EQ(store.GetInt("currentLevel"), 5);
        EXPECT_EQ(store.GetFloat("musicVolume"), 0.25f);
        store.SetInt("currentLevel", 6);
        EXPECT_FALSE(store.Save());
        EXPECT_EQ(store.GetInt("currentLevel"), 6);
    }
    EXPECT_TRUE(datatest::ReadFile(path) == original) << "the file was changed";
    // A file moved aside stays in the folder of the store, which here is the oddly named subfolder
    // and not the temporary folder itself.
    EXPECT_TRUE(AsideFiles(std::filesystem::path(path).parent_path().string()).empty());
}

TEST(KeyValueStoreFaults, PassingIoErrorAtOpenIsRetriedAndALastingOneLeavesTheFile)
{
    TempDir dir;
    const std::string path = dir / "progress.db";
    MakeStore(path, 5);
    FaultVfs vfs;
    {
        vfs.Set(FaultVfs::Fault::FlakyOpen, 1);
        LogCapture log;
        KeyValueStore store;
        EXPECT_TRUE(store.Open(path));
        // Exactly one failure shows that the fault did strike and that the retry got past it. The
        // empty log shows that a passing error is not reported.
        EXPECT_EQ(vfs.Failures(), 1);
        EXPECT_TRUE(log.ErrorLines().empty()) << log.ErrorLines()[0];
        EXPECT_EQ(store.GetInt("currentLevel"), 5);
    }
    // Read only now, so that anything the first, successful session wrote is not mistaken for a
    // change made under the lasting error.
    const std::string original = datatest::ReadFile(path);
    {
        // 1000 failures outlast the retries, so Open gives up and returns false.
        vfs.Set(FaultVfs::Fault::FlakyOpen, 1000);
        LogCapture log;
        KeyValueStore store;
        EXPECT_FALSE(store.Open(path));
        ExpectOneLineAbout(log, path, "left as it is");
        // After giving up the store works in memory: open for the game, but not persistent. The 6
        // set below must not reach the file, even when the store is destroyed.
        EXPECT_TRUE(store.IsOpen());
        EXPECT_FALSE(store.IsPersistent());
        store.SetInt("currentLevel", 6);
    }
    vfs.Set(FaultVfs::Fault::None);
    EXPECT_TRUE(datatest::ReadFile(path) == original) << "the file was changed";
    EXPECT_TRUE(AsideFiles(dir.Path()).empty());
}

TEST(KeyValueStoreFaults, RealFullDiskKeepsTheStoredLevel)
{
    Tmpfs disk("256k");
    if (!disk.Mounted()) {
        GTEST_SKIP() << "a tmpfs can only be mounted as root";
    }
    const std::string path = disk / "progress.db";
    MakeStore(path, 5);
    // The disk is filled only after the store was written and closed, so the file itself is
    // complete and only new space is lacking.
    disk.Fill();
    {
        LogCapture log;
        KeyValueStore store;
        EXPECT_TRUE(store.Open(path));
        ASSERT_EQ(log.ErrorLines().size(), 1u);
        EXPECT_NE(log.ErrorLines()[0].find(path), std::string::npos) << log.ErrorLines()[0];
        EXPECT_EQ(store.GetInt("currentLevel"), 5);
        EXPECT_TRUE(AsideFiles(disk.Path()).empty());
        store.SetInt("currentLevel", 6);
        // A lone integer might fit into space the files already occupy. 100000 more bytes need new
        // blocks, so this save has to fail.
        store.SetString("big", std::string(100000, 'b'));
        EXPECT_FALSE(store.Save());
    }
    disk.Free();
    LogCapture log;
    KeyValueStore store;
    ASSERT_TRUE(store.Open(path));
    EXPECT_TRUE(log.ErrorLines().empty()) << log.ErrorLines()[0];
    EXPECT_EQ(store.GetInt("currentLevel"), 5);
    store.SetInt("currentLevel", 6);
    EXPECT_TRUE(store.Save());
    store.Close();
    EXPECT_EQ(IntegrityCheck(path), "ok");
    EXPECT_TRUE(AsideFiles(disk.Path()).empty());
}

TEST(KeyValueStoreFaults, RealReadOnlyMountReadsTheStore)
{
    Tmpfs disk("1m");
    if (!disk.Mounted()) {
        GTEST_SKIP() << "a tmpfs can only be mounted as root";
    }
    const std::string path = disk / "progress.db";
    MakeStore(path, 5);
    // Linux refuses to make a file system read-only while a file on it is open for writing. This
    // works here because MakeStore has already closed its store.
    ASSERT_TRUE(disk.MakeReadOnly());
    LogCapture log;
    KeyValueStore store;
    EXPECT_TRUE(store.Open(path));
    ExpectOneLineAbout(log, path, "cannot be opened for writing");
    EXPECT_EQ(store.GetInt("currentLevel"), 5);
    EXPECT_EQ(store.GetString("lang"), "sk");
}

// Each kind of damage: the file is mended in place or moved aside with one line, the values that
// can still be read are kept, the live store passes the integrity check and opens silently after.
TEST(KeyValueStoreFaults, DamagedStoresAreRepairedOrSetAsideKeepingWhatCanBeRead)
{
    // Each case damages a good store in its own way and states the outcome. A level of -1 marks a
    // lost value because the checks below pass -1 as the default to GetInt.
    struct Case {
        const char* name;
        std::function<void(const std::string& path)> damage;
        const char* fragment; // in the line
        bool movedAside;
        int level; // currentLevel read afterwards (-1: lost)
    };
    const std::vector<Case> cases = {
        {"an index that does not match its rows",
         [](const std::string& path) {
             // Only the copy of the key in the index changes; the row in the table still says
             // "currentLevel". Everything can be rebuilt from the rows, so the file stays in place
             // and 5 is kept.
             EditPage(path, RootPage(path, "sqlite_autoindex_entries_1"), "currentLevel", "currentLevex");
         },
         "rebuilt the index", false, 5},
        {"a key stored twice behind a wrong index",
         [](const std::string& path) {
             // The index now knows only "currentLevex", so the INSERT passes the uniqueness check
             // and the table ends up with two rows for "currentLevel", 5 and 9. A unique index
             // cannot be rebuilt over duplicates, so the file is replaced, and the later row wins.
             EditPage(path, RootPage(path, "sqlite_autoindex_entries_1"), "currentLevel", "currentLevex");
             RawExec(path, "INSERT INTO entries (key, value) VALUES ('currentLevel', 9)");
         },
         "moved it to", true, 9},
        {"a header marked read-only",
         [](const std::string& path) {
             std::string bytes = datatest::ReadFile(path);
             // Byte 18 of the SQLite header is the write format. A number above 2 makes SQLite
             // treat the file as read-only while reading still works, so all values can be carried
             // over.
             bytes[18] = 3;
             datatest::WriteFile(path, bytes);
         },
         "header marks it read-only", true, 5},
        {"a trigger that refuses writes",
         [](const std::string& path) {
             // Reading finds nothing wrong with such a file; the refusal shows only when a row is
             // inserted. The values are copied to a new file that has no trigger.
             RawExec(path, "CREATE TRIGGER refuse BEFORE INSERT ON entries BEGIN SELECT RAISE(ABORT, 'no'); END;");
         },
         "moved it to", true, 5},
        {"a header asking for a newer format",
         [](const std::string& path) {
             std::string bytes = datatest::ReadFile(path);
             // Byte 19 is the read format. Above 2, SQLite will not read the file at all, so no
             // value can be carried over and the level comes back as the default.
             bytes[19] = 3;
             datatest::WriteFile(path, bytes);
         },
         "moved it to", true, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new folder for each case keeps the count of files moved aside from including those of
        // earlier cases.
        TempDir dir;
        const std::string path = dir / "progress.db";
        MakeStore(path, 5);
        c.damage(path);
        {
            LogCapture log;
            KeyValueStore store;
            EXPECT_TRUE(store.Open(path));
            ExpectOneLineAbout(log, path, c.fragment);
            EXPECT_EQ(AsideFiles(dir.Path()).size(), c.movedAside ? 1u : 0u);
            EXPECT_EQ(store.GetInt("currentLevel", -1), c.level);
            if (c.level != -1) {
                EXPECT_EQ(store.GetString("lang"), "sk");
                EXPECT_EQ(store.GetFloat("musicVolume"), 0.25f);
            }
            EXPECT_FALSE(store.HasPendingChanges()) << "what was kept is saved at once";
            // MakeStore stored 0 here, so reading 1 after the reopening below proves that the
            // mended or replaced file takes new writes.
            store.SetInt("tutorial", 1);
            EXPECT_TRUE(store.Save());
        }
        EXPECT_EQ(IntegrityCheck(path), "ok");
        LogCapture log;
        KeyValueStore store;
        // The second opening must be silent: damage is dealt with once and not reported at every
        // start.
        ASSERT_TRUE(store.Open(path));
        EXPECT_TRUE(log.ErrorLines().empty()) << log.ErrorLines()[0];
        EXPECT_EQ(store.GetInt("currentLevel", -1), c.level);
        EXPECT_EQ(store.GetInt("tutorial", -1), 1);
    }
}

// A file that starts refusing saves while in use is not left "pending forever": its values and
// the pending ones move to a new store in its place.
TEST(KeyValueStoreFaults, StoreThatRefusesASaveIsRebuiltWithItsValues)
{
    TempDir dir;
    const std::string path = dir / "progress.db";
    KeyValueStore store;
    ASSERT_TRUE(store.Open(path));
    store.SetInt("a", 1);
    store.SetInt("b", 2);
    ASSERT_TRUE(store.Save());
    // The trigger is added through a separate connection while the store is open, so Open could
    // not have noticed it. It refuses only "m"; the changes to "a" and "b" would pass on their
    // own.
    RawExec(path, "CREATE TRIGGER refuse BEFORE INSERT ON entries WHEN NEW.key = 'm' "
                  "BEGIN SELECT RAISE(ABORT, 'refused by test'); END;");
    store.SetInt("a", 3);
    store.SetString("m", "middle");
    store.DeleteKey("b");
    {
        LogCapture log;
        // Save reports success although the file refused it, because the values did reach the new
        // file.
        EXPECT_TRUE(store.Save());
        ExpectOneLineAbout(log, path, "refused by test");
        EXPECT_NE(log.ErrorLines()[0].find("moved it to"), std::string::npos) << log.ErrorLines()[0];
    }
    EXPECT_EQ(AsideFiles(dir.Path()).size(), 1u);
    auto committed = store.CommittedValues();
    // Two values remain: "a" and "m". If the old rows were copied without applying the pending
    // deletion, "b" would come back as a third.
    EXPECT_EQ(committed.size(), 2u);
    EXPECT_EQ(std::get<int>(committed.at("a")), 3);
    EXPECT_EQ(std::get<std::string>(committed.at("m")), "middle");
    store.Close();
    EXPECT_EQ(IntegrityCheck(path), "ok");
}

// Rows on sound pages are carried over when one page of the table is destroyed.
TEST(KeyValueStoreFaults, DestroyedPageLosesOnlyItsOwnRows)
{
    TempDir dir;
    const std::string path = dir / "progress.db";
    const int kRows = 400;
    {
        KeyValueStore store;
        ASSERT_TRUE(store.Open(path));
        // Nothing calls Save here; the values are written when the store is destroyed at the end
        // of the block, before the raw bytes are read. With pages of 4096 bytes, 400 values of 100
        // bytes need at least ten leaf pages.
        for (int i = 0; i < kRows; ++i) {
            store.SetString("key" + std::to_string(i), std::string(100, 'v'));
        }
    }
    // A leaf page of the table in the middle of it: one holding values and not the root.
    const int pageSize = RawInt(path, "PRAGMA page_size");
    const int root = RootPage(path, "entries");
    std::string bytes = datatest::ReadFile(path);
    std::vector<int> leaves;
    for (int page = 1; static_cast<size_t>(page) * static_cast<size_t>(pageSize) <= bytes.size(); ++page) {
        std::string content =
            bytes.substr(static_cast<size_t>(page - 1) * static_cast<size_t>(pageSize), static_cast<size_t>(pageSize));
        // Index pages hold keys but no values, so the run of 100 'v' picks out table leaves. The
        // root is left out because losing it would cut off every row.
        if (page != root && content.find(std::string(100, 'v')) != std::string::npos) {
            leaves.push_back(page);
        }
    }
    ASSERT_GE(leaves.size(), 5u);
    const size_t begin = static_cast<size_t>(leaves[leaves.size() / 2] - 1) * static_cast<size_t>(pageSize);
    // The fill covers exactly one page including its header, and 0xA5 is not a valid page type, so
    // SQLite cannot read any row from it. The neighbouring pages stay intact.
    std::fill(bytes.begin() + static_cast<std::ptrdiff_t>(begin),
              bytes.begin() + static_cast<std::ptrdiff_t>(begin + static_cast<size_t>(pageSize)), '\xA5');
    datatest::WriteFile(path, bytes);

    LogCapture log;
    KeyValueStore store;
    EXPECT_TRUE(store.Open(path));
    ExpectOneLineAbout(log, path, "carried");
    auto values = store.CommittedValues();
    // A page of 4096 bytes holds at most 40 of these values, so about 360 or more should survive.
    // The bounds only ask for more than half, and for fewer than all to prove that the damage
    // counted.
    EXPECT_GT(values.size(), static_cast<size_t>(kRows / 2));
    EXPECT_LT(values.size(), static_cast<size_t>(kRows));
    for (const auto& [key, value] : values) {
        // rfind from position 0 can match only at the very start, so this tests the prefix of the
        // key.
        EXPECT_EQ(key.rfind("key", 0), 0u) << key;
        EXPECT_EQ(std::get<std::string>(value), std::string(100, 'v')) << key;
    }
    // The number in the log line must equal what was really committed to the new file, not what
    // was merely read or held in memory.
    EXPECT_NE(log.ErrorLines()[0].find("carried " + std::to_string(values.size()) + " values"), std::string::npos)
        << log.ErrorLines()[0];
    store.Close();
    EXPECT_EQ(IntegrityCheck(path), "ok");
}
