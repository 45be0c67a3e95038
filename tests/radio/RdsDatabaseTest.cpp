// The RDS database: how a decoded station merges into it, the AF search, and its file, also damaged or
// not writable.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "fixtures/ShellTestRoot.h"
#include "radio/RdsDatabase.h"
#include "radio/RdsDatabaseCodec.h"

namespace {

// Checks the RDS database in three layers: merging and searching in memory, the record codec on
// damaged bytes, and loading and saving under the test root. Stations enter through Update, which
// is keyed by PI and marks the database dirty; Save writes only in that state and clears it on
// success. The codec tests patch encoded records at fixed offsets, with the list's count at byte
// 89, its filled length at 90 and its 25 codes from 91 to the record's end at 116. The helper here
// does not limit the codes, so a caller must pass no more than the list holds.
RdsStationRecord Station(WORD pi, DWORD freq, std::vector<BYTE> codes, const char* ps = "") {
    RdsStationRecord r{};
    r.wPI = pi;
    r.dwFreq = freq;
    r.af.byCount = static_cast<BYTE>(codes.size());
    r.af.byFilled = static_cast<BYTE>(codes.size());
    for (size_t i = 0; i < codes.size(); ++i)
        r.af.codes[i] = codes[i];
    // The name field holds eight characters and no terminator.
    std::memcpy(r.ps, ps, std::min<size_t>(std::strlen(ps), sizeof(r.ps)));
    return r;
}

// Takes only the filled part of the list, so unused slots do not enter a comparison.
std::vector<BYTE> Codes(const RdsStationRecord& r) {
    return std::vector<BYTE>(r.af.codes, r.af.codes + r.af.byFilled);
}

class RdsDatabaseTest : public ShellTestRoot {
protected:
    std::filesystem::path File() { return m_root / "ResidentFlash" / "Radio" / "RdsDatabase.dat"; }
    // Creates the folder first, because an output stream does not make one. The stream is a
    // temporary that closes at the end of its statement, so the bytes are in the file before a
    // test calls Load.
    void WriteFile(const std::vector<BYTE>& bytes) {
        std::filesystem::create_directories(File().parent_path());
        std::ofstream(File(), std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()), bytes.size());
    }
    std::vector<BYTE> ReadFile() {
        std::ifstream in(File(), std::ios::binary);
        return std::vector<BYTE>(std::istreambuf_iterator<char>(in), {});
    }
};

} // namespace

TEST(RdsDatabase, MergesByPI) {
    CRdsDatabase db;
    db.Update(Station(0, 95300000, {1}));
    EXPECT_TRUE(db.Records().empty()) << "no PI, no entry";
    EXPECT_FALSE(db.IsDirty());
    db.Update(Station(0xD3C1, 95300000, {58, 90}, "FIRST"));
    ASSERT_EQ(db.Records().size(), 1u);
    EXPECT_TRUE(db.IsDirty());
    // The name stays as first stored; the frequency and flags follow; a fuller list replaces.
    RdsStationRecord again = Station(0xD3C1, 90400000, {58, 90, 120}, "SECOND");
    again.byTP = 1;
    again.byPTY = 7;
    db.Update(again);
    ASSERT_EQ(db.Records().size(), 1u);
    const RdsStationRecord& r = db.Records()[0];
    // The field has no terminator, so the length is given; building a string from the pointer
    // alone would read past the name.
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(r.ps), 5), "FIRST");
    EXPECT_EQ(r.dwFreq, 90400000u);
    EXPECT_EQ(r.byTP, 1);
    EXPECT_EQ(r.byPTY, 7);
    EXPECT_EQ(Codes(r), (std::vector<BYTE>{58, 90, 120}));
    // A shorter list whose codes are all known changes nothing; one with a new code replaces.
    db.Update(Station(0xD3C1, 90400000, {90}));
    EXPECT_EQ(Codes(db.Records()[0]), (std::vector<BYTE>{58, 90, 120}));
    // The new code 7 makes this list win although it is shorter. The lists are not joined: 58 and
    // 120 are gone afterwards.
    db.Update(Station(0xD3C1, 90400000, {90, 7}));
    EXPECT_EQ(Codes(db.Records()[0]), (std::vector<BYTE>{90, 7}));
    // Another PI is another station.
    db.Update(Station(0xC0DE, 101700000, {}));
    EXPECT_EQ(db.Records().size(), 2u);
}

// A code stands for 87.5 MHz plus that many steps of 100 kHz, so 90400000 is code 29 and 90500000
// is code 30. Only the lists are searched: 0x1111 is itself tuned to 88100000, yet that frequency
// finds nothing because code 6 is not listed.
TEST(RdsDatabase, SearchesByAlternativeFrequency) {
    CRdsDatabase db;
    db.Update(Station(0x1111, 88100000, {7, 30}));
    db.Update(Station(0x2222, 90400000, {29, 30}));
    const std::pair<DWORD, WORD> cases[] = {
        {90400000, 0x2222}, // channel 29
        {90500000, 0x1111}, // channel 30: the first in list order
        {88100000, 0},      // channel 6 is in no list
        {87400000, 0},      // below the band
        {108100000, 0},     // above it
    };
    for (auto [freq, pi] : cases) {
        const RdsStationRecord* r = db.SearchByAF(freq);
        // Zero can stand for "not found" because Update stores no station with PI 0.
        EXPECT_EQ(r ? r->wPI : 0, pi) << freq;
    }
}

