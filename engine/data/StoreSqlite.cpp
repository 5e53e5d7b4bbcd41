#include "engine/data/StoreSqlite.h"

#include <filesystem>
#include <string>

#include "engine/data/ShortestFloat.h"

namespace engine::store {

namespace fs = std::filesystem;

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

Result<void> Exec(sqlite3* db, const char* sql)
{
    int rc = sqlite3_exec(db, sql, nullptr, nullptr, nullptr);
    if (rc != SQLITE_OK) {
        return SqlFailure(db, rc);
    }
    return {};
}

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

} // namespace engine::store
