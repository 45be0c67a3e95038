// What a pty does not keep (parity generation) is checked on the settings themselves.
#include <gtest/gtest.h>

#include <string>

#include "SerialTermios.h"

using velmora::SerialTermios;

// Each row goes from a DCB through FromDcb to termios flags and back through ToDcb. MARKPARITY and
// SPACEPARITY both need CMSPAR and differ in PARODD alone.
TEST(SerialTermios, ParityAndItsCheckingMapBothWays) {
    struct Case {
        BYTE parity;
        DWORD check;
        tcflag_t cflag; // of PARENB | PARODD | CMSPAR
        tcflag_t iflag; // of INPCK | PARMRK | IGNPAR | ISTRIP
    } cases[] = {
        {NOPARITY, 0, 0, 0},
        {NOPARITY, 1, 0, 0},
        {EVENPARITY, 0, PARENB, 0},
        {EVENPARITY, 1, PARENB, INPCK | PARMRK},
        {ODDPARITY, 1, PARENB | PARODD, INPCK | PARMRK},
        {MARKPARITY, 1, PARENB | PARODD | CMSPAR, INPCK | PARMRK},
        {SPACEPARITY, 0, PARENB | CMSPAR, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.parity) + " check " + std::to_string(c.check));
        DCB dcb{};
        dcb.BaudRate = CBR_115200;
        dcb.ByteSize = 8;
        dcb.StopBits = ONESTOPBIT;
        dcb.Parity = c.parity;
        dcb.fParity = c.check;
        termios2 t{};
        // Starting with these flags set means a row that expects 0 passes only if FromDcb clears
        // them. IGNPAR and ISTRIP stand in no expected value: left on, one would drop bytes with a
        // parity error and the other would strip the eighth bit.
        t.c_iflag = IGNPAR | ISTRIP | INPCK | PARMRK; // what another program may have left
        t.c_cflag = PARENB | PARODD | CMSPAR;
        SerialTermios::FromDcb(dcb, &t);
        EXPECT_EQ(t.c_cflag & (PARENB | PARODD | CMSPAR), c.cflag);
        EXPECT_EQ(t.c_iflag & (INPCK | PARMRK | IGNPAR | ISTRIP), c.iflag);
        EXPECT_EQ(t.c_cflag & CSIZE, static_cast<tcflag_t>(CS8));
        DCB back{};
        SerialTermios::ToDcb(t, &back);
        EXPECT_EQ(back.Parity, c.parity);
        // Compared with ChecksParity, not c.check: the second row asks for checking without
        // parity, which leaves INPCK and PARMRK clear.
        EXPECT_EQ(back.fParity, SerialTermios::ChecksParity(dcb) ? 1u : 0u);
    }
}
