// The AK7738 driver against the simulated DSP port: the start-up download, the device check and
// whole parameter writes from several threads.
#include <thread>

#include "aspdrv.h"
#include "CodecFixture.h"
#include "vehicle/Ak7738BoardData.h"
#include "vehicle/AspAK7738.h"

namespace {

// Only the command byte of each transfer is kept, in the order sent, so a run of commands can be
// compared as one vector.
std::vector<uint8_t> Commands(const std::vector<velmora::sim::DspTransfer>& transfers) {
    std::vector<uint8_t> commands;
    for (const auto& t : transfers)
        commands.push_back(t.command);
    return commands;
}

} // namespace

using AspAK7738Test = CodecTest;

TEST_F(AspAK7738Test, StartUpDownloadsInOrder) {
    CAspAK7738 asp;
    BOOL ok = FALSE;
    // The last argument, 1000000, comes back as the first entry of the SPI configuration checked
    // below.
    Run([&] { ok = asp.Initialize(0, 0, 14, 0, 0, 1000000); });
    ASSERT_TRUE(ok) << Log();
    EXPECT_TRUE(Chip().Errors().empty());
    EXPECT_EQ(m_port->SpiConfig(), (std::vector<DWORD>{1000000, 8, 300, 0, 0, 0, 1, 1, 1, 0}));
    // The count is a fatal check because the lines after it index the first two transfers and step
    // back eight from the end. With 141 registers and seven images it comes to 2 + 4 + 141 + 7 + 1
    // = 155.
    auto transfers = Chip().Transfers();
    // Dummy, id read, four cleared registers, the 141-register image, seven images, 0x85.
    ASSERT_EQ(transfers.size(), 2u + 4 + kAk7738RegisterCount + kAk7738ImageCount + 1);
    EXPECT_EQ(transfers[0].command, 0);
    EXPECT_EQ(transfers[1].command, 0x40);
    // Register 0x85 must be written exactly twice, 0x00 early and 0x1F later. The final register
    // value alone would not show that it was cleared first.
    std::vector<uint16_t> regs0x85;
    for (const auto& t : transfers)
        if (t.command == 0xC0 && t.address == 0x85)
            regs0x85.push_back(t.bytes[0]);
    EXPECT_EQ(regs0x85, (std::vector<uint16_t>{0x00, 0x1F}));
    auto commands = Commands(transfers);
    // The last eight commands are the seven images in their required order and then one register
    // write, the 0xC0 that puts 0x1F into 0x85.
    EXPECT_EQ(std::vector<uint8_t>(commands.end() - 8, commands.end()),
              (std::vector<uint8_t>{0xB8, 0xB4, 0xB9, 0xB5, 0xB3, 0xBA, 0xB6, 0xC0}));
    EXPECT_EQ(Chip().Register(0x66), 0x16);
    EXPECT_EQ(Chip().Register(0x83), 0x3E);
    EXPECT_EQ(Chip().Register(0x85), 0x1F);
    EXPECT_EQ(Chip().Image(0xB8).size(), 30720u);
    EXPECT_EQ(Chip().Image(0xB4).size(), 12288u);
    EXPECT_EQ(Chip().Image(0xB3).size(), 24u);
}

TEST_F(AspAK7738Test, WrongDeviceIdFailsAfterFourChecks) {
    Chip().SetDeviceId(0x37);
    int opens = m_port->Opens();
    CAspAK7738 asp;
    // Starts as TRUE so that the FALSE checked below can only come from Initialize.
    BOOL ok = TRUE;
    Run([&] { ok = asp.Initialize(0, 0, 14, 0, 0, 1000000); });
    EXPECT_FALSE(ok);
    // Each check sends one dummy command first, so four dummies mean four attempts, matching the
    // nRetryCount=4 in the log.
    EXPECT_EQ(Chip().Dummies(), 4);
    EXPECT_TRUE(Logged("MSG:[CAspAK7738::Initialize]: checkDeciceID failed!!! nRetryCount=4\r\n")) << Log();
    EXPECT_TRUE(Logged("MSG:[CAspAK7738::checkDeciceID]: deviceid[0x37]\r\n"));
    // The chip reports -1 for a register that was not written. A start that got past the id check
    // would have left at least the 0x00 of the clearing step here.
    EXPECT_EQ(Chip().Register(0x85), -1);
    // The port stays open: the next start on the same driver goes through.
    Chip().SetDeviceId(0x38);
    Run([&] { ok = asp.Initialize(0, 0, 14, 0, 0, 1000000); });
    EXPECT_TRUE(ok);
    // The count was taken before both starts, so a rise of one shows that the second Initialize
    // used the port opened by the first.
    EXPECT_EQ(m_port->Opens(), opens + 1);
}

