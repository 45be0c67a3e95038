// The JSON channel to the WebLink client over two message queues: the client's reports come in on
// "WeblinkClientMsgQ", the shell's commands go out on "WeblinkAppMsgQ". One per process.
#pragma once

#include <atomic>

#include "IWebLinkListener.h"
#include "MsgQueue.h"

class CIPCApp {
public:
    static constexpr DWORD kMaxMessage = 0x4000;

    static CIPCApp& Get();

    BOOL Init(IWebLinkListener* pListener);
    BOOL SendWindowControl(bool bShow);
    BOOL SendButtonKey();
    // Sends WindowControl only while the client has reported its window enabled; returns that flag.
    BOOL ShowClientWindow(BOOL bShow);
    // One message of the client, cbData bytes (its NUL, when it has one, among them): parsed within them.
    void OnMessage(const char* pData, DWORD cbData);
    void Close();

private:
    static void OnQueueMessage(void* pContext, const BYTE* pData, DWORD cbData);
    BOOL Send(const char* pszCmd, const char* pszMember, bool bValue, const char* pszText);

    std::atomic<IWebLinkListener*> m_pListener{nullptr};
    CMsgQueue m_ClientQueue;
    CMsgQueue m_AppQueue;
    std::atomic<BOOL> m_bClientWindowEnabled{FALSE};
};
