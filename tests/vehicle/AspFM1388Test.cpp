// The FM1388 driver against the simulated voice processor on the DSP port.
#include <fstream>

#include "CodecFixture.h"
#include "vehicle/AspFM1388.h"

namespace {

class Fm1388Test : public CodecTest {
protected:
    // The qualified call runs the base class Initialize, which readies the port without the
    // firmware download of CAspFM1388. Both chips are reset before it, so a test sees only its own
    // writes.
    void SetUp() override {
        CodecTest::SetUp();
        Chip().Reset();
        Fm().Reset();
        ASSERT_TRUE(m_asp.CAsp::Initialize(0, 0, 61, 0x58, 400000, 20000000));
    }
    velmora::sim::Fm1388Chip& Fm() { return m_port->Fm1388(); }
    // Byte i of the file holds the low eight bits of i. The folder under m_root stands for the
    // device path \ResidentFlash\dsp that the driver opens.
    void WriteFirmware(const char* name, size_t size) {
        std::filesystem::create_directories(m_root / "ResidentFlash" / "dsp");
        std::ofstream out(m_root / "ResidentFlash" / "dsp" / name, std::ios::binary);
        for (size_t i = 0; i < size; ++i)
            out.put(static_cast<char>(i));
    }

    CAspFM1388 m_asp;
};

} // namespace

// Mended: a value above 16 bits was cut to its low half and reported written.
TEST_F(Fm1388Test, MemoryWriteKeepsBothHalvesAndRefusesWideValues) {
    // One write fills both 16-bit halves of the 32-bit word, so the 1 appears at 0x5FFDF720 and
    // again at 0x5FFDF722.
    EXPECT_TRUE(m_asp.MemWrite(0x5FFDF720, 1));
    EXPECT_EQ(Fm().Cell(0x5FFDF720), 1);
    EXPECT_EQ(Fm().Cell(0x5FFDF722), 1);
    EXPECT_TRUE(m_asp.MemWrite(0x5FFDF72A, 3)); // word + 2 takes the upper half
    EXPECT_EQ(Fm().Cell(0x5FFDF72A), 3);
    // 0x12345 is above 0xFFFF, so the call must fail and leave the cell at the 0 it has had since
    // the reset, not at 0x2345.
    EXPECT_FALSE(m_asp.MemWrite(0x5FFDF730, 0x12345));
    EXPECT_EQ(Fm().Cell(0x5FFDF730), 0);
    EXPECT_TRUE(
        Logged("ERR:[CAspFM1388::MemWrite]: 0x5FFDF730 = 0x12345 does not fit 16 bits, not written\r\n"));
    // The table holds address and value pairs, and the count passed with it is in DWORDs, so 6
    // means three pairs. The first value, 0x10000, is the smallest that no longer fits 16 bits.
    const DWORD table[] = {0x5FFDF740, 0x10000, 0x5FFDF744, 7, 0x63, 0xFDE6};
    EXPECT_FALSE(m_asp.Asp_WriteI2cDataBuff(table, 6));
    EXPECT_EQ(Fm().Cell(0x5FFDF744), 7); // the rest is written
    DWORD value = 0;
    EXPECT_TRUE(m_asp.MemRead(0x5FFDF744, &value));
    // The 7 was stored in both halves, so a 32-bit read returns 0x00070007.
    EXPECT_EQ(value, 0x00070007u);
}

