// Opening a store file: connecting, checking the file is sound and ours, loading its entries
// and learning whether it takes writes.
#include <filesystem>
#include <system_error>

#include "engine/core/Log.h"
#include "engine/core/Platform.h"
#include "engine/data/KeyValueStoreImpl.h"

namespace engine {

using namespace store;
namespace fs = std::filesystem;

KeyValueStore::Impl::Found KeyValueStore::Impl::TryOpen(const std::string& file, Mode mode)
{
    Found found;
    std::optional<Found> failed = Connect(file, mode);
    if (!failed) {
        failed = CheckIntegrity(file, mode, found);
    }
    if (!failed) {
        failed = LoadTable(file, mode);
    }
    if (!failed) {
        failed = LearnWritable(file, mode);
    }
    if (failed) {
        return *failed;
    }
    persistent = true;
    return found;
}

std::optional<KeyValueStore::Impl::Found> KeyValueStore::Impl::Connect(const std::string& file, Mode mode)
{
    int flags = SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE;
#ifdef SQLITE_OPEN_NOFOLLOW
    // A link put in the file's place after the check at open is refused all the same.
    flags |= SQLITE_OPEN_NOFOLLOW;
#endif
    std::string name = file;
    if (mode == Mode::NoSharedMemory) {
        flags = SQLITE_OPEN_READWRITE;
    } else if (mode == Mode::Immutable) {
        flags = SQLITE_OPEN_READONLY | SQLITE_OPEN_URI;
        name = FileUri(file) + "?immutable=1";
    }
    int rc = sqlite3_open_v2(name.c_str(), &db, flags, nullptr);
    if (rc != SQLITE_OK) {
        std::string reason = db ? sqlite3_errmsg(db) : "out of memory";
        Fault fault = Classify(rc, file);
        return Fail(fault == Fault::None ? Fault::Failed : fault, reason);
    }
    sqlite3_extended_result_codes(db, 1);
    sqlite3_busy_timeout(db, 2000);
    if (mode == Mode::NoSharedMemory) {
        if (Result<void> exclusive = Exec(db, "PRAGMA locking_mode=EXCLUSIVE"); !exclusive) {
            return FailWith(exclusive.GetError().code, file);
        }
    }
    return std::nullopt;
}

std::optional<KeyValueStore::Impl::Found> KeyValueStore::Impl::CheckIntegrity(const std::string& file, Mode mode,
                                                                              Found& found)
{
    Result<std::vector<std::string>> problems = IntegrityProblems(db);
    if (!problems) {
        return FailWith(problems.GetError().code, file);
    }
    if (problems->empty()) {
        return std::nullopt;
    }
    std::string first = ProblemText(*problems);
    if (mode == Mode::Immutable || !OnlyIndexProblems(*problems)) {
        return Fail(Fault::Damaged, "integrity check failed: " + first, true);
    }
    Result<void> reindexed = Exec(db, "REINDEX entries");
    Result<std::vector<std::string>> again = reindexed ? IntegrityProblems(db) : reindexed.GetError();
    if (!again || !again->empty()) {
        return Fail(Fault::Damaged, "integrity check failed: " + first + ", and rebuilding the index failed", true);
    }
    found.repaired = "its index of keys did not match its entries (" + first + "); rebuilt the index";
    return std::nullopt;
}

std::optional<KeyValueStore::Impl::Found> KeyValueStore::Impl::LoadTable(const std::string& file, Mode mode)
{
    Result<std::string> foreign = Foreign();
    if (!foreign) {
        return FailWith(foreign.GetError().code, file);
    }
    if (!foreign->empty()) {
        return Fail(Fault::Damaged, *foreign, _hasTable);
    }
    if (!_hasTable && mode != Mode::Immutable) {
        if (Result<void> created = Exec(db, kCreateTable); !created) {
            return FailWith(created.GetError().code, file);
        }
    }
    if (_hasTable) {
        Result<Entries> entries = ReadEntries(db);
        if (!entries) {
            Fault fault = Classify(entries.GetError().code, file);
            return Fail(fault == Fault::None ? Fault::Failed : fault, entries.GetError().reason,
                        fault == Fault::Damaged);
        }
        committed = *std::move(entries);
    }
    return std::nullopt;
}

std::optional<KeyValueStore::Impl::Found> KeyValueStore::Impl::LearnWritable(const std::string& file, Mode mode)
{
    readOnly = mode == Mode::Immutable || sqlite3_db_readonly(db, "main") == 1;
    if (!readOnly) {
        // A write rolled back at once: a file that refuses it would refuse every save.
        if (Result<void> probed = Probe(); !probed) {
            const int code = probed.GetError().code;
            if ((code & 0xff) == SQLITE_READONLY) {
                readOnly = true;
            } else if (!PassingTrouble(code)) {
                return Fail(Fault::Damaged, "it refuses writes (" + probed.GetError().reason + ")", true);
            }
        }
    }
    if (readOnly && mode != Mode::Immutable && HeaderMarksReadOnly(file)) {
        return Fail(Fault::Damaged, "its header marks it read-only", true);
    }
    if (mode == Mode::Normal && !readOnly) {
        // Only now that the file is known to be ours may it be changed. WAL keeps the last
        // committed transaction readable when the process dies mid-write; where the file
        // system refuses WAL, the rollback journal gives the same guarantee. In the browser
        // every file is copied to IndexedDB after each save, and WAL's shared-memory index
        // would be one more (of 32 KB or more) for a handful of keys; one process ever opens
        // the file there, so the rollback journal, deleted after each commit, serves alone.
        (void)Exec(db, platform::kBrowser ? "PRAGMA journal_mode=DELETE" : "PRAGMA journal_mode=WAL");
        (void)Exec(db, "PRAGMA synchronous=FULL");
    }
    return std::nullopt;
}

Result<std::string> KeyValueStore::Impl::Foreign()
{
    _hasTable = false;
    std::vector<std::pair<std::string, std::string>> objects; // type and name
    std::string tableSql;
    {
        Statement list(db, "SELECT type, name, sql FROM sqlite_master");
        if (!list) {
            return SqlFailure(db, sqlite3_extended_errcode(db));
        }
        int rc = SQLITE_OK;
        while ((rc = sqlite3_step(list.stmt)) == SQLITE_ROW) {
            std::string type = ColumnText(list.stmt, 0);
            std::string name = ColumnText(list.stmt, 1);
            if (type == "table" && name == kTable) {
                _hasTable = true;
                tableSql = ColumnText(list.stmt, 2);
            } else if (!(type == "index" && name == kKeyIndex)) {
                objects.emplace_back(type, name);
            }
        }
        if (rc != SQLITE_DONE) {
            return SqlFailure(db, rc);
        }
    }
    std::string others;
    for (const auto& [type, name] : objects) {
        if (type == "table" && name.rfind("sqlite_", 0) == 0) {
            continue;
        }
        others = type + " " + name;
        if (type == "table") {
            break;
        }
    }
    if (!_hasTable) {
        return objects.empty() || others.empty()
                   ? std::string()
                   : "it holds other tables (" + objects.front().second + ") and no key-value entries";
    }
    if (tableSql != kCreateTable) {
        return std::string("its table of entries has an unexpected layout");
    }
    if (!others.empty()) {
        // A trigger, view or index of another program: saves would run into it.
        return "it holds a " + others + " besides the key-value entries";
    }
    return std::string();
}

Result<void> KeyValueStore::Impl::Probe()
{
    ENGINE_TRY(Exec(db, "SAVEPOINT probe"));
    int rc = SQLITE_OK;
    std::string reason;
    {
        Statement upsert(db, "INSERT INTO entries (key, value) VALUES (?1, 0) "
                             "ON CONFLICT (key) DO UPDATE SET value = excluded.value");
        Statement remove(db, "DELETE FROM entries WHERE key = ?1");
        if (!upsert || !remove) {
            rc = sqlite3_errcode(db);
            reason = sqlite3_errmsg(db);
        } else {
            for (sqlite3_stmt* stmt : {upsert.stmt, remove.stmt}) {
                sqlite3_bind_text(stmt, 1, kProbeKey, -1, SQLITE_STATIC);
                if (rc == SQLITE_OK && sqlite3_step(stmt) != SQLITE_DONE) {
                    rc = sqlite3_extended_errcode(db);
                    reason = sqlite3_errmsg(db);
                }
            }
        }
    }
    (void)Exec(db, "ROLLBACK TO probe");
    (void)Exec(db, "RELEASE probe");
    if (!sqlite3_get_autocommit(db)) {
        // Releasing can fail on a sick disk; no transaction may outlive the probe.
        (void)Exec(db, "ROLLBACK");
    }
    if (rc != SQLITE_OK) {
        return Error{"", reason, rc};
    }
    return {};
}

bool KeyValueStore::Impl::OpenMemory()
{
    bool ok = TryOpen(":memory:", Mode::Normal).fault == Fault::None;
    persistent = false;
    return ok;
}

bool KeyValueStore::Impl::OpenOnFailingDisk(const std::string& failure)
{
    // The disk fails the file, which is not the file's fault: never move it. Read it as far as
    // the disk lets us, and say what saving can still do.
    const std::string what = "Key-value store " + OneLine(path);
    const std::string memoryOnly = "; progress is kept in memory only this session";
    const std::string reason = OneLine(failure);
    Found private_ = TryOpen(path, Mode::NoSharedMemory);
    if (private_.fault == Fault::None && !readOnly) {
        Log::Error(what + ": " + reason +
                   " when opening it (a full disk?); its values are read and saving is "
                   "tried, without the shared-memory file");
        return true;
    }
    CloseDatabase();
    Found immutable = TryOpen(path, Mode::Immutable);
    if (immutable.fault == Fault::None) {
        Log::Error(what + " cannot be opened for writing (" + reason + "); its values are read" + memoryOnly);
        return true;
    }
    Log::Error(what + " cannot be opened (" + reason + "); the file is left as it is" + memoryOnly);
    OpenMemory();
    return false;
}

} // namespace engine
