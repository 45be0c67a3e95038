// The "LNG1:" stream device of the USB attachment. A read that brings nothing means the iPod was pulled:
// the owner is told and the device closes.
#pragma once

#include <atomic>
#include <string>

#include "projection/iap/CIapChannel.h"
#include "projection/iap/IIapDisconnect.h"

class CIapLngDevice : public CIapChannel {
public:
    static constexpr DWORD kCloseControl = 0x1B0FA4;

    explicit CIapLngDevice(std::u16string name, IIapDisconnect* owner = nullptr);
    ~CIapLngDevice() override;

    BOOL Open() override;
    BOOL Close() override;
    BOOL Read(BYTE* buffer, DWORD maximum, DWORD* count) override;
    BOOL Write(const BYTE* buffer, DWORD count) override;

private:
    std::atomic<HANDLE> m_device{INVALID_HANDLE_VALUE};
    std::atomic<bool> m_closing{false};
    std::u16string m_name;
    IIapDisconnect* m_owner;
};
