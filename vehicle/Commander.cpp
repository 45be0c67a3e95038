#include "Commander.h"

#include <chrono>
#include <cstring>
#include <thread>

namespace {

constexpr DWORD kOpenAccess = GENERIC_READ | GENERIC_WRITE;

} // namespace

CCommander::CCommander() {
    std::memset(m_byReadBuffer, 0, sizeof m_byReadBuffer);
    InitializeCriticalSection(&m_csWrite);
}

CCommander::~CCommander() {
    Close();
    DeleteCriticalSection(&m_csWrite);
}

BOOL CCommander::Open(MCU_RECEIVE_CALLBACK pfnCallback, LPVOID pContext, LPCWSTR lpszPortName, DWORD dwBaud,
                      HWND hOwnerWnd, int nPriority) {
    Close(); // the old thread must not see the new callback or owner
    m_pfnCallback = pfnCallback;
    m_pCallbackContext = pContext;
    m_hOwnerWnd = hOwnerWnd;
    return OpenPort(lpszPortName, dwBaud, nPriority);
}

BOOL CCommander::OpenPort(LPCWSTR lpszPortName, DWORD dwBaud, int nPriority) {
    if (!lpszPortName) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    if (m_dwReadThreadId == GetCurrentThreadId()) {
        // The read thread cannot wait for its own end before a new one starts.
        SetLastError(ERROR_NOT_READY);
        return FALSE;
    }
    Close();
    m_strPortName = lpszPortName;
    m_dwBaud = dwBaud;
    m_nPriority = nPriority;
    HANDLE hPort = CreateFile(lpszPortName, kOpenAccess, 0, nullptr, OPEN_EXISTING, 0, nullptr);
    if (hPort == INVALID_HANDLE_VALUE) {
        NKDbgPrintfW(u"Open MCU Serial Port FAILED!(%s), err:0x%x\n", lpszPortName, GetLastError());
        return FALSE;
    }
    NKDbgPrintfW(u"Open MCU Serial Port SUCCEED!(%s)\n", lpszPortName);
    if (!Configure(hPort, dwBaud)) {
        CloseHandle(hPort);
        return FALSE;
    }
    PurgeComm(hPort, PURGE_RXCLEAR);
    EnterCriticalSection(&m_csWrite);
    m_hPort = hPort;
    LeaveCriticalSection(&m_csWrite);
    m_hReadPort = hPort;
    DWORD dwThreadId = 0;
    m_hReadThread = CreateThread(nullptr, 0, ComProcessMCU, this, 0, &dwThreadId);
    if (!m_hReadThread) {
        // A port nobody reads would look open and stay deaf.
        m_hReadThread = m_hReadPort = INVALID_HANDLE_VALUE;
        NKDbgPrintfW(u"ERR:[CCommander::OpenPort]: no read thread, err:0x%x\r\n", GetLastError());
        Close();
        return FALSE;
    }
    m_dwReadThreadId = dwThreadId;
    CeSetThreadPriority(m_hReadThread, nPriority);
    return TRUE;
}

BOOL CCommander::Configure(HANDLE hPort, DWORD dwBaud) {
    DCB dcb{};
    dcb.DCBlength = sizeof dcb;
    if (!GetCommState(hPort, &dcb)) {
        ReportError(u"Unable to configure the serial port");
        return FALSE;
    }
    dcb.BaudRate = dwBaud;
    dcb.ByteSize = 8;
    dcb.Parity = NOPARITY;
    dcb.StopBits = ONESTOPBIT;
    if (!SetCommState(hPort, &dcb)) {
        ReportError(u"Unable to configure the serial port");
        return FALSE;
    }
    // Reads return at once with what is buffered; a write gives up after 50 ms.
    COMMTIMEOUTS timeouts{MAXDWORD, 0, 0, 0, kWriteTimeoutMs};
    if (!SetCommTimeouts(hPort, &timeouts)) {
        ReportError(u"Unable to set the timeout parameters");
        return FALSE;
    }
    return TRUE;
}

// The platform has no message boxes yet; the text goes to the log with the box's caption.
void CCommander::ReportError(LPCWSTR lpszText) {
    NKDbgPrintfW(u"Error: %s\r\n", lpszText);
}

BOOL CCommander::Reopen() {
    if (m_strPortName.empty())
        return FALSE;
    const std::u16string strPort = m_strPortName;
    return OpenPort(strPort.c_str(), m_dwBaud, m_nPriority);
}

BOOL CCommander::IsOpen() {
    EnterCriticalSection(&m_csWrite);
    const bool bOpen = m_hPort != INVALID_HANDLE_VALUE;
    LeaveCriticalSection(&m_csWrite);
    return bOpen;
}

bool CCommander::IsPort(HANDLE hPort) {
    EnterCriticalSection(&m_csWrite);
    const bool bSame = m_hPort == hPort;
    LeaveCriticalSection(&m_csWrite);
    return bSame;
}

