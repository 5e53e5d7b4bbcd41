#include "engine/data/KeyValueStore.h"

#include <algorithm>
#include <cctype>
#include <chrono>
#include <climits>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <optional>
#include <pwd.h>
#include <set>
#include <sqlite3.h>
#include <system_error>
#include <thread>
#include <unistd.h>
#include <vector>

#include "engine/core/Log.h"
#include "engine/core/Platform.h"
#include "engine/core/Printable.h"
#include "engine/core/Result.h"
#include "engine/data/ShortestFloat.h"

namespace engine {

namespace fs = std::filesystem;

namespace {

const char* const kTable = "entries";

// What went wrong while opening or saving, and so what to do about the file.
enum class Fault {
    None,
    Damaged, // not a database, corrupt, foreign or refusing writes: move it aside, keep its values
    Locked,  // another process holds it: leave it alone
    Io,      // the disk or the file system failed it (full, read-only, I/O error): leave it alone
    Failed,  // no usable file (no permission to create, out of memory): leave it alone
};

// How a file is opened: normally; with the WAL index in private memory (when the shared-memory
// file cannot grow, as on a full disk); or read-only without locks (a read-only mount).
enum class Mode { Normal, NoSharedMemory, Immutable };

struct Statement {
    sqlite3_stmt* stmt = nullptr;
    Statement(sqlite3* db, const char* sql) { sqlite3_prepare_v2(db, sql, -1, &stmt, nullptr); }
    ~Statement() { sqlite3_finalize(stmt); }
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;
    explicit operator bool() const { return stmt != nullptr; }
};

Fault Classify(int rc, const std::string& path)
{
    switch (rc & 0xff) {
    case SQLITE_OK:
    case SQLITE_DONE:
    case SQLITE_ROW:
        return Fault::None;
    case SQLITE_NOTADB:
    case SQLITE_CORRUPT:
    case SQLITE_FORMAT:
        return Fault::Damaged;
    case SQLITE_BUSY:
    case SQLITE_LOCKED:
        return Fault::Locked;
    case SQLITE_CANTOPEN:
    case SQLITE_IOERR:
    case SQLITE_FULL:
    case SQLITE_READONLY:
    case SQLITE_PERM:
    case SQLITE_AUTH:
    case SQLITE_NOLFS:
    case SQLITE_PROTOCOL: {
        // A file we could not create is a problem of the folder; one that is there is kept as it
        // is, whatever the disk does to it.
        std::error_code ec;
        return fs::exists(path, ec) ? Fault::Io : Fault::Failed;
    }
    default:
        return Fault::Failed;
    }
}

// A save that fails for these reasons may succeed later (space freed, lock released); any other
// failure is the file's own and would repeat at every save.
bool PassingTrouble(int rc)
{
    switch (rc & 0xff) {
    case SQLITE_IOERR:
    case SQLITE_FULL:
    case SQLITE_BUSY:
    case SQLITE_LOCKED:
    case SQLITE_NOMEM:
    case SQLITE_CANTOPEN:
    case SQLITE_READONLY:
    case SQLITE_PERM:
    case SQLITE_INTERRUPT:
    case SQLITE_PROTOCOL:
    case SQLITE_NOLFS:
        return true;
    default:
        return false;
    }
}

std::string Timestamp()
{
    std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    char text[32];
    std::strftime(text, sizeof(text), "%Y%m%d-%H%M%S", &local);
    return text;
}

std::optional<KeyValueStore::Value> ReadColumn(sqlite3_stmt* stmt, int column)
{
    switch (sqlite3_column_type(stmt, column)) {
    case SQLITE_INTEGER: {
        sqlite3_int64 v = sqlite3_column_int64(stmt, column);
        if (v < INT_MIN || v > INT_MAX) {
            return std::nullopt;
        }
        return KeyValueStore::Value(static_cast<int>(v));
    }
    case SQLITE_FLOAT:
        return KeyValueStore::Value(static_cast<float>(sqlite3_column_double(stmt, column)));
    case SQLITE_TEXT: {
        auto* text = reinterpret_cast<const char*>(sqlite3_column_text(stmt, column));
        return KeyValueStore::Value(std::string(text, static_cast<std::size_t>(sqlite3_column_bytes(stmt, column))));
    }
    default:
        return std::nullopt;
    }
}

std::string ColumnText(sqlite3_stmt* stmt, int column)
{
    auto* text = reinterpret_cast<const char*>(sqlite3_column_text(stmt, column));
    return text ? std::string(text, static_cast<std::size_t>(sqlite3_column_bytes(stmt, column))) : std::string();
}

bool BindValue(sqlite3_stmt* stmt, int index, const KeyValueStore::Value& value)
{
    int rc = SQLITE_OK;
    if (auto* i = std::get_if<int>(&value)) {
        rc = sqlite3_bind_int64(stmt, index, *i);
    } else if (auto* f = std::get_if<float>(&value)) {
        rc = sqlite3_bind_double(stmt, index, ShortestDouble(*f));
    } else {
        const std::string& s = std::get<std::string>(value);
        rc = sqlite3_bind_text(stmt, index, s.data(), static_cast<int>(s.size()), SQLITE_TRANSIENT);
    }
    return rc == SQLITE_OK;
}

bool BindKey(sqlite3_stmt* stmt, const std::string& key)
{
    return sqlite3_bind_text(stmt, 1, key.data(), static_cast<int>(key.size()), SQLITE_TRANSIENT) == SQLITE_OK;
}

const char* const kCreateTable = "CREATE TABLE entries (key TEXT PRIMARY KEY NOT NULL, value)";
// The one index the table has: the one its primary key makes.
const char* const kKeyIndex = "sqlite_autoindex_entries_1";
// Written and rolled back at open to learn whether the file takes writes.
const char* const kProbeKey = "\x01crate-sort-write-check";

using Entries = std::map<std::string, KeyValueStore::Value>;

// A failed SQLite call: its message, with its result code for the callers that choose by it.
Error SqlFailure(sqlite3* db, int rc)
{
    return Error{"", sqlite3_errmsg(db), rc};
}

// Every entry, or why the table cannot be read.
Result<Entries> ReadEntries(sqlite3* db)
{
    Statement select(db, "SELECT key, value FROM entries");
    if (!select) {
        return SqlFailure(db, sqlite3_errcode(db));
    }
    Entries out;
    int rc = SQLITE_OK;
    while ((rc = sqlite3_step(select.stmt)) == SQLITE_ROW) {
        if (auto value = ReadColumn(select.stmt, 1)) {
            out[ColumnText(select.stmt, 0)] = std::move(*value);
        }
    }
    if (rc != SQLITE_DONE) {
        return SqlFailure(db, rc);
    }
    return out;
}

// What can still be read of a damaged table: rows in order up to the first unreadable page, and
// from the end back to the last one. A key stored twice keeps its newer row.
Entries Salvage(sqlite3* db)
{
    std::map<sqlite3_int64, std::pair<std::string, KeyValueStore::Value>> rows;
    for (const char* sql : {"SELECT rowid, key, value FROM entries NOT INDEXED ORDER BY rowid",
                            "SELECT rowid, key, value FROM entries NOT INDEXED ORDER BY rowid DESC"}) {
        Statement select(db, sql);
        if (!select) {
            continue;
        }
        while (sqlite3_step(select.stmt) == SQLITE_ROW) {
            if (sqlite3_column_type(select.stmt, 1) != SQLITE_TEXT) {
                continue;
            }
            if (auto value = ReadColumn(select.stmt, 2)) {
                rows.emplace(sqlite3_column_int64(select.stmt, 0), std::make_pair(ColumnText(select.stmt, 1), *value));
            }
        }
    }
    Entries entries;
    for (auto& [rowid, entry] : rows) {
        entries[entry.first] = std::move(entry.second);
    }
    entries.erase(kProbeKey);
    return entries;
}

Result<void> Exec(sqlite3* db, const char* sql)
{
    int rc = sqlite3_exec(db, sql, nullptr, nullptr, nullptr);
    if (rc != SQLITE_OK) {
        return SqlFailure(db, rc);
    }
    return {};
}

// The rows of PRAGMA integrity_check other than "ok", or why the check itself cannot run.
Result<std::vector<std::string>> IntegrityProblems(sqlite3* db)
{
    std::vector<std::string> problems;
    Statement check(db, "PRAGMA integrity_check");
    if (!check) {
        return SqlFailure(db, sqlite3_errcode(db));
    }
    int rc = SQLITE_OK;
    while ((rc = sqlite3_step(check.stmt)) == SQLITE_ROW) {
        std::string row = ColumnText(check.stmt, 0);
        // Headers of a group of problems ("*** in database main ***") are not problems.
        if (row != "ok" && row.rfind("*** ", 0) != 0) {
            problems.push_back(row);
        }
    }
    if (rc != SQLITE_DONE) {
        return SqlFailure(db, rc);
    }
    return problems;
}

// Whether every problem is one that rebuilding the indexes mends: the table's pages are sound
// and only an index disagrees with its rows.
bool OnlyIndexProblems(const std::vector<std::string>& problems)
{
    for (const std::string& p : problems) {
        bool index = p.find("missing from index") != std::string::npos ||
                     p.find("wrong # of entries in index") != std::string::npos ||
                     p.find("non-unique entry in index") != std::string::npos;
        if (!index) {
            return false;
        }
    }
    return !problems.empty();
}

std::string ProblemText(const std::vector<std::string>& problems)
{
    std::string text = problems.empty() ? std::string("no verdict") : problems[0];
    if (problems.size() > 1) {
        text += " and " + std::to_string(problems.size() - 1) + " more problems";
    }
    return text;
}

// Bytes 18 and 19 of a database's header name the file format versions needed to write and to
// read it; a write version above 2 makes SQLite open the file read-only.
bool HeaderMarksReadOnly(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    char header[20] = {};
    if (!in.read(header, sizeof(header))) {
        return false;
    }
    return std::string(header, 16) == std::string("SQLite format 3\0", 16) &&
           static_cast<unsigned char>(header[18]) > 2;
}

// A URI naming the file, for the open that takes URI parameters.
std::string FileUri(const std::string& path)
{
    std::string uri = "file:";
    std::error_code ec;
    fs::path absolute = fs::absolute(path, ec);
    for (unsigned char c : (ec ? fs::path(path) : absolute).string()) {
        if (std::isalnum(c) || c == '/' || c == '.' || c == '-' || c == '_' || c == '~') {
            uri += static_cast<char>(c);
        } else {
            const char* hex = "0123456789ABCDEF";
            uri += '%';
            uri += hex[c >> 4];
            uri += hex[c & 15];
        }
    }
    return uri;
}

// Error lines stay one line whatever SQLite's message holds.
std::string OneLine(std::string text)
{
    return Printable(text, kPrintableWhole);
}

std::string Count(std::size_t n, const char* one, const char* many)
{
    return std::to_string(n) + " " + (n == 1 ? one : many);
}

// The first free name <path>.corrupt-<time>[-n].
std::string AsideName(const std::string& path)
{
    std::string base = path + ".corrupt-" + Timestamp();
    std::string name = base;
    std::error_code ec;
    for (int n = 2; fs::exists(name, ec) || fs::exists(name + "-wal", ec); ++n) {
        name = base + "-" + std::to_string(n);
    }
    return name;
}

// Moves the file and its WAL, shared-memory and journal files aside, so they are never replayed
// into the new database. The name it now has, or the reason it could not be moved.
Result<std::string> MoveAside(const std::string& path)
{
    std::string aside = AsideName(path);
    std::error_code ec;
    fs::rename(path, aside, ec);
    if (ec) {
        return Error{"", ec.message()};
    }
    for (const char* suffix : {"-wal", "-shm", "-journal"}) {
        std::error_code ignored;
        if (fs::exists(path + suffix, ignored)) {
            fs::rename(path + suffix, aside + suffix, ignored);
        }
    }
    return aside;
}

std::optional<std::string> DataDirectoryOverride;

} // namespace

struct KeyValueStore::Impl {
    sqlite3* db = nullptr;
    std::string path;
    bool persistent = false;
    bool readOnly = false;
    Entries committed;
    // A key mapped to nothing is a pending delete.
    std::map<std::string, std::optional<Value>> pending;
    // The last save failure logged; the same one is not logged again at every save.
    std::string lastSaveFailure;

