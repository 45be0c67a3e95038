/*
 * Translates between a DCB and termios2 without touching a device. IsValid has to accept a DCB
 * before FromDcb gets it, since FromDcb relies on its baud rate being in the table. FromDcb starts
 * from MakeRaw and adds line settings on top, so raw mode comes first. Some DCB fields share one
 * tty flag, so ToDcb can return a different but equivalent setting.
 */
#include "SerialTermios.h"

namespace velmora {
namespace {

struct Baud {
    DWORD rate;
    tcflag_t code; // the classic Bnnn code, so stty and friends read it; BOTHER where none
};

// The rates a DCB may ask for. BOTHER means that the speed is taken from c_ispeed and c_ospeed
// instead of the code.
const Baud kBauds[] = {{110, B110},         {300, B300},         {600, B600},         {1200, B1200},
                       {2400, B2400},       {4800, B4800},       {9600, B9600},       {14400, BOTHER},
                       {19200, B19200},     {38400, B38400},     {56000, BOTHER},     {57600, B57600},
                       {115200, B115200},   {128000, BOTHER},    {230400, B230400},   {256000, BOTHER},
                       {460800, B460800},   {500000, B500000},   {576000, B576000},   {921600, B921600},
                       {1000000, B1000000}, {1152000, B1152000}, {1500000, B1500000}, {2000000, B2000000},
                       {2500000, B2500000}, {3000000, B3000000}, {3500000, B3500000}, {4000000, B4000000}};

const Baud* FindBaud(DWORD rate) {
    for (const Baud& b : kBauds)
        if (b.rate == rate)
            return &b;
    return nullptr;
}

tcflag_t SizeFlag(BYTE bits) {
    switch (bits) {
    case 5:
        return CS5;
    case 6:
        return CS6;
    case 7:
        return CS7;
    default:
        return CS8;
    }
}

BYTE SizeBits(tcflag_t cflag) {
    switch (cflag & CSIZE) {
    case CS5:
        return 5;
    case CS6:
        return 6;
    case CS7:
        return 7;
    default:
        return 8;
    }
}

} // namespace

bool SerialTermios::IsSupportedBaud(DWORD baud) {
    return FindBaud(baud) != nullptr;
}

// fParity alone is not enough: without a parity bit there is nothing to check. SetState's DCB may
// therefore send parity (Parity set) while ignoring it on input.
bool SerialTermios::ChecksParity(const DCB& dcb) {
    return dcb.fParity && dcb.Parity != NOPARITY;
}

bool SerialTermios::IsValid(const DCB& dcb) {
    if (!IsSupportedBaud(dcb.BaudRate) || dcb.ByteSize < 5 || dcb.ByteSize > 8 || dcb.Parity > SPACEPARITY)
        return false;
    // As a UART has it: 1.5 stop bits only with 5 data bits, 2 only with more.
    if (dcb.StopBits > TWOSTOPBITS || (dcb.StopBits == ONE5STOPBITS && dcb.ByteSize != 5) ||
        (dcb.StopBits == TWOSTOPBITS && dcb.ByteSize == 5))
        return false;
    if (dcb.fDtrControl > DTR_CONTROL_HANDSHAKE)
        return false;
    // With one character for both, a received one could not be told to mean stop or go.
    if ((dcb.fOutX || dcb.fInX) && dcb.XonChar == dcb.XoffChar)
        return false;
    return true;
}

void SerialTermios::MakeRaw(termios2* t) {
    t->c_iflag &=
        ~(IGNBRK | BRKINT | IGNPAR | PARMRK | ISTRIP | INLCR | IGNCR | ICRNL | IXON | IXOFF | IXANY);
    t->c_oflag &= ~OPOST;
    t->c_lflag &= ~(ECHO | ECHONL | ICANON | ISIG | IEXTEN);
    // CSIZE is a field of several bits, so it is cleared before CS8 is put in.
    t->c_cflag &= ~(CSIZE | PARENB);
    // CLOCAL makes the tty ignore the carrier line, and CREAD turns the receiver on.
    t->c_cflag |= CS8 | CLOCAL | CREAD;
    // With VMIN and VTIME both 0 a read returns at once, with 0 when nothing has come. Waiting is
    // left to poll().
    t->c_cc[VMIN] = 0;
    t->c_cc[VTIME] = 0;
}

void SerialTermios::FromDcb(const DCB& dcb, termios2* t) {
    MakeRaw(t);
    t->c_cflag &= ~(CBAUD | CIBAUD | PARODD | CMSPAR | CSTOPB | CRTSCTS);
    t->c_cflag |= FindBaud(dcb.BaudRate)->code | SizeFlag(dcb.ByteSize);
    // Set for classic codes as well, so ToDcb can take the rate from c_ospeed without a lookup.
    // For 14400 the code is BOTHER and these fields carry the rate.
    t->c_ispeed = t->c_ospeed = dcb.BaudRate;
    // The three flags combine: odd is PARENB and PARODD, even PARENB alone, mark all three, space
    // PARENB and CMSPAR.
    if (dcb.Parity != NOPARITY)
        t->c_cflag |= PARENB;
    if (dcb.Parity == ODDPARITY || dcb.Parity == MARKPARITY)
        t->c_cflag |= PARODD;
    if (dcb.Parity == MARKPARITY || dcb.Parity == SPACEPARITY)
        t->c_cflag |= CMSPAR;
    // One flag stands for 1.5 and 2 stop bits; the data size decides which, and ToDcb tells them
    // apart in the same way.
    if (dcb.StopBits != ONESTOPBIT)
        t->c_cflag |= CSTOPB;
    // CRTSCTS switches both directions together, so asking for either gives both, and ToDcb then
    // shows both.
    if (dcb.fOutxCtsFlow || dcb.fRtsControl == RTS_CONTROL_HANDSHAKE)
        t->c_cflag |= CRTSCTS;
    // Errored bytes marked in the input, so that ErrorChar can replace just them.
    t->c_iflag &= ~(INPCK | PARMRK);
    if (ChecksParity(dcb))
        t->c_iflag |= INPCK | PARMRK;
    if (dcb.fOutX)
        t->c_iflag |= IXON;
    if (dcb.fInX)
        t->c_iflag |= IXOFF;
    t->c_cc[VSTART] = static_cast<cc_t>(dcb.XonChar);
    t->c_cc[VSTOP] = static_cast<cc_t>(dcb.XoffChar);
}

// Fills in the fields that it can derive and leaves the others, such as EvtChar and ErrorChar, as
// the caller had them.
void SerialTermios::ToDcb(const termios2& t, DCB* dcb) {
    dcb->DCBlength = sizeof(DCB);
    dcb->BaudRate = t.c_ospeed;
    dcb->fBinary = TRUE;
    dcb->ByteSize = SizeBits(t.c_cflag);
    if (!(t.c_cflag & PARENB))
        dcb->Parity = NOPARITY;
    else if (t.c_cflag & CMSPAR)
        dcb->Parity = (t.c_cflag & PARODD) ? MARKPARITY : SPACEPARITY;
    else
        dcb->Parity = (t.c_cflag & PARODD) ? ODDPARITY : EVENPARITY;
    if (!(t.c_cflag & CSTOPB))
        dcb->StopBits = ONESTOPBIT;
    else
        dcb->StopBits = dcb->ByteSize == 5 ? ONE5STOPBITS : TWOSTOPBITS;
    bool rtscts = (t.c_cflag & CRTSCTS) != 0;
    dcb->fOutxCtsFlow = rtscts;
    dcb->fRtsControl = rtscts ? RTS_CONTROL_HANDSHAKE : RTS_CONTROL_ENABLE;
    dcb->fDtrControl = DTR_CONTROL_ENABLE;
    dcb->fParity = (t.c_iflag & INPCK) != 0;
    dcb->fOutX = (t.c_iflag & IXON) != 0;
    dcb->fInX = (t.c_iflag & IXOFF) != 0;
    dcb->XonChar = static_cast<char>(t.c_cc[VSTART]);
    dcb->XoffChar = static_cast<char>(t.c_cc[VSTOP]);
}

} // namespace velmora
