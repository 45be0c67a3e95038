/*
 * Checks reads, writes, timeouts and line settings of a serial port against a pty master held by
 * the test. Bytes go in through SendFromMaster and come out through ReadFromMaster. Settings are
 * read back through the matching getter or, for the terminal's own view, with tcgetattr on the
 * master. Where a call must block while the other side acts, one of the two runs through
 * std::async. The rows of a table share one open port, so each row sets again whatever it depends
 * on.
 */
#include <future>
#include <termios.h>

#include "SerialPtyFixture.h"

namespace {

// Wraps ReadFile for comparing text: out ends up with just the bytes received, without the zero
// filler of the buffer.
DWORD ReadSome(HANDLE port, DWORD count, std::string* out, BOOL* ok) {
    std::string buf(count, '\0');
    DWORD got = 12345;
    *ok = ReadFile(port, buf.data(), count, &got, nullptr);
    out->assign(buf.data(), got);
    return got;
}

} // namespace

TEST_F(SerialPtyTest, WritesReachTheOtherEnd) {
    OpenPort();
    DWORD written = 0;
    // A control code and a byte above 0x7F are among these, so output processing or a 7-bit line
    // would show.
    ASSERT_TRUE(WriteFile(m_port, "\xF8\x51\x01\x52", 4, &written, nullptr));
    EXPECT_EQ(written, 4u);
    EXPECT_EQ(ReadFromMaster(4), "\xF8\x51\x01\x52");
}

