#include "engine/data/KeyValueStore.h"

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <optional>
#include <pwd.h>
#include <set>
#include <sqlite3.h>
#include <system_error>
#include <unistd.h>
#include <vector>

#include "engine/core/Log.h"
#include "engine/core/Printable.h"
#include "engine/data/ShortestFloat.h"

namespace engine {

namespace fs = std::filesystem;

namespace {

const char* const kTable = "entries";

// What went wrong while opening, and so what to do about the file.
enum class Fault {
    None,
    Damaged, // not a database, corrupt, unreadable or foreign: move it aside
    Locked,  // another process holds it: leave it alone
    Failed,  // no usable file (disk full, no permission to create): leave it alone
};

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
    case SQLITE_NOTADB:
    case SQLITE_CORRUPT:
    case SQLITE_FORMAT:
        return Fault::Damaged;
    case SQLITE_CANTOPEN:
    case SQLITE_IOERR:
    case SQLITE_PERM:
    case SQLITE_AUTH: {
        // Only a file that is there and cannot be read is moved; a file we could not create is
        // a problem of the folder.
        std::error_code ec;
        return fs::exists(path, ec) ? Fault::Damaged : Fault::Failed;
    }
    case SQLITE_BUSY:
    case SQLITE_LOCKED:
        return Fault::Locked;
    default:
        return Fault::Failed;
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

// Reads every entry; false (with the reason) when the table cannot be read.
bool ReadEntries(sqlite3* db, std::map<std::string, KeyValueStore::Value>& out, int& rc, std::string& reason)
{
    Statement select(db, "SELECT key, value FROM entries");
    if (!select) {
        rc = sqlite3_errcode(db);
        reason = sqlite3_errmsg(db);
        return false;
    }
    out.clear();
    while ((rc = sqlite3_step(select.stmt)) == SQLITE_ROW) {
        if (auto value = ReadColumn(select.stmt, 1)) {
            out[ColumnText(select.stmt, 0)] = std::move(*value);
        }
    }
    if (rc != SQLITE_DONE) {
        reason = sqlite3_errmsg(db);
        return false;
    }
    return true;
}

bool Exec(sqlite3* db, const char* sql, int& rc, std::string& reason)
{
    rc = sqlite3_exec(db, sql, nullptr, nullptr, nullptr);
    if (rc != SQLITE_OK) {
        reason = sqlite3_errmsg(db);
        return false;
    }
    return true;
}

// Checks the file is a sound database holding our table (creating it in an empty database) and
// loads its entries.
Fault Prepare(sqlite3* db, const std::string& path, std::map<std::string, KeyValueStore::Value>& entries,
              std::string& reason)
{
    int rc = SQLITE_OK;
    {
        Statement check(db, "PRAGMA quick_check");
        if (!check) {
            reason = sqlite3_errmsg(db);
            return Classify(sqlite3_errcode(db), path);
        }
        // Each problem is a row ("ok" alone when there is none); the first real one is enough
        // for the log line.
        std::vector<std::string> problems;
        while ((rc = sqlite3_step(check.stmt)) == SQLITE_ROW) {
            std::string row = ColumnText(check.stmt, 0);
            if (row.rfind("*** ", 0) != 0) {
                problems.push_back(row);
            }
        }
        if (rc != SQLITE_DONE) {
            reason = sqlite3_errmsg(db);
            return Classify(rc, path);
        }
        if (problems.size() != 1 || problems[0] != "ok") {
            reason = "integrity check failed: " + (problems.empty() ? std::string("no verdict") : problems[0]);
            if (problems.size() > 1) {
                reason += " and " + std::to_string(problems.size() - 1) + " more problems";
            }
            return Fault::Damaged;
        }
    }

    std::set<std::string> tables;
    {
        Statement list(db, "SELECT name FROM sqlite_master WHERE type = 'table' AND name NOT LIKE 'sqlite_%'");
        if (!list) {
            reason = sqlite3_errmsg(db);
            return Classify(sqlite3_errcode(db), path);
        }
        while ((rc = sqlite3_step(list.stmt)) == SQLITE_ROW) {
            tables.insert(ColumnText(list.stmt, 0));
        }
        if (rc != SQLITE_DONE) {
            reason = sqlite3_errmsg(db);
            return Classify(rc, path);
        }
    }
    if (tables.count(kTable)) {
        Statement info(db, "SELECT name FROM pragma_table_info(?1)");
        if (!info || sqlite3_bind_text(info.stmt, 1, kTable, -1, SQLITE_STATIC) != SQLITE_OK) {
            reason = sqlite3_errmsg(db);
            return Classify(sqlite3_errcode(db), path);
        }
        std::vector<std::string> columns;
        while ((rc = sqlite3_step(info.stmt)) == SQLITE_ROW) {
            columns.push_back(ColumnText(info.stmt, 0));
        }
        if (rc != SQLITE_DONE) {
            reason = sqlite3_errmsg(db);
            return Classify(rc, path);
        }
        if (columns != std::vector<std::string>{"key", "value"}) {
            reason = "its table of entries has an unexpected layout";
            return Fault::Damaged;
        }
    } else if (!tables.empty()) {
        reason = "it holds other tables (" + *tables.begin() + ") and no key-value entries";
        return Fault::Damaged;
    } else if (!Exec(db, "CREATE TABLE entries (key TEXT PRIMARY KEY NOT NULL, value)", rc, reason)) {
        return Classify(rc, path);
    }
    if (!ReadEntries(db, entries, rc, reason)) {
        return Classify(rc, path);
    }
    // Only now that the file is known to be ours may it be changed. WAL keeps the last committed
    // transaction readable when the process dies mid-write; where the file system refuses WAL,
    // the rollback journal gives the same guarantee.
    std::string ignored;
    Exec(db, "PRAGMA journal_mode=WAL", rc, ignored);
    Exec(db, "PRAGMA synchronous=FULL", rc, ignored);
    return Fault::None;
}

// Error lines stay one line whatever SQLite's message holds.
std::string OneLine(std::string text)
{
    return Printable(text, kPrintableWhole);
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

std::optional<std::string> DataDirectoryOverride;

} // namespace

struct KeyValueStore::Impl {
    sqlite3* db = nullptr;
    std::string path;
    bool persistent = false;
    bool readOnly = false;
    std::map<std::string, Value> committed;
    // A key mapped to nothing is a pending delete.
    std::map<std::string, std::optional<Value>> pending;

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

