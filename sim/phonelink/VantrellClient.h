// The Vantrell client: introduces its window to the shell's notify window "VT:NOTIFY_WND"
// (UWM_VANTRELL_HAND_CLIENT), sends the registered UWM_VANTRELL_* messages and 32-byte requests
// (WM_COPYDATA, then UWM_VANTRELL_CLIENT_TRANS) that velmora-sim asks for, and records what the shell
// sends it: its messages and the reply records.
#pragma once

#include <atomic>
#include <map>
#include <string>

#include "ClientWindow.h"
#include "PhoneLinkClient.h"
#include "windows.h"

namespace velmora::sim {

class VantrellClient : public PhoneLinkClient {
public:
    static constexpr const char16_t* kWindowClass = u"VantrellClient";
    static constexpr const char16_t* kNotifyClass = u"VT:NOTIFY_WND";

    explicit VantrellClient(std::vector<std::string> arguments);

    // The registered id of a message word ("connected" is UWM_VANTRELL_CONNECTED); 0 for another word.
    UINT MessageOf(const std::string& word) const;

protected:
    int Run() override;
    void Stop() override;
    void AddCommands(CommandTable* table) override;
    std::vector<std::string> State() override;

private:
    static LRESULT CALLBACK WndProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);
    void OnMessage(UINT msg, WPARAM wParam, LPARAM lParam);
    HWND Shell() const;
    bool Hand();
    CommandReply Send(const std::vector<std::string>& args);
    CommandReply Request(const std::vector<std::string>& args);
    CommandReply CopyData(const std::vector<std::string>& args);

    std::map<UINT, std::string> m_names; // registered id → name without the suffix
    ClientWindow m_window;
    std::atomic<HWND> m_main{nullptr}; // the window HAND_MAIN named
};

} // namespace velmora::sim
