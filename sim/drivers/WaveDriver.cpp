/*
 * Records the navigation volumes sent to the wave driver and publishes them in shared memory.
 * IoControl accepts one message under one control code, appends its volume to a list under the
 * lock, and publishes it as the current state along with a timed log line. The static methods at
 * the end read the publication or clear its log by name, without a driver object.
 */
#include "sim/drivers/WaveDriver.h"

#include <cstring>

#include "velmora/Clock.h"

namespace velmora::sim {

namespace {

constexpr WCHAR kSharedName[] = u"VELMORA_WAV1_STATE";

std::string Describe(const WaveDriver::NaviVolume& v) {
    return "volume " + std::to_string(v.volume) + " navi " + std::to_string(v.naviSpeech);
}

} // namespace

WaveDriver::WaveDriver() : m_publication(kSharedName, 1024, kLogMax) {}

DWORD WaveDriver::Open(DWORD, DWORD) {
    std::lock_guard<std::mutex> g(m_lock);
    // An open refreshes the state without adding a log line; before the first volume the state is
    // "volume none".
    m_publication.Publish(m_volumes.empty() ? "volume none\n" : Describe(m_volumes.back()) + "\n");
    return static_cast<DWORD>(++m_opens);
}

BOOL WaveDriver::Close(DWORD) {
    return TRUE;
}

BOOL WaveDriver::IoControl(DWORD, DWORD code, void* in, DWORD inSize, void*, DWORD, DWORD* returned) {
    if (returned)
        *returned = 0;
    DWORD record[5] = {};
    if (code != kMessageControl || !in || inSize != sizeof record) {
        SetLastError(code != kMessageControl ? ERROR_NOT_SUPPORTED : ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    std::memcpy(record, in, sizeof record);
    // Element 1 of the five selects the message, and elements 3 and 4 carry its values: 30 and 1
    // are published as "volume 30 navi 1".
    if (record[1] != kNaviSpeechVolume) {
        SetLastError(ERROR_NOT_SUPPORTED);
        return FALSE;
    }
    std::lock_guard<std::mutex> g(m_lock);
    m_volumes.push_back({record[3], record[4]});
    const std::string line = Describe(m_volumes.back());
    m_publication.Publish(line + "\n", {std::to_string(Clock::NowMs()) + " " + line});
    return TRUE;
}

std::vector<WaveDriver::NaviVolume> WaveDriver::Volumes() const {
    std::lock_guard<std::mutex> g(m_lock);
    return m_volumes;
}

bool WaveDriver::ReadShared(SharedPublication::Contents* contents, std::string* error) {
    return SharedPublication::Read(kSharedName, "wave driver", contents, error);
}

bool WaveDriver::ClearSharedLog(std::string* error) {
    return SharedPublication::ClearLog(kSharedName, "wave driver", error);
}

} // namespace velmora::sim
