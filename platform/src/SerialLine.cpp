/*
 * Wraps a tty's file descriptor and translates between the serial API's terms and Linux ioctls.
 * Open claims the device, makes it raw and finds out whether it has modem lines; Apply then sets
 * the line and tells m_marks how the tty will flag bad bytes. ReadInto passes what it reads
 * through m_marks, whose state carries over from one read to the next. The descriptor is
 * non-blocking, so waiting is left to the caller.
 */
#include "SerialLine.h"

#include <cerrno>
#include <fcntl.h>
#include <linux/serial.h>
#include <sys/file.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <algorithm>

#include "SerialTermios.h"

namespace velmora {
namespace {

DWORD OpenError(int err) {
    switch (err) {
    case EACCES:
    case EPERM:
    case EBUSY: // held exclusively by another open (TIOCEXCL)
        return ERROR_ACCESS_DENIED;
    case ENOENT:
    case ENOTDIR:
    case ENXIO:
    case ENODEV:
        return ERROR_FILE_NOT_FOUND;
    default:
        return ERROR_NOT_READY;
    }
}

// What a tty without the function answers, such as a pty; callers count it as success.
bool Ignorable(int err) {
    return err == ENOTTY || err == EINVAL;
}

} // namespace

SerialLine::SerialLine(int fd) : m_fd(fd) {}

SerialLine::~SerialLine() {
    ioctl(m_fd, TIOCNXCL); // the exclusive mark outlives us while another holds the tty (a pty's far end)
    close(m_fd);
}

std::unique_ptr<SerialLine> SerialLine::Open(const std::string& path, DWORD* error) {
    // O_NOCTTY keeps the port from becoming the process's controlling terminal. O_NONBLOCK keeps
    // open from waiting for a carrier and makes idle reads and writes fail with EAGAIN, which
    // ReadInto and WriteSome turn into 0.
    int fd = open(path.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        *error = OpenError(errno);
        return nullptr;
    }
    // TIOCEXCL turns away later opens, but not root's; the lock turns away every open of ours.
    if (flock(fd, LOCK_EX | LOCK_NB) != 0) {
        *error = errno == EWOULDBLOCK ? ERROR_ACCESS_DENIED : ERROR_NOT_READY;
        close(fd);
        return nullptr;
    }
    // From here on the object owns fd, so the early returns below close it; the failure above had
    // to do so itself.
    std::unique_ptr<SerialLine> line(new SerialLine(fd));
    termios2 t{};
    if (ioctl(fd, TCGETS2, &t) != 0) {
        *error = ERROR_NOT_SUPPORTED; // not a terminal
        return nullptr;
    }
    SerialTermios::MakeRaw(&t);
    if (ioctl(fd, TCSETS2, &t) != 0) {
        *error = ERROR_NOT_READY;
        return nullptr;
    }
    ioctl(fd, TIOCEXCL);
    // A port starts with nothing received, as the UART's buffer does after power-up.
    ioctl(fd, TCFLSH, TCIFLUSH);
    int status = 0;
    // A tty that refuses the query is treated as having no modem lines.
    line->m_hasModemLines = ioctl(fd, TIOCMGET, &status) == 0;
    return line;
}

DWORD SerialLine::Apply(const DCB& dcb) {
    termios2 t{};
    // Starts from the settings in force, so whatever FromDcb does not touch keeps its value.
    if (ioctl(m_fd, TCGETS2, &t) != 0)
        return ERROR_NOT_READY;
    SerialTermios::FromDcb(dcb, &t);
    if (ioctl(m_fd, TCSETS2, &t) != 0)
        return ERROR_INVALID_PARAMETER;
    // Done only after the tty took the settings, so a refused DCB leaves the decoder matching the
    // old ones.
    m_marks.Configure(SerialTermios::ChecksParity(dcb), dcb.fErrorChar, static_cast<uint8_t>(dcb.ErrorChar));
    SetModemBits(TIOCM_DTR, dcb.fDtrControl != DTR_CONTROL_DISABLE);
    // Under hardware handshake the driver drives RTS itself, so it is not set by hand.
    if (dcb.fRtsControl != RTS_CONTROL_HANDSHAKE)
        SetModemBits(TIOCM_RTS, dcb.fRtsControl != RTS_CONTROL_DISABLE);
    return ERROR_SUCCESS;
}

void SerialLine::Describe(DCB* dcb) const {
    termios2 t{};
    if (ioctl(m_fd, TCGETS2, &t) == 0)
        SerialTermios::ToDcb(t, dcb);
}

DWORD SerialLine::InQueue() const {
    int n = 0;
    // Counts raw bytes, marks included: one byte with a parity error can count as three here and
    // give one byte of data.
    return ioctl(m_fd, FIONREAD, &n) == 0 && n > 0 ? static_cast<DWORD>(n) : 0;
}

DWORD SerialLine::OutQueue() const {
    int n = 0;
    return ioctl(m_fd, TIOCOUTQ, &n) == 0 && n > 0 ? static_cast<DWORD>(n) : 0;
}

bool SerialLine::Flush(bool input, bool output) {
    if (!input && !output)
        return true;
    // The flush may throw away the rest of a mark sequence; without the reset the next fresh byte
    // would be taken for its end.
    if (input)
        m_marks.Reset();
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
    // These ioctls set or clear just the given bits, so changing DTR leaves RTS as it is.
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
        // Stops or restarts our own output, as if the far end had sent XOFF or XON; nothing is
        // transmitted.
        return ioctl(m_fd, TCXONC, function == SETXOFF ? TCOOFF : TCOON) == 0 || Ignorable(errno);
    case RESETDEV:
        return true;
    default:
        // No ioctl has failed here, so errno is set by hand for the caller.
        errno = EINVAL;
        return false;
    }
}

bool SerialLine::ReadCounters(Counters* counters) const {
    // The driver's counts are running totals. As unsigned values, the difference of two readings
    // stays right across a wrap: 2 - 0xFFFFFFFF gives 3.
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

ssize_t SerialLine::ReadInto(std::string* out, size_t max) {
    uint8_t raw[4096];
    // At most 4096 bytes per call, even when max is larger; the caller reads again for the rest.
    ssize_t n = read(m_fd, raw, std::min(max, sizeof raw));
    if (n < 0 && (errno == EAGAIN || errno == EINTR))
        return 0;
    // The return value counts raw bytes, not those appended: FF 00 41 returns 3 and adds one byte,
    // and a lone FF returns 1 and adds none.
    if (n > 0)
        m_marks.Decode(raw, static_cast<size_t>(n), out);
    return n;
}

ssize_t SerialLine::WriteSome(const void* buffer, size_t size) {
    // May take only part of the buffer; the caller has to send the remainder.
    ssize_t n = write(m_fd, buffer, size);
    if (n < 0 && (errno == EAGAIN || errno == EINTR))
        return 0;
    return n;
}

} // namespace velmora
