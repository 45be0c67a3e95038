// The pure pieces of the adapter's records: passkeys, call and play states, names and sort keys.
#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "bluetooth/BtRecordList.h"
#include "bluetooth/CBtCallbacks.h"
#include "bluetooth/CBtPbapDownload.h"

// The accepted range is 0 to 999999, with both edges and the extreme int32 values in the table. An
// accepted number is written without leading zeros, so 0 becomes "0" and not six digits.
TEST(BtPairRequest, APasskeyOutsideSixDigitsIsNoPasskey) {
    struct Case {
        int32_t passkey;
        bool ok;
        std::u16string text;
    } cases[] = {
        {0, true, u"0"},  {123456, true, u"123456"}, {999999, true, u"999999"}, {1000000, false, u""},
        {-1, false, u""}, {INT32_MIN, false, u""},   {INT32_MAX, false, u""},
    };
    for (const auto& c : cases) {
        // Zeroed anew for each case, so a refused passkey reads as empty text even if nothing is
        // written to the buffer.
        WCHAR out[10] = {};
        EXPECT_EQ(CBtCallbacks::FormatPasskey(c.passkey, out, 10), c.ok) << c.passkey;
        EXPECT_EQ(std::u16string(out), c.text) << c.passkey;
    }
}

TEST(BtCallRecord, StackStatesMapToTheClientsStates) {
    // The index is the stack's state and the value the client's: 6 becomes 0, the active call,
    // while 0 and 8 both become 5, the state a slot holds once its call is over.
    const DWORD want[] = {5, 2, 2, 3, 4, 1, 0, 1, 5};
    for (uint32_t s = 0; s < 9; ++s)
        EXPECT_EQ(CBtCallbacks::MapCallState(s), want[s]) << s;
    // 1 and 2 change places between the two sides, and 5 has no counterpart and gives -1.
    const int play[] = {0, 2, 1, 3, 4, -1};
    for (int s = 0; s < 6; ++s)
        EXPECT_EQ(CBtCallbacks::MapPlayStatus(s), play[s]) << s;
}

// The middle name stays between the two others in either order and is dropped when it would stand
// alone. An empty part leaves no stray space. The last case has 40 characters for a buffer of 32
// and keeps 31 plus the terminator.
TEST(PhonebookName, BuiltFromThePartsInTheChosenOrder) {
    struct Case {
        const char16_t *family, *given, *middle;
        bool familyFirst;
        std::u16string want;
    } cases[] = {
        {u"Smith", u"John", u"", true, u"Smith John"},
        {u"Smith", u"John", u"", false, u"John Smith"},
        {u"", u"Ann", u"Lee", false, u"Ann Lee"},
        {u"Smith", u"", u"Q", false, u"Q Smith"},
        {u"Smith", u"John", u"Q", true, u"Smith Q John"},
        {u"Smith", u"John", u"Q", false, u"John Q Smith"},
        {u"", u"", u"Q", false, u""},
        {u"Smith", u"", u"", true, u"Smith"},
        {u"0123456789012345678901234567890123456789", u"", u"", true, u"0123456789012345678901234567890"},
    };
    for (const auto& c : cases) {
        // Not initialised, so the comparison needs BuildName to terminate the text even when the
        // name is empty.
        WCHAR out[32];
        CBtPbapDownload::BuildName(c.family, c.given, c.middle, c.familyFirst, out, 32);
        EXPECT_EQ(std::u16string(out), c.want);
    }
}

TEST(CallLogSortKey, CountsSecondsFrom1990) {
    // From index 1 the fields run second, minute, hour, day, month, year. Each month counts as 31
    // days and month and day are not reduced by one, so the key serves for ordering: this time
    // gives 33 days, 795 hours, 47704 minutes and 2862245 seconds.
    const int32_t t1[7] = {0, 5, 4, 3, 2, 1, 1990};
    EXPECT_EQ(CBtPbapDownload::SortKey(t1), ((((0u * 12 + 1) * 31 + 2) * 24 + 3) * 60 + 4) * 60 + 5);
    const int32_t later[7] = {0, 6, 4, 3, 2, 1, 1990};
    EXPECT_EQ(CBtPbapDownload::SortKey(later), CBtPbapDownload::SortKey(t1) + 1);
}

TEST(BtRecordList, AReaderSeesWholeListsWhileWritersChangeThem) {
    struct Record {
        int a, b;
    };
    BtRecordList<Record> list;
    std::atomic<bool> stop{false}, reading{false};
    std::thread writer([&] {
        while (!reading) // under load the writer could otherwise finish before a single read
            std::this_thread::yield();
        for (int i = 0; i < 20000; ++i) {
            // Both halves of a record always cancel out, so a reader that meets a half-written one
            // finds a sum other than zero.
            list.Add({i, -i});
            if (i % 100 == 99)
                list.Clear();
        }
        stop = true;
    });
    size_t seen = 0, torn = 0;
    reading = true;
    // The body runs before the first look at stop, so at least one read is counted even if the
    // writer is already done.
    do {
        for (const auto& r : list.Snapshot())
            torn += r.a != -r.b;
        Record r;
        if (list.Get(0, &r))
            torn += r.a != -r.b;
        ++seen;
    } while (!stop);
    writer.join();
    EXPECT_EQ(torn, 0u);
    EXPECT_LE(list.Count(), 100u);
    EXPECT_GT(seen, 0u);
}

TEST(BtRecordList, CallLogOrderPutsTheLaterDeliveredOfTwoEqualKeysFirst) {
    BtRecordList<std::pair<DWORD, int>> log;
    auto add = [&](DWORD key, int tag) {
        // The new entry goes before the first one whose key is not larger. The second key 10
        // therefore passes 20 and lands ahead of the first 10, and 5 finds no such entry and goes
        // to the end.
        log.InsertBefore({key, tag}, [&](const std::pair<DWORD, int>& e) { return e.first <= key; });
    };
    add(10, 1);
    add(20, 2);
    add(10, 3);
    add(5, 4);
    auto s = log.Snapshot();
    std::vector<int> tags;
    for (auto& e : s)
        tags.push_back(e.second);
    EXPECT_EQ(tags, (std::vector<int>{2, 3, 1, 4}));
}
