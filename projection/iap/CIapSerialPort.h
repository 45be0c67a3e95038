// The iPod's serial port ("COM1:" at 19200 baud, 8N1, raw bytes, no flow control) with read time-outs
// chosen by the baud rate.
#pragma once

#include <atomic>
#include <string>

#include "projection/iap/CIapChannel.h"

class CIapSerialPort : public CIapChannel {
public:
    CIapSerialPort(std::u16string port, DWORD baud, DWORD dataBits, DWORD stopBits, DWORD parity);
    ~CIapSerialPort() override;

    BOOL Open() override;
    BOOL Close() override;
    BOOL Read(BYTE* buffer, DWORD maximum, DWORD* count) override;
    BOOL Write(const BYTE* buffer, DWORD count) override;

    // The read interval and read total constant (ms) for the baud rate; the multiplier is always 1.
    static COMMTIMEOUTS TimeoutsFor(DWORD baud);
    const COMMTIMEOUTS& Timeouts() const { return m_timeouts; }

private:
    BOOL Fail(const WCHAR* line);

    std::atomic<HANDLE> m_port{INVALID_HANDLE_VALUE};
    COMMTIMEOUTS m_timeouts{};
    std::u16string m_name;
    DWORD m_baud, m_dataBits, m_stopBits, m_parity;
};