    Fault TryOpen(const std::string& file, std::string& reason)
    {
        int rc = sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
        if (rc != SQLITE_OK) {
            reason = db ? sqlite3_errmsg(db) : "out of memory";
            CloseDatabase();
            return Classify(rc, file);
        }
        sqlite3_extended_result_codes(db, 1);
        sqlite3_busy_timeout(db, 2000);
        Fault fault = Prepare(db, file, committed, reason);
        if (fault != Fault::None) {
            CloseDatabase();
            return fault;
        }
        readOnly = sqlite3_db_readonly(db, "main") == 1;
        persistent = true;
        return Fault::None;
    }

    bool OpenMemory()
    {
        std::string reason;
        bool ok = TryOpen(":memory:", reason) == Fault::None;
        persistent = false;
        return ok;
    }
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
    const std::string what = "Key-value store " + path;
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

    std::string reason;
    Fault fault = s.TryOpen(path, reason);
    reason = OneLine(reason);
    if (fault == Fault::None) {
        if (s.readOnly) {
            Log::Error(what + " can only be read; saving is off" + memoryOnly);
        }
        return true;
    }
    if (fault == Fault::Locked) {
        Log::Error(what + " is locked by another process (" + reason + ")" + memoryOnly);
        s.OpenMemory();
        return false;
    }
    if (fault == Fault::Failed) {
        Log::Error(what + " cannot be opened (" + reason + ")" + memoryOnly);
        s.OpenMemory();
        return false;
    }

    // Damaged: keep the old file for inspection under a new name and start afresh. Its WAL and
    // shared-memory files go with it so they are never replayed into the new database.
    std::string aside = AsideName(path);
    fs::rename(path, aside, ec);
    if (ec) {
        Log::Error(what + " is unreadable (" + reason + ") and cannot be moved aside (" + ec.message() +
                   "); starting from defaults" + memoryOnly);
        s.OpenMemory();
        return false;
    }
    for (const char* suffix : {"-wal", "-shm", "-journal"}) {
        std::error_code ignored;
        if (fs::exists(path + suffix, ignored)) {
            fs::rename(path + suffix, aside + suffix, ignored);
        }
    }
    Log::Error(what + " is unreadable (" + reason + "); moved it to " + aside + " and starting from defaults");

    std::string again;
    if (s.TryOpen(path, again) != Fault::None) {
        again = OneLine(again);
        Log::Error(what + " cannot be created (" + again + ")" + memoryOnly);
        s.OpenMemory();
        return false;
    }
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
const std::string& KeyValueStore::FilePath() const
{
    return _impl->path;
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

bool KeyValueStore::Save()
{
    Impl& s = *_impl;
    if (s.pending.empty()) {
        return true;
    }
    if (!s.db || s.readOnly) {
        return false;
    }
    const std::string where = s.persistent ? "Key-value store " + s.path : std::string("Key-value store in memory");
    int rc = SQLITE_OK;
    std::string reason;
    if (!Exec(s.db, "BEGIN IMMEDIATE", rc, reason)) {
        Log::Error(where + ": cannot save (" + OneLine(reason) + "); the values stay pending");
        return false;
    }
    bool ok = true;
    {
        Statement upsert(s.db, "INSERT INTO entries (key, value) VALUES (?1, ?2) "
                               "ON CONFLICT (key) DO UPDATE SET value = excluded.value");
        Statement remove(s.db, "DELETE FROM entries WHERE key = ?1");
        ok = upsert && remove;
        for (auto it = s.pending.begin(); ok && it != s.pending.end(); ++it) {
            sqlite3_stmt* stmt = it->second ? upsert.stmt : remove.stmt;
            sqlite3_reset(stmt);
            sqlite3_clear_bindings(stmt);
            ok = BindKey(stmt, it->first) && (!it->second || BindValue(stmt, 2, *it->second)) &&
                 sqlite3_step(stmt) == SQLITE_DONE;
        }
        if (!ok) {
            reason = sqlite3_errmsg(s.db);
        }
    }
    if (ok && !Exec(s.db, "COMMIT", rc, reason)) {
        ok = false;
    }
    if (!ok) {
        if (!sqlite3_get_autocommit(s.db)) {
            std::string ignored;
            Exec(s.db, "ROLLBACK", rc, ignored);
        }
        Log::Error(where + ": cannot save (" + OneLine(reason) + "); the values stay pending");
        return false;
    }
    for (auto& [key, value] : s.pending) {
        if (value) {
            s.committed[key] = std::move(*value);
        } else {
            s.committed.erase(key);
        }
    }
    s.pending.clear();
    return true;
}

std::map<std::string, KeyValueStore::Value> KeyValueStore::CommittedValues() const
{
    if (!_impl->db) {
        return {};
    }
    std::map<std::string, Value> entries;
    int rc = SQLITE_OK;
    std::string reason;
    if (!ReadEntries(_impl->db, entries, rc, reason)) {
        return _impl->committed;
    }
    return entries;
}

} // namespace engine
