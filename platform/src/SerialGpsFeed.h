// A GPS receiver behind a "COMn:" port opened for device queries only: a reader thread takes its
// NMEA lines as they come, and the three GPS controls are answered from the good sentences of the
// last 3 s.
#pragma once

#include <atomic>
#include <mutex>
#include <thread>

#include "NmeaReader.h"
#include "wintypes.h"

namespace velmora {

class SerialPort;

class SerialGpsFeed {
public:
    static constexpr DWORD kGetPosition = 0x1B2034;
    static constexpr DWORD kGetUtc = 0x1B204C;
    static constexpr DWORD kGetGroundSpeed = 0x1B2050;

    explicit SerialGpsFeed(SerialPort& port);
    ~SerialGpsFeed();
    SerialGpsFeed(const SerialGpsFeed&) = delete;
    SerialGpsFeed& operator=(const SerialGpsFeed&) = delete;

    static bool IsGpsControl(DWORD code);
    // FALSE with ERROR_NOT_READY when no such sentence came in the last 3 s (or the speed was empty).
    BOOL Answer(DWORD code, void* out, DWORD outSize, DWORD* returned);
    // Ends the reader; the port has been closed, so its read returns.
    void Stop();

private:
    void Run();

    SerialPort& m_port;
    std::mutex m_lock;
    NmeaReader m_reader;
    std::atomic<bool> m_stop{false};
    std::thread m_thread;
};

} // namespace velmora
