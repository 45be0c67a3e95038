// termios2 (asm/termbits.h) rather than <termios.h>, so any baud rate goes through one ioctl.
#include "SerialLine.h"

#include <asm/termbits.h>
#include <cerrno>
#include <fcntl.h>
#include <linux/serial.h>
#include <sys/ioctl.h>
#include <unistd.h>

namespace velmora {
namespace {

struct Baud {
    DWORD rate;
    tcflag_t code; // the classic Bnnn code, so stty and friends read it; BOTHER where none
};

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

DWORD OpenError(int err) {
    switch (err) {
    case EACCES:
    case EPERM:
        return ERROR_ACCESS_DENIED;
    case EBUSY:
        return ERROR_SHARING_VIOLATION;
    case ENOENT:
    case ENOTDIR:
    case ENXIO:
    case ENODEV:
        return ERROR_FILE_NOT_FOUND;
    default:
        return ERROR_NOT_READY;
    }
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

void MakeRaw(termios2* t) {
    t->c_iflag &= ~(IGNBRK | BRKINT | PARMRK | ISTRIP | INLCR | IGNCR | ICRNL | IXON | IXOFF | IXANY);
    t->c_oflag &= ~OPOST;
    t->c_lflag &= ~(ECHO | ECHONL | ICANON | ISIG | IEXTEN);
    t->c_cflag &= ~(CSIZE | PARENB);
    t->c_cflag |= CS8 | CLOCAL | CREAD;
    t->c_cc[VMIN] = 0;
    t->c_cc[VTIME] = 0;
}

bool Ignorable(int err) {
    return err == ENOTTY || err == EINVAL;
}

} // namespace

SerialLine::SerialLine(int fd) : m_fd(fd) {}

SerialLine::~SerialLine() {
    close(m_fd);
}

std::unique_ptr<SerialLine> SerialLine::Open(const std::string& path, DWORD* error) {
    int fd = open(path.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        *error = OpenError(errno);
        return nullptr;
    }
    std::unique_ptr<SerialLine> line(new SerialLine(fd));
    termios2 t{};
    if (ioctl(fd, TCGETS2, &t) != 0) {
        *error = ERROR_NOT_SUPPORTED; // not a terminal
        return nullptr;
    }
    MakeRaw(&t);
    if (ioctl(fd, TCSETS2, &t) != 0) {
        *error = ERROR_NOT_READY;
        return nullptr;
    }
    // A port starts with nothing received, as the UART's buffer does after power-up.
    ioctl(fd, TCFLSH, TCIFLUSH);
    int status = 0;
    line->m_hasModemLines = ioctl(fd, TIOCMGET, &status) == 0;
    return line;
}

bool SerialLine::IsSupportedBaud(DWORD baud) {
    return FindBaud(baud) != nullptr;
}

bool SerialLine::IsValid(const DCB& dcb) {
    if (!IsSupportedBaud(dcb.BaudRate) || dcb.ByteSize < 5 || dcb.ByteSize > 8 || dcb.Parity > SPACEPARITY)
        return false;
    // As a UART has it: 1.5 stop bits only with 5 data bits, 2 only with more.
    if (dcb.StopBits > TWOSTOPBITS || (dcb.StopBits == ONE5STOPBITS && dcb.ByteSize != 5) ||
        (dcb.StopBits == TWOSTOPBITS && dcb.ByteSize == 5))
        return false;
    if (dcb.fDtrControl > DTR_CONTROL_HANDSHAKE)
        return false;
    if ((dcb.fOutX || dcb.fInX) && dcb.XonChar == dcb.XoffChar)
        return false;
    return true;
}

DWORD SerialLine::Apply(const DCB& dcb) {
    termios2 t{};
    if (ioctl(m_fd, TCGETS2, &t) != 0)
        return ERROR_NOT_READY;
    MakeRaw(&t);
    t.c_cflag &= ~(CBAUD | CIBAUD | PARODD | CMSPAR | CSTOPB | CRTSCTS);
    t.c_cflag |= FindBaud(dcb.BaudRate)->code | SizeFlag(dcb.ByteSize);
    t.c_ispeed = t.c_ospeed = dcb.BaudRate;
    if (dcb.Parity != NOPARITY)
        t.c_cflag |= PARENB;
    if (dcb.Parity == ODDPARITY || dcb.Parity == MARKPARITY)
        t.c_cflag |= PARODD;
    if (dcb.Parity == MARKPARITY || dcb.Parity == SPACEPARITY)
        t.c_cflag |= CMSPAR;
    if (dcb.StopBits != ONESTOPBIT)
        t.c_cflag |= CSTOPB;
    if (dcb.fOutxCtsFlow || dcb.fRtsControl == RTS_CONTROL_HANDSHAKE)
        t.c_cflag |= CRTSCTS;
    t.c_iflag &= ~INPCK;
    if (dcb.fParity && dcb.Parity != NOPARITY)
        t.c_iflag |= INPCK;
    if (dcb.fOutX)
        t.c_iflag |= IXON;
    if (dcb.fInX)
        t.c_iflag |= IXOFF;
    t.c_cc[VSTART] = static_cast<cc_t>(dcb.XonChar);
    t.c_cc[VSTOP] = static_cast<cc_t>(dcb.XoffChar);
    if (ioctl(m_fd, TCSETS2, &t) != 0)
        return ERROR_INVALID_PARAMETER;
    SetModemBits(TIOCM_DTR, dcb.fDtrControl != DTR_CONTROL_DISABLE);
    if (dcb.fRtsControl != RTS_CONTROL_HANDSHAKE)
        SetModemBits(TIOCM_RTS, dcb.fRtsControl != RTS_CONTROL_DISABLE);
    return ERROR_SUCCESS;
}

void SerialLine::Describe(DCB* dcb) const {
    termios2 t{};
    if (ioctl(m_fd, TCGETS2, &t) != 0)
        return;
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

DWORD SerialLine::InQueue() const {
    int n = 0;
    return ioctl(m_fd, FIONREAD, &n) == 0 && n > 0 ? static_cast<DWORD>(n) : 0;
}

DWORD SerialLine::OutQueue() const {
    int n = 0;
    return ioctl(m_fd, TIOCOUTQ, &n) == 0 && n > 0 ? static_cast<DWORD>(n) : 0;
}

bool SerialLine::Flush(bool input, bool output) {
    if (!input && !output)
        return true;
    int which = input && output ? TCIOFLUSH : (input ? TCIFLUSH : TCOFLUSH);
    return ioctl(m_fd, TCFLSH, which) == 0;
}

DWORD SerialLine::ModemStatus() const {
    int bits = 0;
    if (!m_hasModemLines || ioctl(m_fd, TIOCMGET, &bits) != 0)
        return 0;
    DWORD status = 0;
    if (bits & TIOCM_CTS)
        status |= MS_CTS_ON;
    if (bits & TIOCM_DSR)
        status |= MS_DSR_ON;
    if (bits & TIOCM_RNG)
        status |= MS_RING_ON;
    if (bits & TIOCM_CAR)
        status |= MS_RLSD_ON;
    return status;
}

bool SerialLine::SetModemBits(int bits, bool on) {
    if (!m_hasModemLines)
        return true;
    return ioctl(m_fd, on ? TIOCMBIS : TIOCMBIC, &bits) == 0 || Ignorable(errno);
}

bool SerialLine::Escape(DWORD function) {
    switch (function) {
    case SETDTR:
    case CLRDTR:
        return SetModemBits(TIOCM_DTR, function == SETDTR);
    case SETRTS:
    case CLRRTS:
        return SetModemBits(TIOCM_RTS, function == SETRTS);
    case SETBREAK:
    case CLRBREAK:
        return ioctl(m_fd, function == SETBREAK ? TIOCSBRK : TIOCCBRK) == 0 || Ignorable(errno);
    case SETXOFF:
    case SETXON:
        return ioctl(m_fd, TCXONC, function == SETXOFF ? TCOOFF : TCOON) == 0 || Ignorable(errno);
    case RESETDEV:
        return true;
    default:
        errno = EINVAL;
        return false;
    }
}

bool SerialLine::ReadCounters(Counters* counters) const {
    serial_icounter_struct c{};
    if (ioctl(m_fd, TIOCGICOUNT, &c) != 0)
        return false;
    counters->frame = static_cast<uint32_t>(c.frame);
    counters->overrun = static_cast<uint32_t>(c.overrun);
    counters->parity = static_cast<uint32_t>(c.parity);
    counters->brk = static_cast<uint32_t>(c.brk);
    counters->bufferOverrun = static_cast<uint32_t>(c.buf_overrun);
    return true;
}

ssize_t SerialLine::ReadSome(void* buffer, size_t size) {
    ssize_t n = read(m_fd, buffer, size);
    if (n < 0 && (errno == EAGAIN || errno == EINTR))
        return 0;
    return n;
}

ssize_t SerialLine::WriteSome(const void* buffer, size_t size) {
    ssize_t n = write(m_fd, buffer, size);
    if (n < 0 && (errno == EAGAIN || errno == EINTR))
        return 0;
    return n;
}

} // namespace velmora
