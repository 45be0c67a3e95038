// The station files' records and the files themselves: what a damaged file still gives, and that a
// save which cannot finish leaves the old file.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "fixtures/ShellTestRoot.h"
#include "radio/RadioStationFile.h"

namespace {

// Checks the 84-byte station record codec on bytes in memory, then the file class on real files
// under the test root. The helpers build zero-filled records and encode them with the codec's own
// Append, so damage is a known change to a valid encoding. The file tests save through the shell
// path and inspect the same file through its host path, which keeps those checks independent of
// the class's own reader. Decoded entries carry their position in the file as well as the record,
// so a skipped record leaves a visible gap in the numbering.
RadioStationRecord Station(DWORD band, DWORD region, const std::u16string& name, DWORD freq, DWORD pi = 0) {
    RadioStationRecord r{};
    r.dwSize = kRadioStationRecordBytes;
    r.dwBand = band;
    r.dwRegion = region;
    for (size_t i = 0; i < name.size() && i < 32; ++i)
        r.szName[i] = name[i];
    r.dwFreq = freq;
    r.dwPI = pi;
    return r;
}

std::vector<BYTE> Bytes(const std::vector<RadioStationRecord>& records) {
    std::vector<BYTE> bytes;
    for (const RadioStationRecord& r : records)
        CRadioStationCodec::Append(r, &bytes);
    return bytes;
}

// Overwrites four bytes, lowest first, as the codec stores a DWORD: 168 becomes A8 00 00 00.
// Nothing is inserted, so at + 4 must not pass the end of the vector.
void PutU32(std::vector<BYTE>* bytes, size_t at, DWORD value) {
    for (int i = 0; i < 4; ++i)
        (*bytes)[at + i] = static_cast<BYTE>(value >> (8 * i));
}

// Reads up to the first zero character, so the record must hold one. A record that Station filled
// with 32 characters has none and must go through the codec first.
std::u16string Name(const RadioStationRecord& r) {
    return std::u16string(r.szName);
}

} // namespace

TEST(RadioStationCodec, WritesEveryFieldInPlace) {
    std::vector<BYTE> bytes = Bytes({Station(1, 2, u"Ab", 999000, 0xD3C1)});
    ASSERT_EQ(bytes.size(), 84u);
    const std::vector<BYTE> head = {84, 0, 0, 0, 1, 0, 0, 0, 2, 0, 0, 0, 'A', 0, 'b', 0, 0, 0};
    EXPECT_EQ(std::vector<BYTE>(bytes.begin(), bytes.begin() + head.size()), head);
    // The name takes 64 bytes from offset 12, which puts the frequency at 76 and the PI at 80.
    // 999000 is 0x0F3E58, stored lowest byte first.
    EXPECT_EQ(std::vector<BYTE>(bytes.begin() + 76, bytes.end()),
              (std::vector<BYTE>{0x58, 0x3E, 0x0F, 0, 0xC1, 0xD3, 0, 0}));
    // Whatever size the caller left in the record, 84 is written; a name of 32 characters keeps 31.
    RadioStationRecord unsized = Station(0, 0, std::u16string(32, u'x'), 87500000);
    unsized.dwSize = 7;
    bytes = Bytes({unsized});
    EXPECT_EQ(bytes[0], 84);
    // Each character takes two bytes, so the 31st starts at byte 72 and is kept, while the 32nd,
    // at byte 74, gives way to the terminator.
    EXPECT_EQ(bytes[12 + 2 * 30], 'x');
    EXPECT_EQ(bytes[12 + 2 * 31], 0);
}

