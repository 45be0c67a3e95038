// A registry store file opened by the tests with SQLite directly, as another program would open it.
#pragma once

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <cstdint>
#include <string>

class SqliteTestFile {
public:
    explicit SqliteTestFile(const std::string& path) {
        EXPECT_EQ(sqlite3_open(path.c_str(), &m_db), SQLITE_OK) << path;
        sqlite3_busy_timeout(m_db, 60000);
    }
    ~SqliteTestFile() { sqlite3_close(m_db); }
    SqliteTestFile(const SqliteTestFile&) = delete;
    SqliteTestFile& operator=(const SqliteTestFile&) = delete;

    void Exec(const std::string& sql) {
        char* error = nullptr;
        EXPECT_EQ(sqlite3_exec(m_db, sql.c_str(), nullptr, nullptr, &error), SQLITE_OK)
            << sql << ": " << (error ? error : "");
        sqlite3_free(error);
    }
    // The first column of the first row, 0 when there is none.
    int64_t Number(const std::string& sql) {
        sqlite3_stmt* s = nullptr;
        int64_t n = 0;
        if (sqlite3_prepare_v2(m_db, sql.c_str(), -1, &s, nullptr) == SQLITE_OK &&
            sqlite3_step(s) == SQLITE_ROW)
            n = sqlite3_column_int64(s, 0);
        sqlite3_finalize(s);
        return n;
    }
    sqlite3* Handle() { return m_db; }

private:
    sqlite3* m_db = nullptr;
};