TEST_F(AspAK7738Test, FailedTransferStopsTheDownload) {
    CAspAK7738 asp;
    // Just one transfer fails, and the first one sent is the dummy, so the fault hits the first
    // attempt and leaves the next one to succeed.
    m_port->FailTransfers(1);
    BOOL ok = TRUE;
    Run([&] { ok = asp.Initialize(0, 0, 14, 0, 0, 1000000); });
    // The first dummy fails; the second attempt passes.
    EXPECT_TRUE(ok);
    EXPECT_TRUE(Logged("ERR:[CAspAK7738::Initialize]: =>sendSpiDummyCmd FAILED!!!\r\n"));
    EXPECT_TRUE(Logged("@@Failed Asp_WriteSpi error = 0x1d\r\n"));
}

// Mended: a parameter write was three transfers under a per-transfer lock, so another thread's
// transfer could land inside it.
TEST_F(AspAK7738Test, ParameterWritesFromThreeThreadsStayWhole) {
    CAspAK7738 asp;
    Run([&] { asp.Initialize(0, 0, 14, 0, 0, 1000000); });
    // The counter goes into the middle byte, so write i reads back as i << 8 and the last one,
    // 199, as 0xC700. Each thread has its own address, which makes its final value independent of
    // how the threads interleave.
    auto writer = [&](WORD address, BYTE closing) {
        for (int i = 0; i < 200; ++i) {
            const BYTE data[3] = {0, static_cast<BYTE>(i), 0};
            asp.WriteParameter(address, data, closing);
        }
    };
    std::thread a(writer, 304, CAspAK7738::kCmdClose);
    std::thread b(writer, 656, CAspAK7738::kCmdCloseDsp1);
    // The third thread mixes 30-byte blocks in among the 3-byte parameters, so writes of different
    // lengths compete for the port.
    std::thread c([&] {
        for (int i = 0; i < 100; ++i)
            asp.WriteBlock(186, asp.FixedQPeakingBlock(500, 0));
    });
    // All three threads use asp and writer by reference, so they must be joined before the results
    // are read and before those locals go out of scope.
    a.join();
    b.join();
    c.join();
    // The message after << is evaluated only when the check fails, so front() is not called on an
    // empty list.
    EXPECT_TRUE(Chip().Errors().empty()) << Chip().Errors().front();
    EXPECT_EQ(Param(304), 199 << 8);
    EXPECT_EQ(Param(656), 199 << 8);
}

TEST_F(AspAK7738Test, PortRefusesBadRecordsClearly) {
    HANDLE port = CreateFile(u"ASP1:", GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, 0, nullptr);
    ASSERT_NE(port, INVALID_HANDLE_VALUE);
    ASP_SPI_RECORD record = {};
    BYTE data[4] = {};
    record.pData = data;
    // One byte over the limit, while the buffer behind pData holds only 4. The port has to refuse
    // on the length before it copies anything.
    record.dwDataLength = ASP_MAX_TRANSFER + 1;
    EXPECT_FALSE(
        DeviceIoControl(port, IOCTL_ASP_SPI_WRITE, &record, sizeof record, nullptr, 0, nullptr, nullptr));
    // The error code is read straight after the call it belongs to, since a later call may replace
    // it.
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_PARAMETER));
    EXPECT_FALSE(DeviceIoControl(port, IOCTL_ASP_SPI_WRITE, &record, 68, nullptr, 0, nullptr, nullptr));
    EXPECT_FALSE(DeviceIoControl(port, 0x220040, nullptr, 0, nullptr, 0, nullptr, nullptr));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_NOT_SUPPORTED));
    auto errors = m_port->Errors();
    // Each of the three refused calls leaves one entry. The check is fatal because the next line
    // reads the third.
    ASSERT_EQ(errors.size(), 3u);
    EXPECT_EQ(errors[2], "unknown control 0x220040");
    CloseHandle(port);
}

TEST_F(AspAK7738Test, ChipFlagsBrokenWrites) {
    CAspAK7738 asp;
    Run([&] { asp.Initialize(0, 0, 14, 0, 0, 1000000); });
    const BYTE three[3] = {1, 2, 3};
    // Command 0x80 opens a parameter write, and the value counts only once a closing command such
    // as 0xA5 arrives. This one is left open on purpose.
    asp.WriteCommand(0x80, 304, three, 3);
    asp.WriteCommand(0x80, 325, three, 3); // begun inside the first
    // This closes the write to 325, the one begun last, so the identical command after it finds
    // nothing open.
    asp.WriteCommand(0xA5, 0, nullptr, 0);
    asp.WriteCommand(0xA5, 0, nullptr, 0); // stray
    asp.WriteCommand(0x80, 76, three, 2);  // short
    auto errors = Chip().Errors();
    ASSERT_EQ(errors.size(), 3u);
    EXPECT_EQ(errors[0], "write 0x80 to 325 begun inside the write to 304");
    EXPECT_EQ(errors[1], "stray closing 0xA5");
    EXPECT_EQ(errors[2], "wrong length: 0x80 to 76 with 2 bytes");
    // The bytes 1, 2, 3 go in highest first and read back as 0x010203.
    EXPECT_EQ(Param(325), 0x010203);
    // The write to 304 was displaced before any closing command, so its value never took effect.
    EXPECT_EQ(Param(304), -1);
}