    // What an open found besides the entries.
    struct Found {
        Fault fault = Fault::None;
        std::string reason;
        // Of a damaged file: the values that could still be read.
        Entries salvaged;
        // A mended fault ("its index did not match ..."), for the log.
        std::string repaired;
    };

    const Value* Find(const std::string& key) const
    {
        if (auto it = pending.find(key); it != pending.end()) {
            return it->second ? &*it->second : nullptr;
        }
        auto it = committed.find(key);
        return it == committed.end() ? nullptr : &it->second;
    }

    void CloseDatabase()
    {
        if (db) {
            sqlite3_close_v2(db);
            db = nullptr;
        }
        persistent = false;
        readOnly = false;
        committed.clear();
    }

    Found Fail(Fault fault, const std::string& reason, bool salvage = false)
    {
        Found found;
        found.fault = fault;
        found.reason = reason;
        if (salvage && db) {
            found.salvaged = Salvage(db);
        }
        CloseDatabase();
        return found;
    }

    Found FailWith(int rc, const std::string& file)
    {
        Fault fault = Classify(rc, file);
        return Fail(fault == Fault::None ? Fault::Failed : fault, sqlite3_errmsg(db), fault == Fault::Damaged);
    }

    // Opens the file, checks it is a sound database holding our table (creating the table in an
    // empty database), loads its entries and learns whether it takes writes.
    Found TryOpen(const std::string& file, Mode mode)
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