BOOL CCommander::Write(const BYTE* pData, DWORD dwLen) {
    if (!pData && dwLen)
        return FALSE;
    EnterCriticalSection(&m_csWrite);
    if (m_hPort == INVALID_HANDLE_VALUE) {
        LeaveCriticalSection(&m_csWrite);
        return FALSE;
    }
    DWORD dwWritten = 0;
    const BOOL bOk = WriteFile(m_hPort, pData, dwLen, &dwWritten, nullptr);
    // The MCU needs a gap between frames on the wire. Wire time is real time, also under a test's
    // manual clock, so this pause does not go through the program's clock.
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
    LeaveCriticalSection(&m_csWrite);
    return bOk && dwWritten == dwLen;
}

BOOL CCommander::SendCmd(BYTE id, BYTE value, BOOL bSkipIfSame) {
    return m_cmdCache.Send(id, value, bSkipIfSame,
                           [this](const BYTE* frame, DWORD length) { return Write(frame, length); });
}

DWORD WINAPI CCommander::ComProcessMCU(LPVOID pParam) {
    auto* pLink = static_cast<CCommander*>(pParam);
    pLink->ReadLoop(pLink->m_hReadPort);
    return 0;
}

void CCommander::ReadLoop(HANDLE hPort) {
    OutputDebugString(u"----ComProcessMCU enter...\n");
    bool bFailed = !SetCommMask(hPort, kFirstEventMask);
    while (!bFailed && IsPort(hPort)) {
        DWORD dwEvents = 0;
        if (!WaitCommEvent(hPort, &dwEvents, nullptr) || !IsPort(hPort) || !SetCommMask(hPort, kEventMask)) {
            bFailed = true;
            break;
        }
        m_nReceiveCount = 0;
        if (dwEvents & EV_RXCHAR)
            ReadBurst(hPort);
        OnReceive(m_byReadBuffer, m_nReceiveCount);
        if (m_nReceiveCount && m_pfnCallback)
            m_pfnCallback(m_byReadBuffer, m_nReceiveCount, m_pCallbackContext);
    }
    if (bFailed)
        DropFailedPort(hPort);
    OutputDebugString(u"----ComProcessMCU quit...\n");
}

void CCommander::ReadBurst(HANDLE hPort) {
    while (m_nReceiveCount < kReadBufferSize) {
        DWORD dwRead = 0;
        if (!ReadFile(hPort, m_byReadBuffer + m_nReceiveCount, kReadBufferSize - m_nReceiveCount, &dwRead,
                      nullptr) ||
            dwRead == 0)
            break;
        m_nReceiveCount += static_cast<int>(dwRead);
    }
}

// A port whose line failed is closed here, so the link reports itself closed and can be reopened,
// instead of looking open while nobody reads it.
void CCommander::DropFailedPort(HANDLE hPort) {
    const DWORD dwError = GetLastError();
    EnterCriticalSection(&m_csWrite);
    const bool bOurs = m_hPort == hPort;
    if (bOurs) {
        CloseHandle(m_hPort);
        m_hPort = INVALID_HANDLE_VALUE;
    }
    LeaveCriticalSection(&m_csWrite);
    if (bOurs)
        NKDbgPrintfW(u"ERR:[CCommander::ComProcessMCU]: MCU port lost, err:0x%x\r\n", dwError);
}

void CCommander::Close() {
    EnterCriticalSection(&m_csWrite);
    const bool bWasOpen = m_hPort != INVALID_HANDLE_VALUE;
    if (bWasOpen) {
        CloseHandle(m_hPort); // ends the read thread's wait
        m_hPort = INVALID_HANDLE_VALUE;
    }
    LeaveCriticalSection(&m_csWrite);
    const bool bHadThread = m_hReadThread != INVALID_HANDLE_VALUE;
    JoinReadThread();
    if (bWasOpen || bHadThread)
        OutputDebugString(u"Close com.\n");
}

// Waits for the read thread to end. It may be inside SendMessage to the owner window: when that
// window is ours, its sent messages are handled while waiting, or both threads would wait for ever.
void CCommander::JoinReadThread() {
    if (m_hReadThread == INVALID_HANDLE_VALUE)
        return;
    if (m_dwReadThreadId == GetCurrentThreadId())
        return; // called from OnReceive or the callback: the thread ends by itself when it returns
    const bool bOwnerHere =
        m_hOwnerWnd && GetWindowThreadProcessId(m_hOwnerWnd, nullptr) == GetCurrentThreadId();
    if (bOwnerHere) {
        MSG msg;
        while (WaitForSingleObject(m_hReadThread, 0) == WAIT_TIMEOUT) {
            PeekMessage(&msg, nullptr, 0, 0, PM_NOREMOVE);
            Sleep(0);
        }
    } else {
        WaitForSingleObject(m_hReadThread, INFINITE);
    }
    CloseHandle(m_hReadThread);
    m_hReadThread = INVALID_HANDLE_VALUE;
    m_hReadPort = INVALID_HANDLE_VALUE;
    m_dwReadThreadId = 0;
}
