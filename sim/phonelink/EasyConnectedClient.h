// The EasyConnected client: its window of class "EasyConnected" and title "EasyConnect" (hidden when
// started with "-h", else shown); it tells the shell's hidden window "HiddenEasyConnected" that it
// runs (0x7001, EC_PROCESS_START) and sends the notifications velmora-sim asks for. It records its start
// arguments and each change the shell makes to its window; after EC_PROCESS_EXIT it ends.
#pragma once

#include <mutex>

#include "ClientWindow.h"
#include "PhoneLinkClient.h"
#include "windows.h"

namespace velmora::sim {

class EasyConnectedClient : public PhoneLinkClient {
public:
    static constexpr const char16_t* kWindowClass = u"EasyConnected";
    static constexpr const char16_t* kWindowTitle = u"EasyConnect";
    static constexpr const char16_t* kShellWindow = u"HiddenEasyConnected";

    explicit EasyConnectedClient(std::vector<std::string> arguments);

protected:
    int Run() override;
    void Stop() override;
    void AddCommands(CommandTable* table) override;
    std::vector<std::string> State() override;

private:
    static LRESULT CALLBACK WndProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);
    bool Notify(UINT message, WPARAM type, LPARAM value);
    std::string WindowText() const;
    void LookAtWindow();

    ClientWindow m_window;
    std::mutex m_lookLock;
    std::string m_lastWindow;
};

} // namespace velmora::sim
