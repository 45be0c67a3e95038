// The client of the iPod stack as velmora-iap drives it: a hidden window takes the listeners'
// WM_MSG_IPOD_EVENT messages, each printed as "SUBCODE VALUE" when it is handled.
#pragma once

#include <ostream>
#include <string>
#include <vector>

#include "IapToolPlayerEvents.h"
#include "projection/iap/CIapClient.h"
#include "projection/iap/IapConnectionListener.h"

class IapToolSession {
public:
    explicit IapToolSession(std::ostream& out);
    ~IapToolSession();
    IapToolSession(const IapToolSession&) = delete;
    IapToolSession& operator=(const IapToolSession&) = delete;

    // One line: a client call ("Connect [serial]", "Start", "StartIDPS", "Detach", "Close",
    // "IsDisconnected") or "wait SUBCODE [MS]". False with the reason for a line that is none of them or
    // a wait that ran out.
    bool Run(const std::string& line, std::string* message);

private:
    static LRESULT CALLBACK WindowProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);
    bool Wait(int subCode, DWORD ms);
    // Handles what waits in the queue; true once subCode was among it.
    bool Pump(int subCode);
    // The player's calls ("Play", "RequestTitle 3", ...); false when the line is none of them.
    bool RunPlayCall(const std::vector<std::string>& words, std::string* message);

    std::ostream& m_out;
    HWND m_window = nullptr;
    IapConnectionListener* m_connection = nullptr;
    IapToolPlayerEvents* m_player = nullptr;
    CIapClient m_client;
    int m_lastSubCode = -1;
};