TEST(RadioStationCodec, ReadsWhatADamagedFileStillHolds) {
    const std::vector<RadioStationRecord> three = {
        Station(0, 0, u"One", 87500000), Station(0, 0, u"", 95300000), Station(1, 2, u"Three", 999000, 7)};
    // walked counts the whole 84-byte slots passed over, good or not; positions lists the slots
    // that must yield an entry.
    struct Case {
        const char* what;
        std::vector<BYTE> bytes;
        size_t walked;
        std::vector<size_t> positions;
    };
    std::vector<BYTE> cut = Bytes(three);
    // Leaves 218 bytes: two whole records (168) and 50 bytes of the third.
    cut.resize(84 * 2 + 50);
    std::vector<BYTE> skipped = Bytes(three);
    // Offset 84 is the size field of the second record.
    PutU32(&skipped, 84, 0);
    std::vector<BYTE> wide = Bytes(three);
    // The decoder has to step 84 bytes whatever the size field says. A step of 85 taken from the
    // first record would miss the good one at offset 84.
    PutU32(&wide, 0, 85);
    PutU32(&wide, 168, 168);
    const std::vector<Case> cases = {
        {"a whole file", Bytes(three), 3, {0, 1, 2}},
        {"a trailing part of a record is ignored", cut, 2, {0, 1}},
        {"a record whose size is not 84 is skipped, its position counted", skipped, 3, {0, 2}},
        {"sizes other than 84 skip one record each", wide, 3, {1}},
        {"shorter than one record", std::vector<BYTE>(83, 84), 0, {}},
        {"empty", {}, 0, {}},
    };
    for (const Case& c : cases) {
        std::vector<RadioStationEntry> read;
        EXPECT_EQ(CRadioStationCodec::Decode(c.bytes.data(), c.bytes.size(), &read), c.walked) << c.what;
        // Stops the test on a wrong count, since the loop below uses the same index for both
        // lists.
        ASSERT_EQ(read.size(), c.positions.size()) << c.what;
        for (size_t i = 0; i < read.size(); ++i) {
            EXPECT_EQ(read[i].position, c.positions[i]) << c.what;
            // The position is also the index in the undamaged list: with the second record
            // skipped, the second entry is compared with three[2].
            const RadioStationRecord& want = three[c.positions[i]];
            EXPECT_EQ(read[i].record.dwFreq, want.dwFreq) << c.what;
            EXPECT_EQ(read[i].record.dwBand, want.dwBand) << c.what;
            EXPECT_EQ(read[i].record.dwRegion, want.dwRegion) << c.what;
            EXPECT_EQ(read[i].record.dwPI, want.dwPI) << c.what;
            EXPECT_EQ(Name(read[i].record), Name(want)) << c.what;
        }
    }
}

TEST(RadioStationCodec, ANameIsReadWithinItsThirtyTwoCharacters) {
    std::vector<BYTE> bytes = Bytes({Station(0, 0, u"", 87500000)});
    // Fills all 32 characters through their low bytes; the high bytes are already zero from the
    // empty name.
    for (size_t i = 0; i < 32; ++i)
        bytes[12 + 2 * i] = static_cast<BYTE>('a' + i % 26); // no terminator at all
    std::vector<BYTE> after = Bytes({Station(0, 0, u"PS", 87500000)});
    after[12 + 2 * 5] = 'z'; // a character after the terminator
    std::vector<RadioStationEntry> read;
    CRadioStationCodec::Decode(bytes.data(), bytes.size(), &read);
    // Decode adds to the vector, so both results stand side by side: the unterminated name first,
    // cut to 31 characters, then "PS" with the stray character behind it cleared.
    CRadioStationCodec::Decode(after.data(), after.size(), &read);
    ASSERT_EQ(read.size(), 2u);
    EXPECT_EQ(Name(read[0].record).size(), 31u);
    EXPECT_EQ(read[0].record.szName[31], 0);
    EXPECT_EQ(Name(read[1].record), u"PS");
    EXPECT_EQ(read[1].record.szName[5], 0);
}

