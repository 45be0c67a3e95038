// A DCB's line settings as termios2 and back. termios2 (asm/termbits.h) rather than <termios.h>,
// so that any baud rate goes through one ioctl. Apart from the tty, so that what a pty cannot carry
// (it keeps no parity generation) is tested here.
#pragma once

#include <asm/termbits.h>

#include "wincomm.h"

namespace velmora {

class SerialTermios {
public:
    static bool IsSupportedBaud(DWORD baud);
    static bool IsValid(const DCB& dcb);
    // Received bytes are checked for parity, and errored ones marked (for ErrorChar).
    static bool ChecksParity(const DCB& dcb);
    // No echo, line editing or translation; 8 bits; the receiver on; reads return what is there.
    static void MakeRaw(termios2* t);
    // Raw, with the line settings of a valid DCB.
    static void FromDcb(const DCB& dcb, termios2* t);
    // The DCB fields a tty has.
    static void ToDcb(const termios2& t, DCB* dcb);
};

} // namespace velmora
