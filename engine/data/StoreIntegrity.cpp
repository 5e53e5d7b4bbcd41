#include <algorithm>
#include <fstream>
#include <set>
#include <string>
#include <vector>

#include "engine/data/StoreSqlite.h"

namespace engine::store {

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

} // namespace engine::store
