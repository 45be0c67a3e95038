/*
 * Opens, sets up and drives one serial port through blocking calls. Open stores the handle in
 * m_port, then applies the line settings and time-outs; a step that fails goes through Fail, which
 * leaves the port closed. Read and Write work on a copy of the handle and return FALSE when there
 * is none. Close and Fail swap the handle out atomically, so a given handle is closed by one
 * caller.
 */
#include "projection/iap/CIapSerialPort.h"

namespace {

constexpr DWORD kPurgeAll = PURGE_TXABORT | PURGE_RXABORT | PURGE_TXCLEAR | PURGE_RXCLEAR;

} // namespace

CIapSerialPort::CIapSerialPort(std::u16string port, DWORD baud, DWORD dataBits, DWORD stopBits, DWORD parity)
    : m_name(std::move(port)), m_baud(baud), m_dataBits(dataBits), m_stopBits(stopBits), m_parity(parity) {}

CIapSerialPort::~CIapSerialPort() {
    Close();
}

// A rate not in the table keeps 100 and 500 ms. At 19200 baud the values are 300 and 500, so a
// read of 10 bytes ends after at most 500 + 10 * 1 = 510 ms, even if nothing arrives.
COMMTIMEOUTS CIapSerialPort::TimeoutsFor(DWORD baud) {
    struct Row {
        DWORD baud, interval, constant;
    };
    static constexpr Row kRows[] = {{1200, 2000, 100}, {2400, 1500, 100}, {4800, 1000, 100},
                                    {9600, 500, 500},  {19200, 300, 500}, {38400, 200, 500}};
    COMMTIMEOUTS t{};
    t.ReadIntervalTimeout = 100;
    t.ReadTotalTimeoutConstant = 500;
    for (const Row& r : kRows)
        if (r.baud == baud) {
            t.ReadIntervalTimeout = r.interval;
            t.ReadTotalTimeoutConstant = r.constant;
        }
    t.ReadTotalTimeoutMultiplier = 1;
    return t;
}

BOOL CIapSerialPort::Open() {
    HANDLE port =
        CreateFile(m_name.c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, 0, nullptr);
    if (port == INVALID_HANDLE_VALUE) {
        OutputDebugString(u"Can not open the port, please check if the port is already be occupied!\r\n");
        return FALSE;
    }
    // Stored before the set-up because Fail takes the handle from m_port.
    m_port = port;
    DCB dcb{};
    dcb.DCBlength = sizeof(dcb);
    // Starting from the driver's present settings keeps the fields that are not set below.
    if (!GetCommState(port, &dcb))
        return Fail(u"Can not setup the port with current parameter, please check it!\r\n");
    dcb.fParity = 0;
    dcb.fDtrControl = 0;
    dcb.fTXContinueOnXoff = 0;
    dcb.fOutX = 0;
    dcb.fInX = 0;
    dcb.fRtsControl = 0;
    dcb.fBinary = 1;
    dcb.BaudRate = m_baud;
    dcb.ByteSize = static_cast<BYTE>(m_dataBits);
    dcb.Parity = static_cast<BYTE>(m_parity);
    dcb.StopBits = static_cast<BYTE>(m_stopBits);
    if (!SetCommState(port, &dcb))
        return Fail(u"Can not setup the port with current parameter, please check it!\r\n");
    SetCommMask(port, EV_RXCHAR);
    SetupComm(port, 4096, 4096);
    m_timeouts = TimeoutsFor(m_baud);
    if (!SetCommTimeouts(port, &m_timeouts))
        return Fail(u"Can not setup the overtime parameter!\r\n");
    // Drops bytes that came in before the settings took hold.
    PurgeComm(port, kPurgeAll);
    return TRUE;
}

BOOL CIapSerialPort::Fail(const WCHAR* line) {
    OutputDebugString(line);
    HANDLE port = m_port.exchange(INVALID_HANDLE_VALUE);
    PurgeComm(port, kPurgeAll);
    CloseHandle(port);
    return FALSE;
}

BOOL CIapSerialPort::Close() {
    HANDLE port = m_port.exchange(INVALID_HANDLE_VALUE);
    if (port == INVALID_HANDLE_VALUE)
        return FALSE;
    SetCommMask(port, 0);
    PurgeComm(port, kPurgeAll);
    CloseHandle(port);
    return TRUE;
}

BOOL CIapSerialPort::Read(BYTE* buffer, DWORD maximum, DWORD* count) {
    *count = 0;
    HANDLE port = m_port;
    return port != INVALID_HANDLE_VALUE && ReadFile(port, buffer, maximum, count, nullptr);
}

BOOL CIapSerialPort::Write(const BYTE* buffer, DWORD count) {
    HANDLE port = m_port;
    DWORD written = 0;
    // A short write counts as failure, since the caller is not told how much went out.
    return port != INVALID_HANDLE_VALUE && WriteFile(port, buffer, count, &written, nullptr) &&
           written == count;
}
