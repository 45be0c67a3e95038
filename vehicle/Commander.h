// The MCU serial link: owns the port, runs the read thread that hands every received burst to
// OnReceive, makes each write go out whole and alone, and sends the five-byte command frame.
// Abstract: CCommanderEx parses what the MCU sends.
#pragma once

#include <atomic>
#include <string>

#include "McuCommandCache.h"
#include "windows.h"

// An optional observer of every non-empty burst, called on the read thread after OnReceive.
typedef void (*MCU_RECEIVE_CALLBACK)(const BYTE* pData, int nLen, LPVOID pContext);

class CCommander {
public:
    static constexpr int kReadBufferSize = 4096;
    // Received-character, CTS, DSR, RLSD and ring while starting; the same without RLSD afterwards.
    static constexpr DWORD kFirstEventMask = EV_RXCHAR | EV_CTS | EV_DSR | EV_RLSD | EV_RING;
    static constexpr DWORD kEventMask = EV_RXCHAR | EV_CTS | EV_DSR | EV_RING;
    static constexpr DWORD kWriteTimeoutMs = 50;

    CCommander();
    virtual ~CCommander();
    CCommander(const CCommander&) = delete;
    CCommander& operator=(const CCommander&) = delete;

    // Called on the read thread with each burst, also an empty one.
    virtual void OnReceive(const BYTE* pData, int nLen) = 0;
    virtual BYTE GetItem(int id) = 0;

    BOOL Open(MCU_RECEIVE_CALLBACK pfnCallback, LPVOID pContext, LPCWSTR lpszPortName, DWORD dwBaud,
              HWND hOwnerWnd, int nPriority);
    // Opens and configures the port and starts the read thread; an open port is closed first.
    BOOL OpenPort(LPCWSTR lpszPortName, DWORD dwBaud, int nPriority);
    // TRUE only when all dwLen bytes were written; FALSE at once on a closed port.
    BOOL Write(const BYTE* pData, DWORD dwLen);
    // With bSkipIfSame, nothing is sent when value was the last one written for id.
    BOOL SendCmd(BYTE id, BYTE value, BOOL bSkipIfSame);

    BOOL IsOpen();
    HWND GetOwnerWindow() const { return m_hOwnerWnd; }

protected:
    // Stops the read thread and closes the port. A derived class calls it first in its destructor, so
    // the thread never runs OnReceive on a half-destroyed link.
    void Close();
    // The last Open's port, baud and priority.
    BOOL Reopen();

private:
    static DWORD WINAPI ComProcessMCU(LPVOID pParam);
    void ReadLoop(HANDLE hPort);
    void ReadBurst(HANDLE hPort);
    bool IsPort(HANDLE hPort);
    void DropFailedPort(HANDLE hPort);
    BOOL Configure(HANDLE hPort, DWORD dwBaud);
    void JoinReadThread();
    void ReportError(LPCWSTR lpszText);

    MCU_RECEIVE_CALLBACK m_pfnCallback = nullptr;
    LPVOID m_pCallbackContext = nullptr;
    CRITICAL_SECTION m_csWrite; // guards m_hPort as well as each write
    HANDLE m_hPort = INVALID_HANDLE_VALUE;
    HANDLE m_hReadThread = INVALID_HANDLE_VALUE;
    HANDLE m_hReadPort = INVALID_HANDLE_VALUE; // the read thread's port, fixed from its start to its end
    std::atomic<DWORD> m_dwReadThreadId{0};
    HWND m_hOwnerWnd = nullptr;
    int m_nReceiveCount = 0;
    BYTE m_byReadBuffer[kReadBufferSize];
    McuCommandCache m_cmdCache;
    std::u16string m_strPortName;
    DWORD m_dwBaud = 0;
    int m_nPriority = 0;
};
