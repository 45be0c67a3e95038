#include "sim/drivers/GpioDriver.h"

#include <cstring>

namespace velmora::sim {

namespace {

constexpr DWORD kFamilyMask = 0xFFFFFF00;
constexpr DWORD kFamily = 0x80032000;

} // namespace

DWORD GpioDriver::Open(DWORD, DWORD) {
    std::lock_guard<std::mutex> g(m_lock);
    return static_cast<DWORD>(++m_opens);
}

BOOL GpioDriver::Close(DWORD) {
    return TRUE;
}

BOOL GpioDriver::IoControl(DWORD, DWORD code, void* in, DWORD inSize, void*, DWORD, DWORD* returned) {
    if (returned)
        *returned = 0;
    if ((code & kFamilyMask) != kFamily) {
        SetLastError(ERROR_NOT_SUPPORTED);
        return FALSE;
    }
    if (!in || inSize != sizeof(DWORD)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    DWORD pin = 0;
    std::memcpy(&pin, in, sizeof pin);
    std::function<void(DWORD, DWORD)> listener;
    {
        std::lock_guard<std::mutex> g(m_lock);
        m_controls.emplace_back(code, pin);
        listener = m_listener;
    }
    if (listener)
        listener(code, pin);
    return TRUE;
}

std::vector<GpioDriver::PinControl> GpioDriver::Controls() const {
    std::lock_guard<std::mutex> g(m_lock);
    return m_controls;
}

void GpioDriver::SetListener(std::function<void(DWORD code, DWORD pin)> listener) {
    std::lock_guard<std::mutex> g(m_lock);
    m_listener = std::move(listener);
}

void GpioDriver::Clear() {
    std::lock_guard<std::mutex> g(m_lock);
    m_controls.clear();
}

} // namespace velmora::sim