// Gives the same file two names: the shell path handed to the class and the host path used to look
// at the disk.
class RadioStationFileTest : public ShellTestRoot {
protected:
    std::filesystem::path FileOf(const std::string& name) {
        return m_root / "ResidentFlash" / "Radio" / name;
    }
    // A file that cannot be opened also gives an empty vector, so an empty result alone does not
    // prove that the file exists.
    std::vector<BYTE> Contents(const std::string& name) {
        std::ifstream in(FileOf(name), std::ios::binary);
        return std::vector<BYTE>(std::istreambuf_iterator<char>(in), {});
    }
    static constexpr const WCHAR* kFav = u"\\ResidentFlash\\Radio\\RadioFav.dat";
};

TEST_F(RadioStationFileTest, AWriteMakesTheFolderAndReadsBack) {
    WCHAR path[MAX_PATH];
    CRadioStationFile::Path(u"RadioFav.dat", path, MAX_PATH);
    EXPECT_EQ(std::u16string(path), kFav);
    const std::vector<RadioStationRecord> two = {Station(0, 0, u"Coast", 95300000),
                                                 Station(1, 0, u"", 999000)};
    ASSERT_TRUE(CRadioStationFile::Write(kFav, two));
    EXPECT_EQ(Contents("RadioFav.dat"), Bytes(two));
    // The save goes through a file with .new added to its name, which must be gone once the save
    // has succeeded.
    EXPECT_FALSE(std::filesystem::exists(FileOf("RadioFav.dat.new")));
    std::vector<RadioStationEntry> read;
    size_t walked = 0;
    ASSERT_TRUE(CRadioStationFile::Read(kFav, &read, &walked));
    EXPECT_EQ(walked, 2u);
    ASSERT_EQ(read.size(), 2u);
    EXPECT_EQ(Name(read[0].record), u"Coast");
    // An empty list writes an empty file, which reads as a file with nothing in it.
    ASSERT_TRUE(CRadioStationFile::Write(kFav, {}));
    // Cleared so that the check for an empty list cannot be upset by the entries of the first
    // read.
    read.clear();
    EXPECT_TRUE(CRadioStationFile::Read(kFav, &read, &walked));
    EXPECT_EQ(walked, 0u);
    EXPECT_TRUE(read.empty());
}

TEST_F(RadioStationFileTest, AMissingFileOrAFolderInItsPlaceReadsAsMissing) {
    std::vector<RadioStationEntry> read;
    EXPECT_FALSE(CRadioStationFile::Read(kFav, &read));
    // Makes a folder that bears the data file's own name.
    std::filesystem::create_directories(FileOf("RadioFav.dat"));
    EXPECT_FALSE(CRadioStationFile::Read(kFav, &read));
    EXPECT_TRUE(read.empty());
}

TEST_F(RadioStationFileTest, ASaveThatCannotFinishLeavesTheOldFile) {
    const std::vector<RadioStationRecord> old = {Station(0, 0, u"Old", 90000000)};
    ASSERT_TRUE(CRadioStationFile::Write(kFav, old));
    // The new file cannot be made beside the old one.
    std::filesystem::create_directories(FileOf("RadioFav.dat.new") / "x");
    EXPECT_FALSE(CRadioStationFile::Write(kFav, {Station(0, 0, u"New", 91000000)}));
    EXPECT_EQ(Contents("RadioFav.dat"), Bytes(old));
    // Clears the first obstacle, so that the next save gets as far as replacing the old file.
    std::filesystem::remove_all(FileOf("RadioFav.dat.new"));
    // Nor can it take the old one's place (a folder holding a file stands there).
    std::filesystem::remove(FileOf("RadioFav.dat"));
    std::filesystem::create_directories(FileOf("RadioFav.dat") / "x");
    EXPECT_FALSE(CRadioStationFile::Write(kFav, {Station(0, 0, u"New", 91000000)}));
    // A save that fails at the replacing step must also take away the new file it had already
    // written.
    EXPECT_FALSE(std::filesystem::exists(FileOf("RadioFav.dat.new")));
}
