// The btsnoop file of a bring-up, read back with a reader of the test's own.
#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

#include "drivers/HciDump.h"
#include "platform/KernelTestSupport.h"
#include "windows.h"

namespace {

// Absolute platform path, resolved under the temporary root that the fixture's m_root sets up.
constexpr const WCHAR* kPath = u"\\Temp\\hcidump.log";
// btsnoop stamps count microseconds from year 0; taking this off a stamp gives microseconds since
// 1970, the form the date check below compares.
constexpr uint64_t kYear0To1970Micros = 0x00DCDDB30F2F8000ull;

struct Record {
    uint32_t length, included, flags, drops;
    uint64_t micros;
    std::vector<uint8_t> packet;
};

// Reads n bytes from offset at as one big-endian number, the byte order of btsnoop fields. The
// bytes 00 00 03 EB at offset 12 give 0x3EB, or 1003. The index is not checked, so the caller must
// know that at + n lies within the file.
uint64_t Big(const std::vector<uint8_t>& b, size_t at, int n) {
    uint64_t v = 0;
    for (int i = 0; i < n; ++i)
        v = (v << 8) | b[at + i];
    return v;
}

// A file that can't be opened gives an empty vector, so callers check the size before they read
// fields from it.
std::vector<uint8_t> ReadAll() {
    HANDLE f = CreateFile(kPath, GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING,
                          FILE_ATTRIBUTE_NORMAL, nullptr);
    std::vector<uint8_t> bytes;
    if (f == INVALID_HANDLE_VALUE)
        return bytes;
    uint8_t buffer[4096];
    DWORD got = 0;
    // A read that succeeds with zero bytes marks the end of the file, so both conditions are
    // needed to stop.
    while (ReadFile(f, buffer, sizeof(buffer), &got, nullptr) && got)
        bytes.insert(bytes.end(), buffer, buffer + got);
    CloseHandle(f);
    return bytes;
}

std::vector<Record> Records(const std::vector<uint8_t>& file) {
    std::vector<Record> out;
    // Records follow the 16-byte file header. Each has a 24-byte header of its own: four 4-byte
    // fields and an 8-byte stamp. The loop runs only while a whole record header is left.
    for (size_t at = 16; at + 24 <= file.size();) {
        Record r{static_cast<uint32_t>(Big(file, at, 4)),
                 static_cast<uint32_t>(Big(file, at + 4, 4)),
                 static_cast<uint32_t>(Big(file, at + 8, 4)),
                 static_cast<uint32_t>(Big(file, at + 12, 4)),
                 Big(file, at + 16, 8),
                 {}};
        // A packet cut off by the end of the file ends the walk and is not returned, so a torn
        // tail shows up as a missing record.
        if (at + 24 + r.included > file.size())
            break;
        r.packet.assign(file.begin() + static_cast<long>(at + 24),
                        file.begin() + static_cast<long>(at + 24 + r.included));
        out.push_back(r);
        at += 24 + r.included;
    }
    return out;
}

class HciDumpTest : public ::testing::Test {
protected:
    // The root starts without this folder, and an open in a missing folder fails, as the second
    // test shows.
    void SetUp() override { ASSERT_TRUE(CreateDirectory(u"\\Temp", nullptr)); }
    velmora::test::TempRoot m_root;
    CHciDump m_dump;
};

} // namespace

