// The client of the iPod stack as velmora-iap drives it: a hidden window takes the listeners'
// WM_MSG_IPOD_EVENT messages, each printed as "SUBCODE VALUE" when it is handled.
#pragma once

#include <ostream>
#include <string>
#include <vector>

#include "IapToolPlayerEvents.h"
#include "IapToolRemoteEvents.h"
#include "projection/iap/CIapClient.h"
#include "projection/iap/IapBrowserListener.h"
#include "projection/iap/IapConnectionListener.h"

class IapToolSession {
public:
    explicit IapToolSession(std::ostream& out);
    ~IapToolSession();
    IapToolSession(const IapToolSession&) = delete;
    IapToolSession& operator=(const IapToolSession&) = delete;

    // One line: a client call ("Connect [serial]", "Start", "StartIDPS", "Detach", "Close",
    // "IsDisconnected", the browse calls of IapToolBrowseCalls) or "wait SUBCODE [MS]". False with the reason
    // for a line that is none of them or a wait that ran out.
    bool Run(const std::string& line, std::string* message);
    // Handles what waits in the queue: the events that came are printed.
    void Pump();

private:
    static LRESULT CALLBACK WindowProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);
    bool Wait(int subCode, DWORD ms);
    // The player's calls ("Play", "RequestTitle 3", ...); false when the line is none of them.
    bool RunPlayCall(const std::vector<std::string>& words, std::string* message);

    std::ostream& m_out;
    HWND m_window = nullptr;
    IapConnectionListener* m_connection = nullptr;
    IapBrowserListener* m_browser = nullptr;
    // The tool prints the player's reports itself: the artwork's size, the lyrics.
    IapToolPlayerEvents* m_player = nullptr;
    // The remote control's and the data session's reports, printed.
    IapToolRemoteEvents* m_remote = nullptr;
    CIapClient m_client;
    // Sub-codes handled since the last wait that took them.
    std::vector<int> m_seen;
};
