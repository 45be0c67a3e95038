// The serial-port API: each call finds the port behind the handle and forwards to it.
#include "HandleTable.h"
#include "SerialPort.h"
#include "velmora/StreamDriver.h"
#include "wincomm.h"

using velmora::HandleTable;
using velmora::SerialPort;

namespace {

// "COMn:" names reach SerialPort::OpenPort through the device manager.
struct Registration {
    // Runs while g_registration is constructed, normally before main, so RegisterFamily must not
    // rely on statics of other source files being ready.
    Registration() { velmora::DeviceManager::RegisterFamily(u"COM", &SerialPort::OpenPort); }
} g_registration;

// Null for an unknown handle and for one of another kind. The shared pointer keeps the port object
// alive for the whole call, even if another thread closes the handle meanwhile.
std::shared_ptr<SerialPort> Port(HANDLE h) {
    auto port = HandleTable::GetAs<SerialPort>(h);
    if (!port)
        SetLastError(ERROR_INVALID_HANDLE);
    return port;
}

// Callers test the port first, so a bad handle is reported as such even when the pointer is null
// too.
bool Present(const void* p) {
    if (!p)
        SetLastError(ERROR_INVALID_PARAMETER);
    return p != nullptr;
}

} // namespace

BOOL GetCommState(HANDLE hFile, LPDCB lpDCB) {
    auto port = Port(hFile);
    return port && Present(lpDCB) ? port->GetState(lpDCB) : FALSE;
}

BOOL SetCommState(HANDLE hFile, LPDCB lpDCB) {
    auto port = Port(hFile);
    return port && Present(lpDCB) ? port->SetState(*lpDCB) : FALSE;
}

BOOL GetCommTimeouts(HANDLE hFile, LPCOMMTIMEOUTS lpCommTimeouts) {
    auto port = Port(hFile);
    return port && Present(lpCommTimeouts) ? port->GetTimeouts(lpCommTimeouts) : FALSE;
}

BOOL SetCommTimeouts(HANDLE hFile, LPCOMMTIMEOUTS lpCommTimeouts) {
    auto port = Port(hFile);
    return port && Present(lpCommTimeouts) ? port->SetTimeouts(*lpCommTimeouts) : FALSE;
}

BOOL SetupComm(HANDLE hFile, DWORD, DWORD) {
    // The kernel sizes a tty's queues itself; the request is accepted as a hint.
    return Port(hFile) ? TRUE : FALSE;
}

BOOL PurgeComm(HANDLE hFile, DWORD dwFlags) {
    auto port = Port(hFile);
    return port ? port->Purge(dwFlags) : FALSE;
}

BOOL ClearCommError(HANDLE hFile, LPDWORD lpErrors, LPCOMSTAT lpStat) {
    auto port = Port(hFile);
    // Both pointers are passed on unchecked, unlike in the calls that use Present; ClearError has
    // to deal with null.
    return port ? port->ClearError(lpErrors, lpStat) : FALSE;
}

BOOL SetCommMask(HANDLE hFile, DWORD dwEvtMask) {
    auto port = Port(hFile);
    return port ? port->SetMask(dwEvtMask) : FALSE;
}

BOOL GetCommMask(HANDLE hFile, LPDWORD lpEvtMask) {
    auto port = Port(hFile);
    return port && Present(lpEvtMask) ? port->GetMask(lpEvtMask) : FALSE;
}

BOOL WaitCommEvent(HANDLE hFile, LPDWORD lpEvtMask, LPOVERLAPPED) {
    DWORD events = 0;
    auto port = Port(hFile);
    // The OVERLAPPED argument is ignored: the wait takes place inside this call, on the calling
    // thread.
    BOOL ok = port ? port->WaitEvent(&events) : FALSE;
    // Written on failure as well, so a bad handle leaves 0 in the caller's mask rather than an old
    // value.
    if (lpEvtMask)
        *lpEvtMask = events;
    return ok;
}

BOOL EscapeCommFunction(HANDLE hFile, DWORD dwFunc) {
    auto port = Port(hFile);
    return port ? port->Escape(dwFunc) : FALSE;
}

BOOL SetCommBreak(HANDLE hFile) {
    // Shares the handle check and the port's Escape with every other line function.
    return EscapeCommFunction(hFile, SETBREAK);
}

BOOL ClearCommBreak(HANDLE hFile) {
    return EscapeCommFunction(hFile, CLRBREAK);
}

BOOL GetCommModemStatus(HANDLE hFile, LPDWORD lpModemStat) {
    auto port = Port(hFile);
    return port && Present(lpModemStat) ? port->ModemStatus(lpModemStat) : FALSE;
}

BOOL TransmitCommChar(HANDLE hFile, char cChar) {
    auto port = Port(hFile);
    DWORD written = 0;
    // A write that reports success without having moved the byte counts as a failure, since the
    // caller gets no byte count to look at.
    return port && port->Write(&cChar, 1, &written) && written == 1 ? TRUE : FALSE;
}