TEST_F(HciDumpTest, HeaderThenRecordsInOrderStampedWithToday) {
    ASSERT_EQ(m_dump.Open(kPath, CHciDump::kTypeBcsp), 0u);
    // A whole BCSP SYNC packet: a 4-byte header, the payload DA DC ED ED and a 2-byte CRC. The
    // fourth header byte is the complement of the sum of the first three: 40 + 41 + 00 = 81,
    // giving 7E.
    const std::vector<uint8_t> sync = {0x40, 0x41, 0x00, 0x7E, 0xDA, 0xDC, 0xED, 0xED, 0xA9, 0x7A};
    // Two bytes are too few for a BCSP packet; the dump must still store them as they came.
    const std::vector<uint8_t> damaged = {0x01, 0x02};
    m_dump.WriteRecord(CHciDump::kSent, sync.data(), sync.size());
    m_dump.WriteRecord(CHciDump::kReceived, damaged.data(), damaged.size());
    m_dump.Close();
    m_dump.WriteRecord(CHciDump::kSent, sync.data(), sync.size()); // after the close: nothing
    std::vector<uint8_t> file = ReadAll();
    ASSERT_GE(file.size(), 16u);
    EXPECT_EQ(std::vector<uint8_t>(file.begin(), file.begin() + 8),
              (std::vector<uint8_t>{'b', 't', 's', 'n', 'o', 'o', 'p', 0}));
    EXPECT_EQ(Big(file, 8, 4), 1u);
    EXPECT_EQ(Big(file, 12, 4), 1003u);
    std::vector<Record> records = Records(file);
    ASSERT_EQ(records.size(), 2u);
    EXPECT_EQ(records[0].packet, sync);
    EXPECT_EQ(records[0].length, sync.size());
    EXPECT_EQ(records[0].flags, 0u);
    EXPECT_EQ(records[1].packet, damaged);
    // Bit 0 of the flags gives the direction: 0 for sent, 1 for received.
    EXPECT_EQ(records[1].flags, 1u);
    EXPECT_EQ(records[1].drops, 0u);
    // Two quick writes may share a stamp, so equal times are accepted.
    EXPECT_LE(records[0].micros, records[1].micros);
    FILETIME now;
    GetSystemTimeAsFileTime(&now);
    // FILETIME counts 100 ns steps from 1601. Dividing by 10 gives microseconds, and 11644473600
    // is the number of seconds from 1601 to 1970.
    uint64_t since1970 = ((static_cast<uint64_t>(now.dwHighDateTime) << 32 | now.dwLowDateTime) / 10) -
                         11644473600ull * 1000000ull;
    uint64_t day = 86400ull * 1000000ull;
    // Whole days are compared, since some time passes between the write and this reading of the
    // clock.
    EXPECT_EQ((records[0].micros - kYear0To1970Micros) / day, since1970 / day);
}

TEST_F(HciDumpTest, AnotherTypeHasItsHeaderAloneAndASecondOpenReplacesTheFile) {
    ASSERT_EQ(m_dump.Open(kPath, CHciDump::kTypeBcsp), 0u);
    const uint8_t byte = 7;
    m_dump.WriteRecord(CHciDump::kSent, &byte, 1);
    m_dump.Close();
    ASSERT_EQ(m_dump.Open(kPath, CHciDump::kTypeHci), 0u);
    m_dump.Close();
    std::vector<uint8_t> file = ReadAll();
    // The bare header length proves two things: the one-byte record of the first open is gone, and
    // the second open added no record.
    ASSERT_EQ(file.size(), 16u);
    EXPECT_EQ(Big(file, 12, 4), 1001u);
    EXPECT_NE(m_dump.Open(u"\\NoFolder\\hcidump.log", CHciDump::kTypeBcsp), 0u);
    EXPECT_FALSE(m_dump.IsOpen());
}

TEST_F(HciDumpTest, ClosingWhileAThreadWritesLeavesWholeRecords) {
    ASSERT_EQ(m_dump.Open(kPath, CHciDump::kTypeBcsp), 0u);
    std::atomic<int> written{0};
    std::thread writer([&] {
        std::vector<uint8_t> packet(100, 0x55);
        for (int i = 0; i < 2000; ++i) {
            m_dump.WriteRecord(CHciDump::kReceived, packet.data(), packet.size());
            ++written;
        }
    });
    // Some records must be in the file before the close, so that the size checks below have
    // something to measure.
    ASSERT_TRUE(velmora::test::Eventually([&] { return written > 10; }));
    // The writer may be inside WriteRecord at this moment and may go on calling it afterwards;
    // those later calls must add nothing.
    m_dump.Close();
    writer.join();
    std::vector<uint8_t> file = ReadAll();
    // One record takes 24 + 100 = 124 bytes, so eleven whole ones make a file of 16 + 1364 = 1380.
    // A record cut by the close would leave a remainder.
    EXPECT_EQ((file.size() - 16) % 124, 0u);
    EXPECT_EQ(Records(file).size(), (file.size() - 16) / 124);
}