    // The steps of an open: each gives the failure that ends it, or nothing to go on.

    std::optional<Found> Connect(const std::string& file, Mode mode)
    {
        int flags = SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE;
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

    // A sound database, or one where only the index of keys disagrees with the rows: that is
    // rebuilt, and `found` says so.
    std::optional<Found> CheckIntegrity(const std::string& file, Mode mode, Found& found)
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

    // Our table and nothing else (created in an empty database), its entries loaded.
    std::optional<Found> LoadTable(const std::string& file, Mode mode)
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

    // Whether the file takes writes, and the journal that keeps a write safe where it does.
    std::optional<Found> LearnWritable(const std::string& file, Mode mode)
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

    // What the file holds that is not ours, as the fault to report; empty when it holds our
    // table of entries and nothing else (or nothing at all). Fails when the schema cannot be read.
    Result<std::string> Foreign()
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

    // Fails with SQLite's code and message when the file refuses a write.
    Result<void> Probe()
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

    bool OpenMemory()
    {
        bool ok = TryOpen(":memory:", Mode::Normal).fault == Fault::None;
        persistent = false;
        return ok;
    }

    // Values read from a damaged file become pending writes of the new one, unless the program
    // wrote them already.
    void Carry(const Entries& values)
    {
        for (const auto& [key, value] : values) {
            pending.emplace(key, value);
        }
    }

    // Moves a damaged file aside and opens a new one in its place; the line says why.
    bool Replace(const std::string& why, const Entries& values)
    {
        const std::string what = "Key-value store " + OneLine(path);
        const std::string memoryOnly = "; progress is kept in memory only this session";
        Carry(values);
        Result<std::string> moved = MoveAside(path);
        if (!moved) {
            Log::Error(what + " " + why + " and cannot be moved aside (" + OneLine(moved.Message()) + ")" + memoryOnly);
            OpenMemory();
            return false;
        }
        const std::string aside = *moved;
        Found again = TryOpen(path, Mode::Normal);
        if (again.fault != Fault::None) {
            // With no new store to take its place, the old file goes back: the next start may
            // still read it.
            MoveBack(aside);
            Log::Error(what + " " + why + ", and a new one cannot be created in its place (" + OneLine(again.reason) +
                       ")" + memoryOnly);
            OpenMemory();
            return false;
        }
        Log::Error(what + " " + why + "; moved it to " + OneLine(aside) + " and " +
                   (values.empty() ? std::string("starting from defaults")
                                   : "carried " + Count(values.size(), "value", "values") + " into a new store"));
        return true;
    }

    void MoveBack(const std::string& aside)
    {
        std::error_code ignored;
        for (const char* suffix : {"", "-wal", "-shm", "-journal"}) {
            fs::remove(path + suffix, ignored);
            if (fs::exists(aside + suffix, ignored)) {
                fs::rename(aside + suffix, path + suffix, ignored);
            }
        }
    }

    bool _hasTable = false;
};

KeyValueStore::KeyValueStore() : _impl(std::make_unique<Impl>())
{
}

KeyValueStore::~KeyValueStore()
{
    Close();
}

KeyValueStore& KeyValueStore::Main()
{
    // The destructor may log a failed save at exit; touching the log first makes its state
    // constructed before this instance and so destroyed after it.
    Log::Verbose();
    static KeyValueStore store;
    return store;
}

std::string KeyValueStore::DataDirectory()
{
    if (DataDirectoryOverride) {
        return *DataDirectoryOverride;
    }
    // Relative values of XDG_DATA_HOME are invalid by its own rules and ignored.
    if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && xdg[0] == '/') {
        return (fs::path(xdg) / "crate-sort").string();
    }
    const char* home = std::getenv("HOME");
    if (!home || !*home) {
        const passwd* user = getpwuid(getuid());
        home = user ? user->pw_dir : nullptr;
    }
    if (home && *home) {
        return (fs::path(home) / ".local" / "share" / "crate-sort").string();
    }
    return "crate-sort-data";
}

void KeyValueStore::SetDataDirectory(const std::string& directory)
{
    if (directory.empty()) {
        DataDirectoryOverride.reset();
    } else {
        DataDirectoryOverride = directory;
    }
}

std::string KeyValueStore::DefaultPath()
{
    return (fs::path(DataDirectory()) / "progress.db").string();
}

bool KeyValueStore::Open(const std::string& path)
{
    Close();
    Impl& s = *_impl;
    s.path = path;
    s.lastSaveFailure.clear();
    const std::string what = "Key-value store " + OneLine(path);
    const std::string memoryOnly = "; progress is kept in memory only this session";

    if (path.empty()) {
        // SQLite would quietly make a temporary file of an empty name.
        Log::Error("Key-value store: no file given" + memoryOnly);
        s.OpenMemory();
        return false;
    }
    std::error_code ec;
    fs::path parent = fs::path(path).parent_path();
    if (!parent.empty() && !fs::is_directory(parent, ec)) {
        fs::create_directories(parent, ec);
        if (ec) {
            Log::Error(what + ": cannot create the folder " + parent.string() + " (" + ec.message() + ")" + memoryOnly);
            s.OpenMemory();
            return false;
        }
    }

    Impl::Found found = s.TryOpen(path, Mode::Normal);
    if (found.fault == Fault::Io) {
        // A passing fault of the disk may be gone a moment later.
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        found = s.TryOpen(path, Mode::Normal);
    }
    if (found.fault == Fault::Io) {
        // The disk fails the file, which is not the file's fault: never move it. Read it as far
        // as the disk lets us, and say what saving can still do.
        const std::string reason = OneLine(found.reason);
        Impl::Found private_ = s.TryOpen(path, Mode::NoSharedMemory);
        if (private_.fault == Fault::None && !s.readOnly) {
            Log::Error(what + ": " + reason +
                       " when opening it (a full disk?); its values are read and saving is "
                       "tried, without the shared-memory file");
            return true;
        }
        s.CloseDatabase();
        Impl::Found readOnly = s.TryOpen(path, Mode::Immutable);
        if (readOnly.fault == Fault::None) {
            Log::Error(what + " cannot be opened for writing (" + reason + "); its values are read" + memoryOnly);
            return true;
        }
        Log::Error(what + " cannot be opened (" + reason + "); the file is left as it is" + memoryOnly);
        s.OpenMemory();
        return false;
    }
    if (found.fault == Fault::None) {
        if (!found.repaired.empty()) {
            Log::Error(what + ": " + OneLine(found.repaired));
        } else if (s.readOnly) {
            Log::Error(what + " can only be read; saving is off" + memoryOnly);
        }
        return true;
    }
    if (found.fault == Fault::Locked) {
        Log::Error(what + " is locked by another process (" + OneLine(found.reason) + ")" + memoryOnly);
        s.OpenMemory();
        return false;
    }
    if (found.fault == Fault::Failed) {
        Log::Error(what + " cannot be opened (" + OneLine(found.reason) + ")" + memoryOnly);
        s.OpenMemory();
        return false;
    }
    // Damaged: keep the old file for inspection under a new name and start afresh with what
    // could still be read of it, saved at once.
    if (!s.Replace("is damaged (" + OneLine(found.reason) + ")", found.salvaged)) {
        return false;
    }
    Save();
    return true;
}

bool KeyValueStore::OpenInMemory()
{
    Close();
    _impl->path.clear();
    return _impl->OpenMemory();
}

void KeyValueStore::Close()
{
    if (!_impl || !_impl->db) {
        return;
    }
    Save();
    _impl->pending.clear();
    _impl->CloseDatabase();
}

bool KeyValueStore::IsOpen() const
{
    return _impl->db != nullptr;
}
bool KeyValueStore::IsPersistent() const
{
    return _impl->persistent;
}

int KeyValueStore::GetInt(const std::string& key, int def) const
{
    const Value* v = _impl->Find(key);
    const int* i = v ? std::get_if<int>(v) : nullptr;
    return i ? *i : def;
}

float KeyValueStore::GetFloat(const std::string& key, float def) const
{
    const Value* v = _impl->Find(key);
    const float* f = v ? std::get_if<float>(v) : nullptr;
    return f ? *f : def;
}

std::string KeyValueStore::GetString(const std::string& key, const std::string& def) const
{
    const Value* v = _impl->Find(key);
    const std::string* s = v ? std::get_if<std::string>(v) : nullptr;
    return s ? *s : def;
}

bool KeyValueStore::HasKey(const std::string& key) const
{
    return _impl->Find(key) != nullptr;
}

void KeyValueStore::SetInt(const std::string& key, int value)
{
    _impl->pending[key] = Value(value);
}
void KeyValueStore::SetFloat(const std::string& key, float value)
{
    _impl->pending[key] = Value(value);
}
void KeyValueStore::SetString(const std::string& key, const std::string& value)
{
    _impl->pending[key] = Value(value);
}
void KeyValueStore::DeleteKey(const std::string& key)
{
    _impl->pending[key] = std::nullopt;
}

bool KeyValueStore::HasPendingChanges() const
{
    return !_impl->pending.empty();
}

namespace {

// Commits every pending write and delete in one transaction; otherwise fails with SQLite's code
// and message, with the transaction rolled back.
Result<void> Commit(sqlite3* db, const std::map<std::string, std::optional<KeyValueStore::Value>>& pending)
{
    if (!sqlite3_get_autocommit(db)) {
        // A transaction left open by a failed statement would make BEGIN fail as if the file
        // were at fault.
        (void)Exec(db, "ROLLBACK");
    }
    ENGINE_TRY(Exec(db, "BEGIN IMMEDIATE"));
    int rc = SQLITE_OK;
    std::string reason;
    {
        Statement upsert(db, "INSERT INTO entries (key, value) VALUES (?1, ?2) "
                             "ON CONFLICT (key) DO UPDATE SET value = excluded.value");
        Statement remove(db, "DELETE FROM entries WHERE key = ?1");
        bool ok = upsert && remove;
        for (auto it = pending.begin(); ok && it != pending.end(); ++it) {
            sqlite3_stmt* stmt = it->second ? upsert.stmt : remove.stmt;
            sqlite3_reset(stmt);
            sqlite3_clear_bindings(stmt);
            ok = BindKey(stmt, it->first) && (!it->second || BindValue(stmt, 2, *it->second)) &&
                 sqlite3_step(stmt) == SQLITE_DONE;
        }
        if (!ok) {
            rc = sqlite3_extended_errcode(db);
            reason = sqlite3_errmsg(db);
            if (rc == SQLITE_OK) {
                // A failure SQLite kept no code for is no reason to think the file damaged.
                rc = SQLITE_NOMEM;
                reason = "a value could not be bound";
            }
        }
    }
    if (rc == SQLITE_OK) {
        if (Result<void> done = Exec(db, "COMMIT"); !done) {
            rc = done.GetError().code;
            reason = done.GetError().reason;
        }
    }
    if (rc != SQLITE_OK && !sqlite3_get_autocommit(db)) {
        (void)Exec(db, "ROLLBACK");
    }
    if (rc != SQLITE_OK) {
        return Error{"", reason, rc};
    }
    return {};
}

std::function<void()>& SavedListener()
{
    static std::function<void()> listener;
    return listener;
}
} // namespace

bool KeyValueStore::Save()
{
    Impl& s = *_impl;
    if (s.pending.empty()) {
        return true;
    }
    if (!s.db || s.readOnly) {
        return false;
    }
    const std::string where =
        s.persistent ? "Key-value store " + OneLine(s.path) : std::string("Key-value store in memory");
    Result<void> committed = Commit(s.db, s.pending);
    if (!committed && s.persistent && !PassingTrouble(committed.GetError().code)) {
        // The file refuses the save for a reason of its own, which would repeat at every save:
        // its values and the pending ones go into a new store in its place.
        Entries values = s.committed;
        const std::string why = "cannot be saved to (" + OneLine(committed.GetError().reason) + ")";
        s.CloseDatabase();
        if (!s.Replace(why, values)) {
            return false;
        }
        committed = Commit(s.db, s.pending);
    }
    if (!committed) {
        // One line for each new failure, not one for every save while the disk stays full.
        std::string failure = OneLine(committed.GetError().reason);
        if (failure != s.lastSaveFailure) {
            Log::Error(where + ": cannot save (" + failure + "); the values stay pending");
            s.lastSaveFailure = failure;
        }
        return false;
    }
    s.lastSaveFailure.clear();
    for (auto& [key, value] : s.pending) {
        if (value) {
            s.committed[key] = std::move(*value);
        } else {
            s.committed.erase(key);
        }
    }
    s.pending.clear();
    if (s.persistent && SavedListener()) {
        SavedListener()();
    }
    return true;
}

void KeyValueStore::SetSavedListener(std::function<void()> listener)
{
    SavedListener() = std::move(listener);
}

std::map<std::string, KeyValueStore::Value> KeyValueStore::CommittedValues() const
{
    if (!_impl->db) {
        return {};
    }
    Result<Entries> entries = ReadEntries(_impl->db);
    if (!entries) {
        return _impl->committed;
    }
    return *std::move(entries);
}

} // namespace engine
