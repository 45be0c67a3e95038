/*
 * Wraps one stream handle that one thread may close while another reads or writes. The handle is
 * atomic, and Close swaps it out so that only one caller closes it. m_closing separates a
 * deliberate close from a pulled device.
 */
#include "projection/iap/CIapLngDevice.h"

namespace {

constexpr DWORD kWriteAttributes = 0x0100;

} // namespace

CIapLngDevice::CIapLngDevice(std::u16string name, IIapDisconnect* owner)
    : m_name(std::move(name)), m_owner(owner) {}

CIapLngDevice::~CIapLngDevice() {
    Close();
}

BOOL CIapLngDevice::Open() {
    HANDLE device = CreateFile(m_name.c_str(), GENERIC_READ | GENERIC_WRITE | kWriteAttributes, 0, nullptr,
                               OPEN_EXISTING, 0, nullptr);
    if (device == INVALID_HANDLE_VALUE)
        return FALSE;
    m_device = device;
    m_closing = false;
    return TRUE;
}

BOOL CIapLngDevice::Close() {
    // Set before the handle goes, so that an empty read caused by this close is not reported as a
    // disconnect.
    m_closing = true;
    HANDLE device = m_device.exchange(INVALID_HANDLE_VALUE);
    if (device == INVALID_HANDLE_VALUE)
        return FALSE;
    DeviceIoControl(device, kCloseControl, nullptr, 0, nullptr, 0, nullptr, nullptr);
    CloseHandle(device);
    return TRUE;
}

BOOL CIapLngDevice::Read(BYTE* buffer, DWORD maximum, DWORD* count) {
    *count = 0;
    HANDLE device = m_device;
    if (m_closing || device == INVALID_HANDLE_VALUE)
        return FALSE;
    if (!ReadFile(device, buffer, maximum, count, nullptr)) {
        OutputDebugString(u"\nLNG Read return false.");
        return FALSE;
    }
    if (*count == 0) {
        if (!m_closing && m_owner)
            m_owner->OnDisconnect();
        // If the owner has already closed the device inside OnDisconnect, this call finds no
        // handle and does nothing.
        Close();
        return FALSE;
    }
    return TRUE;
}

BOOL CIapLngDevice::Write(const BYTE* buffer, DWORD count) {
    HANDLE device = m_device;
    DWORD written = 0;
    // A partial write counts as a failure.
    return device != INVALID_HANDLE_VALUE && WriteFile(device, buffer, count, &written, nullptr) &&
           written == count;
}
