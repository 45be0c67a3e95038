// A damaged registry store is set aside on open and a fresh one takes what can still be read of it.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <set>
#include <vector>

#include "RegistryDword.h"
#include "RegistryStore.h"
#include "SqliteTestFile.h"
#include "StorageTestRoot.h"
#include "windows.h"

namespace {

// 60 values of 400 bytes make 24000 bytes of data, enough to spread over several pages of 4096
// bytes. The tests need at least three.
constexpr int kValues = 60;
const WCHAR kKey[] = u"Software\\QUILLONUI";

std::u16string ValueName(int i) {
    return velmora::FormatWideV(u"Value%02d", i);
}

// Every byte equals the index, which stays below 60. The filler byte 0x5A is 90, so overwritten
// content can not be taken for a value's data.
std::vector<BYTE> ValueData(int i) {
    return std::vector<BYTE>(400, static_cast<BYTE>(i));
}

// The pages of the values' table in key order and how many rows each holds.
struct Leaf {
    int64_t page, rows;
};

// SetUp fills a store and closes it, a test then damages the closed file, and the next registry
// call opens it and sets off the recovery. Damage done while the registry holds the file open
// would not test this path.
class RegistryRecoveryTest : public ::testing::Test {
protected:
    void SetUp() override {
        velmora::Registry::Reopen();
        velmora::Config().registryDefaults = false; // the pages hold the test's values alone
        HKEY key;
        ASSERT_EQ(RegCreateKeyEx(HKEY_CURRENT_USER, kKey, 0, nullptr, 0, 0, nullptr, &key, nullptr),
                  ERROR_SUCCESS);
        for (int i = 0; i < kValues; ++i) {
            auto data = ValueData(i);
            ASSERT_EQ(RegSetValueEx(key, ValueName(i).c_str(), 0, REG_BINARY, data.data(), 400),
                      ERROR_SUCCESS);
        }
        RegCloseKey(key);
        velmora::Registry::Reopen(); // the last connection's close puts everything into the file
        // Added after the filling, so the log holds only what is said from the damage onwards.
        hook = velmora::AddDebugHook([this](const std::string& line) { log += line; });
    }
    void TearDown() override {
        velmora::RemoveDebugHook(hook);
        velmora::Registry::Reopen();
        velmora::Config().registryDefaults = true;
    }

    std::string Db() const { return root.Host(".velmora/registry.db"); }

    // Asks SQLite's dbstat table, which exists only if the library was built with it. Without it
    // the statement is null, no row comes back and the callers' checks on the number of leaves
    // fail. Sorting by path gives the leaves in key order, which need not be the order of their
    // page numbers.
    std::vector<Leaf> Leaves(const std::string& table = "vals") {
        // The connection is local and closes on return, before the caller damages the file.
        SqliteTestFile file(Db());
        std::vector<Leaf> leaves;
        sqlite3_stmt* s = nullptr;
        sqlite3_prepare_v2(file.Handle(),
                           ("SELECT pageno, ncell FROM dbstat WHERE name = '" + table +
                            "' AND pagetype = 'leaf' ORDER BY path")
                               .c_str(),
                           -1, &s, nullptr);
        while (sqlite3_step(s) == SQLITE_ROW)
            leaves.push_back({sqlite3_column_int64(s, 0), sqlite3_column_int64(s, 1)});
        sqlite3_finalize(s);
        return leaves;
    }

    void Overwrite(int64_t offset, size_t count) {
        // Opening for both reading and writing keeps the existing content, where writing alone
        // would empty the file.
        std::fstream f(Db(), std::ios::in | std::ios::out | std::ios::binary);
        f.seekp(offset);
        f << std::string(count, '\x5A');
    }