TEST(RdsDatabaseCodec, WholeRecordsOnlyAndBoundedLists) {
    std::vector<BYTE> bytes;
    for (WORD pi : {0x1111, 0x2222, 0x3333})
        CRdsDatabaseCodec::Append(Station(pi, 95300000, {1, 2}), &bytes);
    // Three records take 348 bytes, so this adds two bytes that are too few for a fourth.
    bytes.resize(350);
    std::vector<RdsStationRecord> read;
    EXPECT_EQ(CRdsDatabaseCodec::Decode(bytes.data(), bytes.size(), &read), 3u);
    EXPECT_EQ(read[2].wPI, 0x3333);
    read.clear();
    // 100 bytes are less than one record of 116, so nothing is decoded.
    EXPECT_EQ(CRdsDatabaseCodec::Decode(bytes.data(), 100, &read), 0u);
    EXPECT_TRUE(read.empty());
    // A damaged list: count 200, filled 99, codes 0, 205 and 255 among good ones.
    std::vector<BYTE> damaged;
    CRdsDatabaseCodec::Append(Station(0x4444, 95300000, {}), &damaged);
    damaged[89] = 200;
    damaged[90] = 99;
    const BYTE codes[25] = {3,  0,  205, 7,  255, 9,  11, 13, 15, 17, 19, 21, 23,
                            25, 27, 29,  31, 33,  35, 37, 39, 41, 43, 45, 47};
    std::memcpy(damaged.data() + 91, codes, 25);
    read.clear();
    CRdsDatabaseCodec::Decode(damaged.data(), damaged.size(), &read);
    ASSERT_EQ(read.size(), 1u);
    EXPECT_EQ(read[0].af.byCount, 25);
    // The last code, 47, lies beyond the 24 examined. Of those, 0, 205 and 255 are dropped and the
    // rest close up, so 7 moves from index 3 to 1 and 45 ends at index 20.
    EXPECT_EQ(read[0].af.byFilled, 21) << "24 looked at, three dropped";
    EXPECT_EQ(read[0].af.codes[0], 3);
    EXPECT_EQ(read[0].af.codes[1], 7);
    EXPECT_EQ(read[0].af.codes[20], 45);
    EXPECT_EQ(read[0].af.codes[21], 0);
    // What is written reads back the same.
    std::vector<BYTE> again;
    CRdsDatabaseCodec::Append(read[0], &again);
    std::vector<RdsStationRecord> reread;
    CRdsDatabaseCodec::Decode(again.data(), again.size(), &reread);
    // Compares the whole structures, so the corrected count and the cleared slots must survive the
    // round trip too.
    EXPECT_EQ(std::memcmp(&reread[0], &read[0], sizeof read[0]), 0);
}

TEST_F(RdsDatabaseTest, SavesOnlyWhenChangedAndKeepsTheOldFileOnFailure) {
    CRdsDatabase db;
    // Save reports success when there is nothing to write; the result alone does not say that a
    // file exists.
    EXPECT_EQ(db.Save(), 1);
    EXPECT_FALSE(std::filesystem::exists(File())) << "nothing changed, nothing written";
    db.Update(Station(0xD3C1, 95300000, {58}));
    EXPECT_EQ(db.Save(), 1);
    EXPECT_FALSE(db.IsDirty());
    EXPECT_EQ(ReadFile().size(), kRdsStationRecordBytes);
    // A second database, so the record can only have come from the file.
    CRdsDatabase loaded;
    EXPECT_EQ(loaded.Load(), 1);
    ASSERT_EQ(loaded.Records().size(), 1u);
    EXPECT_EQ(Codes(loaded.Records()[0]), std::vector<BYTE>{58});
    // A folder in the way of the new file: the save fails, the old file stays, the change is kept.
    db.Update(Station(0xC0DE, 101700000, {}));
    std::filesystem::create_directories(File().string() + ".new/x");
    EXPECT_EQ(db.Save(), 0);
    EXPECT_TRUE(db.IsDirty());
    EXPECT_EQ(ReadFile().size(), kRdsStationRecordBytes);
    EXPECT_TRUE(Logged("ERROR: radio data file not written,\\ResidentFlash\\Radio\\RdsDatabase.dat\r\n"));
    std::filesystem::remove_all(File().string() + ".new");
    // No Update comes in between: the change kept from the failed save is enough for this one to
    // write both stations.
    EXPECT_EQ(db.Save(), 1);
    EXPECT_EQ(ReadFile().size(), 2 * kRdsStationRecordBytes);
}

TEST_F(RdsDatabaseTest, LoadsADamagedFileSafely) {
    CRdsDatabase db;
    // A missing file is reported as 0 and logged.
    EXPECT_EQ(db.Load(), 0);
    EXPECT_TRUE(Logged("ERROR: radio data file not found,\\ResidentFlash\\Radio\\RdsDatabase.dat\n"));
    std::vector<BYTE> bytes;
    CRdsDatabaseCodec::Append(Station(0x1111, 95300000, {}), &bytes);
    // Sets both lengths far beyond the list, fills all 25 slots with code 30 and adds 50 bytes
    // that make no whole record.
    bytes[89] = 255;
    bytes[90] = 255;
    std::fill(bytes.begin() + 91, bytes.end(), BYTE(30));
    bytes.resize(bytes.size() + 50, 0xEE);
    WriteFile(bytes);
    EXPECT_EQ(db.Load(), 1);
    ASSERT_EQ(db.Records().size(), 1u);
    // The filled length is cut to 24, and repeated codes are kept: all 24 are 30.
    EXPECT_EQ(db.Records()[0].af.byFilled, 24);
    // Compares addresses: the search returns a pointer to the database's own record, not to a
    // copy.
    EXPECT_EQ(db.SearchByAF(90500000), &db.Records()[0]);
    EXPECT_EQ(db.SearchByAF(90600000), nullptr);
}
