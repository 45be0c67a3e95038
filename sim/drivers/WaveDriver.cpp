#include "sim/drivers/WaveDriver.h"

#include <cstring>

namespace velmora::sim {

DWORD WaveDriver::Open(DWORD, DWORD) {
    std::lock_guard<std::mutex> g(m_lock);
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
    if (record[1] != kNaviSpeechVolume) {
        SetLastError(ERROR_NOT_SUPPORTED);
        return FALSE;
    }
    std::lock_guard<std::mutex> g(m_lock);
    m_volumes.push_back({record[3], record[4]});
    return TRUE;
}

std::vector<WaveDriver::NaviVolume> WaveDriver::Volumes() const {
    std::lock_guard<std::mutex> g(m_lock);
    return m_volumes;
}

} // namespace velmora::sim