    // Indices of the values the registry answers, each checked to hold exactly what was written.
    std::set<int> Surviving() {
        std::set<int> found;
        HKEY key;
        // This is the first open after the damage and so the moment of recovery. The tests
        // therefore look at the files set aside and at the log only after calling this method.
        if (RegOpenKeyEx(HKEY_CURRENT_USER, kKey, 0, 0, &key) != ERROR_SUCCESS)
            return found;
        for (int i = 0; i < kValues; ++i) {
            // The buffer is larger than the 400 bytes written, so a value that came back somewhat
            // too long is compared and reported, not skipped.
            std::vector<BYTE> data(500);
            DWORD size = 500, type = 0;
            if (RegQueryValueEx(key, ValueName(i).c_str(), nullptr, &type, data.data(), &size) !=
                ERROR_SUCCESS)
                continue;
            data.resize(size);
            EXPECT_EQ(type, static_cast<DWORD>(REG_BINARY));
            EXPECT_EQ(data, ValueData(i)) << "value " << i;
            found.insert(i);
        }
        RegCloseKey(key);
        return found;
    }

    // The damaged stores set aside, without their logs.
    std::vector<std::string> SetAside() const {
        std::vector<std::string> names;
        for (const auto& e : std::filesystem::directory_iterator(root.Host(".velmora"))) {
            std::string name = e.path().filename().string();
            if (name.rfind("registry.db.damaged-", 0) == 0 && name.find("-wal") == std::string::npos &&
                name.find("-journal") == std::string::npos)
                names.push_back(name);
        }
        return names;
    }

    // The fresh store keeps what is written to it.
    void ExpectAWorkingStore() {
        EXPECT_EQ(WriteDword(u"Software\\After", u"V", 7), ERROR_SUCCESS);
        // Closes and opens again, so the value has to come from the file. The second Reopen below
        // releases it before a separate store checks it.
        velmora::Registry::Reopen();
        EXPECT_EQ(ReadDword(u"Software\\After", u"V"), 7u);
        velmora::Registry::Reopen();
        velmora::RegistryStore store;
        ASSERT_EQ(store.Open(Db()), ERROR_SUCCESS);
        EXPECT_EQ(store.IntegrityCheck(), "ok");
    }

    size_t DamageLines() const {
        size_t n = 0;
        const std::string line = "Registry: the store was damaged";
        // Each search starts one character behind the last hit, so repeated messages are counted
        // one by one.
        for (size_t at = log.find(line); at != std::string::npos; at = log.find(line, at + 1))
            ++n;
        return n;
    }

