#pragma once
// A store's file looked at through a connection of its own, the way another program would: run
// SQL on it, read one number, or ask SQLite for its verdict on the file.
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <string>

namespace testsupport {

inline void RawExec(const std::string& path, const std::string& sql)
{
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(path.c_str(), &db), SQLITE_OK);
    char* message = nullptr;
    int rc = sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &message);
    EXPECT_EQ(rc, SQLITE_OK) << (message ? message : "") << " in " << sql;
    sqlite3_free(message);
    sqlite3_close(db);
}

// The first column of the first row, or -1.
inline int RawInt(const std::string& path, const std::string& sql)
{
    sqlite3* db = nullptr;
    sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READONLY, nullptr);
    sqlite3_stmt* stmt = nullptr;
    int value = -1;
    if (sqlite3_prepare_v2(db, sql.c_str(), -1, &stmt, nullptr) == SQLITE_OK && sqlite3_step(stmt) == SQLITE_ROW) {
        value = sqlite3_column_int(stmt, 0);
    }
    sqlite3_finalize(stmt);
    sqlite3_close(db);
    return value;
}

// The rows a checking pragma answers, joined by "; " ("ok" for a sound file).
inline std::string PragmaVerdict(const std::string& path, const char* pragma)
{
    sqlite3* db = nullptr;
    sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READONLY, nullptr);
    sqlite3_stmt* stmt = nullptr;
    std::string verdict = "cannot prepare";
    if (sqlite3_prepare_v2(db, pragma, -1, &stmt, nullptr) == SQLITE_OK) {
        verdict.clear();
        while (sqlite3_step(stmt) == SQLITE_ROW) {
            verdict += (verdict.empty() ? "" : "; ") +
                       std::string(reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0)));
        }
    }
    sqlite3_finalize(stmt);
    sqlite3_close(db);
    return verdict;
}

inline std::string IntegrityCheck(const std::string& path)
{
    return PragmaVerdict(path, "PRAGMA integrity_check");
}

inline std::string QuickCheck(const std::string& path)
{
    return PragmaVerdict(path, "PRAGMA quick_check");
}

} // namespace testsupport
