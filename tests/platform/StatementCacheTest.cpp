// A connection's statements are prepared once and lent out one use at a time, each coming back reset:
// the registry store runs every call on them.
#include <gtest/gtest.h>
#include <sqlite3.h>

#include "SqliteStatement.h"
#include "StatementCache.h"

namespace {

using velmora::SqliteStatement;
using velmora::StatementCache;

class StatementCacheTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_EQ(sqlite3_open(":memory:", &db), SQLITE_OK);
        ASSERT_EQ(sqlite3_exec(db, "CREATE TABLE t(x); INSERT INTO t VALUES (1), (2), (3)", nullptr, nullptr,
                               nullptr),
                  SQLITE_OK);
    }
    void TearDown() override {
        // The statements go first because sqlite3_close refuses with SQLITE_BUSY while a prepared
        // one remains.
        cache.Finalize();
        sqlite3_close(db);
    }

    sqlite3* db = nullptr;
    StatementCache cache;
};

// Over the rows 1, 2 and 3 a bound 2 counts 2 and a bound 3 counts 1. Left unbound, the parameter
// is NULL and the count is 0.
constexpr char kSelect[] = "SELECT count(*) FROM t WHERE x >= ?";

TEST_F(StatementCacheTest, AStatementIsPreparedOnceAndComesBackResetWithoutItsBindings) {
    int rc = 0;
    sqlite3_stmt* first = cache.Lend(db, kSelect, &rc);
    ASSERT_NE(first, nullptr);
    sqlite3_bind_int(first, 1, 2);
    ASSERT_EQ(sqlite3_step(first), SQLITE_ROW);
    EXPECT_EQ(sqlite3_column_int(first, 0), 2);
    cache.Return(kSelect);
    EXPECT_FALSE(sqlite3_stmt_busy(first)) << "no read is left open between uses";
    sqlite3_stmt* again = cache.Lend(db, kSelect, &rc);
    EXPECT_EQ(again, first) << "not prepared again";
    // A count without GROUP BY gives one row even when nothing matches, so this step still returns
    // SQLITE_ROW.
    ASSERT_EQ(sqlite3_step(again), SQLITE_ROW);
    EXPECT_EQ(sqlite3_column_int(again, 0), 0) << "the last use's binding is gone (NULL matches nothing)";
    cache.Return(kSelect);
}

TEST_F(StatementCacheTest, AStatementInUseIsNotLentTwice) {
    // Outer stays on its row while inner runs the same SQL. Sharing one statement would put
    // inner's binding and count in place of outer's.
    SqliteStatement outer(cache, db, kSelect);
    outer.Bind(1, int64_t{1});
    ASSERT_EQ(outer.Step(), SQLITE_ROW);
    {
        SqliteStatement inner(cache, db, kSelect); // one of its own
        ASSERT_EQ(inner.Bind(1, int64_t{3}).Step(), SQLITE_ROW);
        EXPECT_EQ(inner.Int(0), 1);
    }
    EXPECT_EQ(outer.Int(0), 3) << "the outer use's row is untouched";
}

TEST_F(StatementCacheTest, SqlThatDoesNotPrepareGivesItsError) {
    // Starting from SQLITE_OK, the error checked below can only have come from Lend.
    int rc = SQLITE_OK;
    EXPECT_EQ(cache.Lend(db, "SELECT FROM nowhere", &rc), nullptr);
    EXPECT_EQ(rc, SQLITE_ERROR);
    SqliteStatement s(cache, db, "SELECT FROM nowhere");
    // With no statement to run, Step hands back the error of the failed prepare.
    EXPECT_EQ(s.Step(), SQLITE_ERROR);
}

} // namespace