TEST_F(Fm1388Test, BurstsGoInReversedGroupsOf256ByteChunks) {
    // Thirteen data bytes and three zeros make two groups of eight, and each group is sent back to
    // front. The second group, 9 to 13 and 0, 0, 0, therefore arrives as 0, 0, 0, 13 down to 9.
    std::vector<BYTE> data(16, 0);
    for (int i = 0; i < 13; ++i)
        data[i] = static_cast<BYTE>(i + 1);
    EXPECT_TRUE(m_asp.BurstWrite(0x50000000, data.data(), 16));
    ASSERT_EQ(Fm().Bursts().size(), 1u);
    EXPECT_EQ(Fm().Bursts()[0], (std::pair<uint32_t, size_t>{0x50000000, 16}));
    EXPECT_EQ(Fm().BurstData(0), (std::vector<uint8_t>{8, 7, 6, 5, 4, 3, 2, 1, 0, 0, 0, 13, 12, 11, 10, 9}));
    // 600 bytes split into 256 + 256 + 88, and the address moves on by 0x100 for each full chunk.
    // Together with the burst above that makes four.
    std::vector<BYTE> big(600, 0xAB);
    EXPECT_TRUE(m_asp.BurstWrite(0x60000000, big.data(), 600));
    auto bursts = Fm().Bursts();
    ASSERT_EQ(bursts.size(), 4u);
    EXPECT_EQ(bursts[1], (std::pair<uint32_t, size_t>{0x60000000, 256}));
    EXPECT_EQ(bursts[2], (std::pair<uint32_t, size_t>{0x60000100, 256}));
    EXPECT_EQ(bursts[3], (std::pair<uint32_t, size_t>{0x60000200, 88}));
}

TEST_F(Fm1388Test, StartsWithItsFirmwareAndAMissingFileFailsOnlyItself) {
    WriteFirmware("FM1388_50000000.dat", 13);
    WriteFirmware("FM1388_5FFC0000.dat", 600);
    WriteFirmware("FM1388_5FFE0000.dat", 8);
    WriteFirmware("FM1388_60000000.dat", 9);
    // The GPIO driver is shared, so its record is cleared to make the eight controls counted below
    // belong to this start alone.
    auto& gpio = *velmora::sim::RegisterDeviceDrivers().gpio;
    gpio.Clear();
    CAspFM1388 asp;
    BOOL ok = FALSE;
    Run([&] { ok = asp.Initialize(0, 0, 61, 0x58, 400000, 20000000); });
    EXPECT_TRUE(ok) << Log();
    EXPECT_EQ(asp.GetWorkMode(), 5);
    EXPECT_TRUE(Logged("[CAspFM1388::Initialize] ASP_DownloadFW succeed, retry_cnt=0\r\n"));
    EXPECT_EQ(gpio.Controls().size(), 8u);
    // The pin in the last control, 61, is the third argument given to Initialize.
    EXPECT_EQ(gpio.Controls().back(), (velmora::sim::GpioDriver::PinControl{0x80032008, 61}));
    // The start may already have logged a mode change, so the search begins at the present end of
    // the log.
    size_t mark = Log().size();
    EXPECT_TRUE(asp.ChangeWorkMode(5)); // the current mode writes nothing
    EXPECT_EQ(Log().find("##Asp::ChangeWorkMode", mark), std::string::npos);
    EXPECT_TRUE(asp.ChangeWorkMode(2));
    EXPECT_TRUE(Logged("##Asp::ChangeWorkMode = 2, current mode=5\r\n"));
    std::filesystem::remove(m_root / "ResidentFlash" / "dsp" / "FM1388_5FFE0000.dat");
    // The reset drops the bursts of the full start. The single one counted below then belongs to
    // the 9-byte file, and the missing file has sent nothing.
    Fm().Reset();
    size_t bursts = 0;
    EXPECT_FALSE(asp.ASP_DownloadFW(0x5FFE0000, u"\\ResidentFlash\\dsp\\FM1388_5FFE0000.dat"));
    EXPECT_TRUE(asp.ASP_DownloadFW(0x60000000, u"\\ResidentFlash\\dsp\\FM1388_60000000.dat"));
    bursts = Fm().Bursts().size();
    EXPECT_EQ(bursts, 1u);
    EXPECT_EQ(Fm().Bursts()[0].second, 16u); // 9 bytes raised to 16
    EXPECT_TRUE(Logged("ERROR: data file not found,\\ResidentFlash\\dsp\\FM1388_5FFE0000.dat\n"));
}
