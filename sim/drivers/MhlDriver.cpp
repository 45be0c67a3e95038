/*
 * Records the receiver's controls and switches the video source on start and stop; the opened
 * control is just recorded.
 */
#include "sim/drivers/MhlDriver.h"

#include "velmora/VideoInput.h"

namespace velmora::sim {

DWORD MhlDriver::Open(DWORD, DWORD) {
    std::lock_guard<std::mutex> g(m_lock);
    return static_cast<DWORD>(++m_opens);
}

BOOL MhlDriver::Close(DWORD) {
    return TRUE;
}

BOOL MhlDriver::IoControl(DWORD, DWORD code, void*, DWORD, void*, DWORD, DWORD* returned) {
    if (returned)
        *returned = 0;
    // Checked before recording, so unlike the accepted codes an unknown one never enters
    // m_controls.
    if (code != kOpened && code != kStartInput && code != kStopInput) {
        SetLastError(ERROR_NOT_SUPPORTED);
        return FALSE;
    }
    {
        std::lock_guard<std::mutex> g(m_lock);
        m_controls.push_back(code);
    }
    // The lock is already released here, so it is not held during the switch of source.
    if (code == kStartInput)
        SelectVideoSource(VideoSource::Mhl);
    else if (code == kStopInput)
        SelectVideoSource(VideoSource::Camera);
    return TRUE;
}

std::vector<DWORD> MhlDriver::Controls() const {
    std::lock_guard<std::mutex> g(m_lock);
    return m_controls;
}

void MhlDriver::ClearControls() {
    std::lock_guard<std::mutex> g(m_lock);
    m_controls.clear();
}

} // namespace velmora::sim