TEST_F(SerialPtyTest, ReadTimeoutModesWithBufferedInput) {
    OpenPort();
    struct Case {
        const char* name;
        // The order is interval, read multiplier, read constant, then the two for writing, in
        // milliseconds. A read may take multiplier * count + constant in total: {0, 10, 0} with 3
        // bytes asked gives 30 ms, after which the two buffered bytes are returned.
        COMMTIMEOUTS t;
        std::string buffered;
        DWORD count;
        std::string want;
    } cases[] = {
        {"all zero, the full count is there", {0, 0, 0, 0, 0}, "abcde", 5, "abcde"},
        {"return at once, nothing buffered", {MAXDWORD, 0, 0, 0, 0}, "", 4, ""},
        {"return at once with what is buffered", {MAXDWORD, 0, 0, 0, 0}, "abc", 8, "abc"},
        {"first byte mode times out empty", {MAXDWORD, MAXDWORD, 30, 0, 0}, "", 8, ""},
        {"first byte mode takes what is buffered", {MAXDWORD, MAXDWORD, 30, 0, 0}, "abc", 8, "abc"},
        {"total constant times out with fewer", {0, 0, 30, 0, 0}, "abc", 8, "abc"},
        {"total constant times out empty", {0, 0, 30, 0, 0}, "", 8, ""},
        {"total multiplier times out with fewer", {0, 10, 0, 0, 0}, "ab", 3, "ab"},
        {"interval ends the read after the burst", {20, 0, 0, 0, 0}, "abc", 8, "abc"},
        {"never more than asked", {MAXDWORD, 0, 0, 0, 0}, "abcdefgh", 4, "abcd"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Starts every row with an empty queue, so bytes left by a failed row cannot spoil the
        // next.
        ASSERT_TRUE(PurgeComm(m_port, PURGE_RXCLEAR));
        COMMTIMEOUTS t = c.t;
        ASSERT_TRUE(SetCommTimeouts(m_port, &t));
        if (!c.buffered.empty()) {
            SendFromMaster(c.buffered);
            // The rows that return at once would otherwise read before the bytes are in.
            WaitForInQueue(static_cast<DWORD>(c.buffered.size()));
        }
        std::string got;
        BOOL ok = FALSE;
        ReadSome(m_port, c.count, &got, &ok);
        // Running into a timeout is still a success; the byte count alone tells that less came
        // than was asked for.
        EXPECT_TRUE(ok);
        EXPECT_EQ(got, c.want);
    }
}

TEST_F(SerialPtyTest, BlockingReadWaitsForTheFullCount) {
    OpenPort();
    SetTimeouts(0, 0, 0);
    auto reader = std::async(std::launch::async, [&] {
        std::string got;
        BOOL ok = FALSE;
        ReadSome(m_port, 6, &got, &ok);
        return ok ? got : std::string("failed");
    });
    SendFromMaster("abc");
    // Lets the reader meet the first half alone. Having no limit of any kind, it must not return
    // "abc" but wait until 3 + 3 = 6 bytes are there.
    usleep(20000);
    SendFromMaster("def");
    EXPECT_EQ(reader.get(), "abcdef");
}

TEST_F(SerialPtyTest, FirstByteModeReturnsAsSoonAsBytesCome) {
    OpenPort();
    // Interval and multiplier both at MAXDWORD mean: wait for the first byte, at most for the
    // constant of 60000 ms, then return what there is. So two bytes end a read that asked for 100.
    SetTimeouts(MAXDWORD, MAXDWORD, 60000);
    auto reader = std::async(std::launch::async, [&] {
        std::string got;
        BOOL ok = FALSE;
        ReadSome(m_port, 100, &got, &ok);
        return ok ? got : std::string("failed");
    });
    usleep(20000);
    SendFromMaster("xy");
    EXPECT_EQ(reader.get(), "xy");
}

TEST_F(SerialPtyTest, WriteTimeoutIsSuccessWithFewerBytes) {
    OpenPort();
    // The last value is the write constant: after 30 ms the write stops and reports what the pty
    // has taken so far.
    SetTimeouts(0, 0, 0, 0, 30);
    // Nobody reads the master, so the pty fills long before a megabyte.
    std::string big(1 << 20, 'z');
    DWORD written = 0;
    EXPECT_TRUE(WriteFile(m_port, big.data(), static_cast<DWORD>(big.size()), &written, nullptr));
    EXPECT_GT(written, 0u);
    EXPECT_LT(written, big.size());
}

TEST_F(SerialPtyTest, WriteWithoutTimeoutsWaitsUntilAllIsTaken) {
    OpenPort();
    std::string big(256 * 1024, 'q');
    // Empties the master while the write runs. Without it the pty would fill up and the write,
    // having no timeout, would never return.
    auto drain = std::async(std::launch::async, [&] { return ReadFromMaster(big.size()).size(); });
    DWORD written = 0;
    EXPECT_TRUE(WriteFile(m_port, big.data(), static_cast<DWORD>(big.size()), &written, nullptr));
    EXPECT_EQ(written, big.size());
    EXPECT_EQ(drain.get(), big.size());
}

TEST_F(SerialPtyTest, CommStateRoundTrip) {
    OpenPort();
    DCB dcb{};
    ASSERT_TRUE(GetCommState(m_port, &dcb));
    // These are the settings of a port just opened, before anything is set.
    EXPECT_EQ(dcb.DCBlength, sizeof(DCB));
    EXPECT_EQ(dcb.ByteSize, 8);
    EXPECT_EQ(dcb.Parity, NOPARITY);
    EXPECT_TRUE(dcb.fBinary);
    // 1.5 stop bits are paired with 5 data bits, and 2 stop bits with 6 or 7, because pairs such
    // as 1.5 with 8 are refused.
    struct Case {
        DWORD baud;
        BYTE bits, parity, stop;
        DWORD cts;
    } cases[] = {
        {CBR_115200, 8, NOPARITY, ONESTOPBIT, 0},  {CBR_9600, 7, EVENPARITY, TWOSTOPBITS, 1},
        {CBR_128000, 8, ODDPARITY, ONESTOPBIT, 0}, {CBR_4800, 5, MARKPARITY, ONE5STOPBITS, 0},
        {921600, 6, SPACEPARITY, TWOSTOPBITS, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.baud);
        dcb.BaudRate = c.baud;
        dcb.ByteSize = c.bits;
        dcb.Parity = c.parity;
        dcb.StopBits = c.stop;
        dcb.fOutxCtsFlow = c.cts;
        dcb.fDtrControl = DTR_CONTROL_ENABLE;
        ASSERT_TRUE(SetCommState(m_port, &dcb)) << GetLastError();
        DCB back{};
        ASSERT_TRUE(GetCommState(m_port, &back));
        EXPECT_EQ(back.BaudRate, c.baud);
        EXPECT_EQ(back.ByteSize, c.bits);
        EXPECT_EQ(back.Parity, c.parity);
        EXPECT_EQ(back.StopBits, c.stop);
        EXPECT_EQ(back.fOutxCtsFlow, c.cts);
    }
}

TEST_F(SerialPtyTest, StandardBaudReachesTheTerminal) {
    OpenPort();
    DCB dcb{};
    ASSERT_TRUE(GetCommState(m_port, &dcb));
    dcb.BaudRate = CBR_115200;
    ASSERT_TRUE(SetCommState(m_port, &dcb));
    // The master reports the slave's settings; other tools read the classic speed code.
    termios t{};
    ASSERT_EQ(tcgetattr(m_master, &t), 0);
    EXPECT_EQ(cfgetospeed(&t), static_cast<speed_t>(B115200));
    // Echo would send input back to the master, and line mode would hold bytes until a line end,
    // so both must be off.
    EXPECT_EQ(t.c_lflag & (ECHO | ICANON), 0u);
}

TEST_F(SerialPtyTest, ParityReachesTheTerminalWithErroredBytesMarked) {
    OpenPort();
    struct Case {
        BYTE parity;
        DWORD check;
        tcflag_t cflag; // of PARENB | PARODD | CMSPAR
        tcflag_t iflag; // of INPCK | PARMRK | IGNPAR
    } cases[] = {
        {NOPARITY, 0, 0, 0},
        {NOPARITY, 1, 0, 0},
        {EVENPARITY, 1, PARENB, INPCK | PARMRK},
        {EVENPARITY, 0, PARENB, 0},
        {ODDPARITY, 1, PARENB | PARODD, INPCK | PARMRK},
        {MARKPARITY, 1, PARENB | PARODD | CMSPAR, INPCK | PARMRK},
        {SPACEPARITY, 1, PARENB | CMSPAR, INPCK | PARMRK},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.parity) + " check " + std::to_string(c.check));
        DCB dcb{};
        ASSERT_TRUE(GetCommState(m_port, &dcb));
        dcb.Parity = c.parity;
        dcb.fParity = c.check;
        dcb.fErrorChar = 1;
        // An error character is asked for in every row but shows in no expected flag. IGNPAR stays
        // clear, so errored bytes arrive marked and are not dropped by the terminal.
        dcb.ErrorChar = '?';
        ASSERT_TRUE(SetCommState(m_port, &dcb));
        // The master reports the slave's settings; a pty keeps no parity generation (PARENB).
        termios t{};
        ASSERT_EQ(tcgetattr(m_master, &t), 0);
        // Without PARENB, these two bits tell the kinds apart: odd is PARODD, space is CMSPAR,
        // mark is both. Even and no parity look alike here, as 0.
        EXPECT_EQ(t.c_cflag & (PARODD | CMSPAR), c.cflag & (PARODD | CMSPAR));
        // Marking needs both a parity and fParity: no parity with the check on expects no flags,
        // and neither does even parity with it off.
        EXPECT_EQ(t.c_iflag & (INPCK | PARMRK | IGNPAR), c.iflag);
        // ISTRIP would cut off the eighth bit and so destroy the FF that begins a mark.
        EXPECT_EQ(t.c_iflag & ISTRIP, 0u);
    }
}

