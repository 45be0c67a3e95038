// One open terminal device: termios settings, queues, modem lines and line-error counters.
// Holds the fd for the port's whole life, so no thread can poll a number that was reused, and the
// device for itself: a second open, from any process, is refused as on the unit.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <sys/types.h>

#include "SerialMarkDecoder.h"
#include "wincomm.h"

namespace velmora {

class SerialLine {
public:
    struct Counters {
        uint32_t frame = 0, overrun = 0, parity = 0, brk = 0, bufferOverrun = 0;
    };

    // Opens the tty in raw mode with an empty input queue; null with *error on failure
    // (ERROR_ACCESS_DENIED when it is open already).
    static std::unique_ptr<SerialLine> Open(const std::string& path, DWORD* error);
    ~SerialLine();
    SerialLine(const SerialLine&) = delete;
    SerialLine& operator=(const SerialLine&) = delete;

    int Fd() const { return m_fd; }

    // Applies a valid DCB; ERROR_SUCCESS or the error to report.
    DWORD Apply(const DCB& dcb);
    // The settings in force, in DCB terms, for the fields a tty has.
    void Describe(DCB* dcb) const;

    DWORD InQueue() const;
    DWORD OutQueue() const;
    bool Flush(bool input, bool output);

    // Ptys have no modem lines: their status reads 0 and the line functions do nothing.
    bool HasModemLines() const { return m_hasModemLines; }
    DWORD ModemStatus() const;
    // EscapeCommFunction; false with ERROR_INVALID_PARAMETER for an unknown function.
    bool Escape(DWORD function);
    // Only real UARTs count errors; false elsewhere.
    bool ReadCounters(Counters* counters) const;

    // Reads up to max bytes from the tty and appends the data among them to *out (an errored byte as
    // the DCB says). The bytes read: > 0, 0 when none came, -1 on error (errno kept).
    ssize_t ReadInto(std::string* out, size_t max);
    // > 0 bytes moved, 0 when nothing could move now, -1 on error (errno kept).
    ssize_t WriteSome(const void* buffer, size_t size);

private:
    explicit SerialLine(int fd);
    bool SetModemBits(int bits, bool on);

    int m_fd;
    bool m_hasModemLines = false;
    SerialMarkDecoder m_marks;
};

} // namespace velmora
