// The store's lines quote what SQLite and the file say; they stay one printable line.
#include <gtest/gtest.h>
#include <sqlite3.h>

#include "DataTestSupport.h"

#include "engine/core/Log.h"
#include "engine/data/KeyValueStore.h"

TEST(StoreMessages, NamesFromADamagedFileShowAsEscapes)
{
    datatest::TempDir dir;
    std::string path = dir / "progress.db";
    // A database of someone else's, whose only table has a line break and a terminal escape in
    // its name.
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(path.c_str(), &db), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(db, "CREATE TABLE \"rows\n\x1b[2Jgone\" (a)", nullptr, nullptr, nullptr), SQLITE_OK);
    sqlite3_close(db);

    engine::LogCapture log;
    engine::KeyValueStore store;
    store.Open(path);
    ASSERT_FALSE(log.ErrorLines().empty());
    for (const std::string& line : log.ErrorLines()) {
        EXPECT_EQ(line.find_first_of("\n\r\x1b"), std::string::npos) << line;
        // Where the table is named, it is named with its escapes.
        if (line.find("rows") != std::string::npos) {
            EXPECT_NE(line.find("rows\\n\\x1B[2Jgone"), std::string::npos) << line;
        }
    }
}
