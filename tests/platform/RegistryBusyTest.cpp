// The registry store while another program holds SQLite's write lock on it.
#include <gtest/gtest.h>

#include "RegistryDword.h"
#include "RegistryStore.h"
#include "SqliteTestFile.h"
#include "StorageTestRoot.h"
#include "windows.h"

namespace {

using velmora::RegistryStore;

// Handed to the stores below as their busy timeout, so that a refused write or open costs the test
// little time.
constexpr int kShortBusyMs = 100;

TEST(RegistryBusy, ReadersDoNotWaitForAWriterAndWritersAreToldItIsBusy) {
    StorageTestRoot root;
    velmora::Registry::Reopen();
    ASSERT_EQ(WriteDword(u"Software\\QUILLONUI", u"V", 3), ERROR_SUCCESS);
    velmora::Registry::Reopen();

    std::string db = root.Host(".velmora/registry.db");
    SqliteTestFile writer(db);
    // BEGIN IMMEDIATE takes the write lock at once, without writing a row. In WAL mode SQLite lets
    // readers carry on beside it, which the next read relies on.
    writer.Exec("BEGIN IMMEDIATE");
    EXPECT_EQ(ReadDword(u"Software\\QUILLONUI", u"V"), 3u);
    velmora::Registry::Reopen();

    RegistryStore store(kShortBusyMs);
    ASSERT_EQ(store.Open(db), ERROR_SUCCESS);
    int64_t id = 0;
    ASSERT_EQ(store.OpenKey(RegistryStore::kCurrentUser, u"Software\\QUILLONUI", &id), ERROR_SUCCESS);
    const BYTE data[4] = {4};
    // The same call is made again after the COMMIT and then succeeds, so the lock alone explains
    // this error.
    EXPECT_EQ(store.SetValue(id, u"V", REG_DWORD, data, 4), ERROR_BUSY);
    writer.Exec("COMMIT");
    EXPECT_EQ(store.SetValue(id, u"V", REG_DWORD, data, 4), ERROR_SUCCESS);
}

TEST(RegistryBusy, ANewStoreThatCannotBeSetUpIsBusyNotUnopenable) {
    StorageTestRoot root;
    std::string db = root.Host("registry.db");
    SqliteTestFile writer(db);
    writer.Exec("BEGIN IMMEDIATE");
    RegistryStore store(kShortBusyMs);
    // The failed Open must leave the object reusable, since the same store opens after the COMMIT.
    EXPECT_EQ(store.Open(db), ERROR_BUSY);
    writer.Exec("COMMIT");
    EXPECT_EQ(store.Open(db), ERROR_SUCCESS);
}

} // namespace