    StorageTestRoot root;
    std::string log;
    int hook = 0;
};

TEST_F(RegistryRecoveryTest, ABadHeaderLeavesNothingToReadButTheFileIsKept) {
    // The first 100 bytes are the header of an SQLite database, and without them the file is not
    // recognised as one.
    Overwrite(0, 100);
    // Read before the registry is touched, because recovery moves the file away.
    std::string damaged = root.Read(".velmora/registry.db");
    EXPECT_TRUE(Surviving().empty());
    auto aside = SetAside();
    ASSERT_EQ(aside.size(), 1u);
    EXPECT_EQ(root.Read(".velmora/" + aside[0]), damaged) << "set aside as it was found";
    EXPECT_EQ(DamageLines(), 1u) << log;
    ExpectAWorkingStore();
}

TEST_F(RegistryRecoveryTest, ValuesOutsideADamagedPageSurvive) {
    auto leaves = Leaves();
    ASSERT_GE(leaves.size(), 3u);
    // SQLite numbers its pages from 1, so page 5 starts at 4 * 4096 = 16384.
    Overwrite((leaves[1].page - 1) * 4096, 4096);
    std::set<int> expected;
    for (int i = 0; i < kValues; ++i)
        if (i < leaves[0].rows || i >= leaves[0].rows + leaves[1].rows)
            expected.insert(i);
    EXPECT_EQ(Surviving(), expected);
    EXPECT_EQ(SetAside().size(), 1u);
    EXPECT_EQ(DamageLines(), 1u) << log;
    ExpectAWorkingStore();
}

TEST_F(RegistryRecoveryTest, ValuesKeepTheirKeysWhenTheKeysPageIsDamaged) {
    auto keys = Leaves("keys");
    // With all keys on a single page, overwriting it destroys the whole table's rows. The index on
    // the names lies on other pages and is what the keys are rebuilt from.
    ASSERT_EQ(keys.size(), 1u);
    Overwrite((keys[0].page - 1) * 4096, 4096);
    std::set<int> all;
    for (int i = 0; i < kValues; ++i)
        all.insert(i);
    EXPECT_EQ(Surviving(), all) << log;
    EXPECT_NE(log.find("keys rebuilt from the name index"), std::string::npos) << log;
    EXPECT_EQ(SetAside().size(), 1u);
    EXPECT_EQ(DamageLines(), 1u) << log;
    ExpectAWorkingStore();
}

// Cut at a page's start, or inside it: the rows of that page and after are gone, and none comes back
// with zeros in place of what the cut took.
class RegistryTruncationTest : public RegistryRecoveryTest, public ::testing::WithParamInterface<int> {};

TEST_P(RegistryTruncationTest, ValuesBeforeTheCutPageSurviveWhole) {
    auto leaves = Leaves();
    ASSERT_GE(leaves.size(), 3u);
    // A page from the middle, so that there are values on both sides of the cut.
    int64_t cut = leaves[leaves.size() / 2].page;
    // Keeps all pages before the cut and the given number of bytes of the cut page. For page 7 and
    // 2000 that is 24576 + 2000 = 26576 bytes.
    std::filesystem::resize_file(Db(), (cut - 1) * 4096 + GetParam());
    std::set<int> expected;
    int first = 0;
    for (size_t i = 0; i < leaves.size(); ++i) {
        // If a later leaf lay at a lower page number, the cut would not take a run of values at
        // the end, and the test's name would not fit its result.
        ASSERT_TRUE(i == 0 || leaves[i].page > leaves[i - 1].page) << "a cut takes the last values";
        for (int v = first; v < first + leaves[i].rows; ++v)
            if (leaves[i].page < cut)
                expected.insert(v);
        // Moves on to the first value of the next leaf, whether or not this one was expected to
        // survive.
        first += static_cast<int>(leaves[i].rows);
    }
    // Without this check, a cut before all the values would let an empty result pass.
    ASSERT_FALSE(expected.empty());
    EXPECT_EQ(Surviving(), expected);
    EXPECT_EQ(SetAside().size(), 1u);
    EXPECT_EQ(DamageLines(), 1u) << log;
    ExpectAWorkingStore();
}

// 0 ends the file exactly at a page boundary, and 2000 leaves part of a page behind.
INSTANTIATE_TEST_SUITE_P(AtAndInsideAPage, RegistryTruncationTest, ::testing::Values(0, 2000));

// SQLite takes a file of no or one byte for a new store; ours never are one, so it is damaged too.
TEST_F(RegistryRecoveryTest, AnEmptyOrOneByteStoreIsSetAsideAndLogged) {
    for (int size : {0, 1}) {
        SCOPED_TRACE(size);
        // Clearing the log and removing the files set aside in the turn before lets the checks
        // below expect exactly one of each in both turns.
        log.clear();
        for (const auto& name : SetAside())
            std::filesystem::remove(root.Host(".velmora/" + name));
        // Growing or shrinking to 0 or 1 byte works on the healthy store that the previous turn
        // left behind.
        std::filesystem::resize_file(Db(), size);
        EXPECT_TRUE(Surviving().empty());
        auto aside = SetAside();
        ASSERT_EQ(aside.size(), 1u);
        // The file is kept at its damaged size, which shows that it was moved and not rewritten.
        EXPECT_EQ(std::filesystem::file_size(root.Host(".velmora/" + aside[0])),
                  static_cast<uintmax_t>(size));
        EXPECT_EQ(DamageLines(), 1u) << log;
        EXPECT_NE(log.find(size ? "the file holds one byte" : "the file is empty"), std::string::npos) << log;
        ExpectAWorkingStore();
        velmora::Registry::Reopen();
    }
}

} // namespace