TEST_F(SerialPtyTest, ByteFFArrivesOnceWhileErrorsAreMarked) {
    OpenPort();
    DCB dcb{};
    ASSERT_TRUE(GetCommState(m_port, &dcb));
    dcb.Parity = EVENPARITY; // the Bluetooth chip's 8E1
    dcb.fParity = 1;
    ASSERT_TRUE(SetCommState(m_port, &dcb));
    SetTimeouts(0, 0, 0);
    // While errors are marked, the terminal doubles a real FF. The sample has a single FF, a pair,
    // one at the very end and one before a zero, which undoubled would look like the start of an
    // errored byte. Seven bytes go in and the same seven must come out. The length is given
    // because of the zero.
    const std::string sent("\x01\xFF\x00\xFF\xFF\x02\xFF", 7);
    SendFromMaster(sent);
    std::string got;
    BOOL ok = FALSE;
    ReadSome(m_port, static_cast<DWORD>(sent.size()), &got, &ok);
    EXPECT_TRUE(ok);
    EXPECT_EQ(got, sent);
}

TEST_F(SerialPtyTest, UnsupportedSettingsAreRefusedAndKeepTheOld) {
    OpenPort();
    DCB good{};
    ASSERT_TRUE(GetCommState(m_port, &good));
    // A rate set on purpose, so the check after each refusal can tell that the old settings are
    // still in force.
    good.BaudRate = CBR_57600;
    ASSERT_TRUE(SetCommState(m_port, &good));
    struct Case {
        const char* name;
        void (*spoil)(DCB&);
    } cases[] = {
        {"odd baud rate", [](DCB& d) { d.BaudRate = 12345; }},
        {"zero baud rate", [](DCB& d) { d.BaudRate = 0; }},
        {"four data bits", [](DCB& d) { d.ByteSize = 4; }},
        {"nine data bits", [](DCB& d) { d.ByteSize = 9; }},
        {"unknown parity", [](DCB& d) { d.Parity = 5; }},
        {"unknown stop bits", [](DCB& d) { d.StopBits = 3; }},
        {"1.5 stop bits with 8 data bits", [](DCB& d) { d.StopBits = ONE5STOPBITS; }},
        {"2 stop bits with 5 data bits",
         [](DCB& d) {
             // Five data bits are accepted elsewhere with 1.5 stop bits, so it is the pairing with
             // 2 that is refused.
             d.ByteSize = 5;
             d.StopBits = TWOSTOPBITS;
         }},
        {"unknown DTR control", [](DCB& d) { d.fDtrControl = 3; }},
        {"XON equal to XOFF",
         [](DCB& d) {
             d.fOutX = 1;
             d.XonChar = d.XoffChar = 0x11;
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Each row spoils a fresh copy, so nothing wrong carries over from the row before.
        DCB bad = good;
        c.spoil(bad);
        // Every row expects the same code, so one left over from the previous row would hide a
        // missing error.
        SetLastError(0);
        EXPECT_FALSE(SetCommState(m_port, &bad));
        EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_PARAMETER));
        DCB now{};
        ASSERT_TRUE(GetCommState(m_port, &now));
        EXPECT_EQ(now.BaudRate, static_cast<DWORD>(CBR_57600));
        EXPECT_EQ(now.ByteSize, good.ByteSize);
    }
}

TEST_F(SerialPtyTest, TimeoutsRoundTrip) {
    OpenPort();
    // Filled in field order, so the 50 lands in WriteTotalTimeoutConstant.
    COMMTIMEOUTS t{MAXDWORD, 0, 0, 0, 50};
    ASSERT_TRUE(SetCommTimeouts(m_port, &t));
    COMMTIMEOUTS back{};
    ASSERT_TRUE(GetCommTimeouts(m_port, &back));
    EXPECT_EQ(back.ReadIntervalTimeout, MAXDWORD);
    EXPECT_EQ(back.WriteTotalTimeoutConstant, 50u);
}
