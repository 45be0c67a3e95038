/*
 * Runs a thread that reads the port and feeds the bytes to m_reader, while callers of Answer ask
 * that reader for the latest values. m_lock guards the reader between the two sides. The port is
 * held by reference and must outlive the feed.
 */
#include "SerialGpsFeed.h"

#include <chrono>
#include <cstring>

#include "SerialPort.h"
#include "velmora/Clock.h"

namespace velmora {

namespace {

// Also the pause after a failed read, so it bounds how long the loop takes to notice m_stop in
// either case.
constexpr DWORD kReadWaitMs = 100;

} // namespace

SerialGpsFeed::SerialGpsFeed(SerialPort& port) : m_port(port) {
    // A read returns with the first bytes, or after a short wait so that a stop is seen.
    COMMTIMEOUTS timeouts = {MAXDWORD, MAXDWORD, kReadWaitMs, 0, 0};
    m_port.SetTimeouts(timeouts);
    // Started last, when the time-outs are set and every member Run uses is constructed.
    m_thread = std::thread([this] { Run(); });
}

SerialGpsFeed::~SerialGpsFeed() {
    Stop();
}

bool SerialGpsFeed::IsGpsControl(DWORD code) {
    return code == kGetPosition || code == kGetUtc || code == kGetGroundSpeed;
}

void SerialGpsFeed::Stop() {
    m_stop = true;
    // The reader thread cannot join itself. A repeated Stop, as from the destructor, finds nothing
    // left to join.
    if (m_thread.joinable() && m_thread.get_id() != std::this_thread::get_id())
        m_thread.join();
}

void SerialGpsFeed::Run() {
    char buffer[256];
    while (!m_stop) {
        DWORD n = 0;
        // Read without m_lock, so that Answer never waits for a quiet line.
        if (!m_port.Read(buffer, sizeof buffer, &n)) {
            // A hung-up line: look again a little later, as a receiver may come back.
            std::this_thread::sleep_for(std::chrono::milliseconds(kReadWaitMs));
            continue;
        }
        if (n) {
            std::lock_guard<std::mutex> g(m_lock);
            m_reader.Feed(buffer, n, Clock::NowMs());
        }
    }
}

BOOL SerialGpsFeed::Answer(DWORD code, void* out, DWORD outSize, DWORD* returned) {
    *returned = 0;
    std::lock_guard<std::mutex> g(m_lock);
    // Taken under the lock, as is the time passed to Feed, so a sentence already fed is not newer
    // than now on a clock that does not run back.
    uint64_t now = Clock::NowMs();
    bool ok = false;
    DWORD size = 0;
    // A null or too small buffer ends in the last branch, like an unknown code; a larger buffer is
    // fine, and *returned tells how much was filled.
    if (code == kGetPosition && outSize >= sizeof(GpsPositionRecord) && out) {
        GpsPositionRecord record;
        ok = m_reader.Position(now, &record);
        if (ok)
            std::memcpy(out, &record, size = sizeof record);
    } else if (code == kGetUtc && outSize >= sizeof(GpsTimeRecord) && out) {
        GpsTimeRecord record;
        ok = m_reader.Utc(now, &record);
        if (ok)
            std::memcpy(out, &record, size = sizeof record);
    } else if (code == kGetGroundSpeed && outSize >= sizeof(double) && out) {
        double speed = 0;
        ok = m_reader.GroundSpeed(now, &speed);
        if (ok)
            std::memcpy(out, &speed, size = sizeof speed);
    } else {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    if (!ok) {
        SetLastError(ERROR_NOT_READY);
        return FALSE;
    }
    *returned = size;
    return TRUE;
}

} // namespace velmora
