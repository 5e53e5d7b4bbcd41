#pragma once
// The SQLite side of the key-value store, shared by its files only (it shows SQLite's types, so
// nothing outside engine/data includes it): statements, reading and writing entries, the checks
// that tell a sound file from a damaged one, and moving a damaged file aside.
#include <map>
#include <optional>
#include <sqlite3.h>
#include <string>
#include <vector>

#include "engine/core/Result.h"
#include "engine/data/KeyValueStore.h"

namespace engine::store {

inline constexpr const char* kTable = "entries";
inline constexpr const char* kCreateTable = "CREATE TABLE entries (key TEXT PRIMARY KEY NOT NULL, value)";
// The one index the table has: the one its primary key makes.
inline constexpr const char* kKeyIndex = "sqlite_autoindex_entries_1";
// Written and rolled back at open to learn whether the file takes writes.
inline constexpr const char* kProbeKey = "\x01crate-sort-write-check";

using Entries = std::map<std::string, KeyValueStore::Value>;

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

// Statements and values (StoreSqlite.cpp).

Fault Classify(int rc, const std::string& path);

// A save that fails for these reasons may succeed later (space freed, lock released); any other
// failure is the file's own and would repeat at every save.
bool PassingTrouble(int rc);

std::optional<KeyValueStore::Value> ReadColumn(sqlite3_stmt* stmt, int column);

std::string ColumnText(sqlite3_stmt* stmt, int column);

bool BindValue(sqlite3_stmt* stmt, int index, const KeyValueStore::Value& value);

bool BindKey(sqlite3_stmt* stmt, const std::string& key);

// A failed SQLite call: its message, with its result code for the callers that choose by it.
Error SqlFailure(sqlite3* db, int rc);

// Every entry, or why the table cannot be read.
Result<Entries> ReadEntries(sqlite3* db);

Result<void> Exec(sqlite3* db, const char* sql);

// Commits every pending write and delete in one transaction; otherwise fails with SQLite's code
// and message, with the transaction rolled back.
Result<void> Commit(sqlite3* db, const std::map<std::string, std::optional<KeyValueStore::Value>>& pending);

// Soundness of a file (StoreIntegrity.cpp).

// What can still be read of a damaged table: rows in order up to the first unreadable page, and
// from the end back to the last one. A key stored twice keeps its newer row.
Entries Salvage(sqlite3* db);

// The rows of PRAGMA integrity_check other than "ok", or why the check itself cannot run.
Result<std::vector<std::string>> IntegrityProblems(sqlite3* db);

// Whether every problem is one that rebuilding the indexes mends: the table's pages are sound
// and only an index disagrees with its rows.
bool OnlyIndexProblems(const std::vector<std::string>& problems);

std::string ProblemText(const std::vector<std::string>& problems);

// Bytes 18 and 19 of a database's header name the file format versions needed to write and to
// read it; a write version above 2 makes SQLite open the file read-only.
bool HeaderMarksReadOnly(const std::string& path);

// Names and moves of files (StoreFiles.cpp).

// A URI naming the file, for the open that takes URI parameters.
std::string FileUri(const std::string& path);

// Error lines stay one line whatever SQLite's message holds.
std::string OneLine(std::string text);

std::string Count(std::size_t n, const char* one, const char* many);

// The first free name <path>.corrupt-<time>[-n].
std::string AsideName(const std::string& path);

// Moves the file and its WAL, shared-memory and journal files aside, so they are never replayed
// into the new database. The name it now has, or the reason it could not be moved.
Result<std::string> MoveAside(const std::string& path);

// What the path is when it is neither a plain file nor a folder nor missing ("a symbolic link (to
// T)", "a FIFO", "a socket", "a device"): a store must not write through a link (creating its
// target) or block on a FIFO. Looks at the path itself, never following a link.
std::optional<std::string> OddFileKind(const std::string& path);

} // namespace engine::store
