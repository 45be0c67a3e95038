/*
 * Exchanges registered messages and data records with the shell's window. The constructor
 * registers the message names, Run makes the window and introduces it, and OnMessage records what
 * comes back. Commands arrive on the server thread and post or send to the window that Shell
 * picks, while replies arrive on the window thread. The two threads share the handed-over window
 * through an atomic, and the name table, which stays unchanged after construction, needs no lock.
 */
#include "VantrellClient.h"

#include <cctype>
#include <cstdio>
#include <cstdlib>

#include "VantrellClientCodec.h"
#include "winstring.h"

namespace velmora::sim {
namespace {

const char* const kMessageNames[] = {"EXIT",       "DISCONNECT", "CONNECTING",  "CONNECTED",   "CONNECT_FAIL",
                                     "START",      "STOP",       "HAND_CLIENT", "HAND_MAIN",   "CLIENT_TRANS",
                                     "MAIN_TRANS", "INSTALL",    "INSTALL_OK",  "RESET",       "RESET_OK",
                                     "KEY_HOME",   "KEY_MENU",   "KEY_BACK",    "NO_USB_DEBUG"};
// Part of each registered string. Windows gives equal strings equal ids, so both programs must
// register exactly the same text, this ending included.
const char kSuffix[] = "-{7049499B-0480-44f9-BF71-4AE91FA0443C}";

// Leads from the static WndProc to the running client; null outside Run.
VantrellClient* g_client = nullptr;

std::string Hex(const void* p) {
    char text[32];
    std::snprintf(text, sizeof text, "0x%llx",
                  static_cast<unsigned long long>(reinterpret_cast<uintptr_t>(p)));
    return text;
}

} // namespace

VantrellClient::VantrellClient(std::vector<std::string> arguments)
    : PhoneLinkClient("Vantrell", std::move(arguments)) {
    // Ids are assigned at run time, so the table maps each id back to its name for recording, and
    // MessageOf searches it the other way round.
    for (const char* name : kMessageNames) {
        std::string full = std::string("UWM_VANTRELL_") + name;
        m_names[RegisterWindowMessage(Utf8ToUtf16(full + kSuffix).c_str())] = full;
    }
}

// Builds the full name from the command word: "hand-client" becomes "UWM_VANTRELL_HAND_CLIENT".
// Case does not matter, and an underscore works as well as a hyphen.
UINT VantrellClient::MessageOf(const std::string& word) const {
    std::string name = "UWM_VANTRELL_";
    for (char c : word)
        name += c == '-' ? '_' : static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    for (const auto& [id, known] : m_names)
        if (known == name)
            return id;
    return 0;
}

// Prefers the window that the shell handed over, and falls back to a search by class when there is
// none or it no longer exists. The atomic is read once, so the window tested is the window
// returned even if the other thread replaces it meanwhile.
HWND VantrellClient::Shell() const {
    HWND main = m_main;
    return main && IsWindow(main) ? main : FindWindow(kNotifyClass, nullptr);
}

// Searches by class even when a window has been handed over, because the introduction goes to the
// notify window. It fails before this client's own window exists.
bool VantrellClient::Hand() {
    HWND shell = FindWindow(kNotifyClass, nullptr);
    return shell && m_window.Get() &&
           PostMessage(shell, MessageOf("hand-client"), reinterpret_cast<WPARAM>(m_window.Get()), 0);
}

int VantrellClient::Run() {
    g_client = this;
    if (!m_window.Create(kWindowClass, kWindowClass, WndProc, 1, 1))
        return 1;
    if (!Ending())
        Hand();
    m_window.Pump();
    g_client = nullptr;
    return 0;
}

void VantrellClient::Stop() {
    m_window.Close();
}

LRESULT CALLBACK VantrellClient::WndProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    if (msg == WM_CLOSE) {
        PostQuitMessage(0);
        return 0;
    }
    // Runs on the window thread, also for messages that other programs send, so a sender waits
    // until OnMessage is done.
    if (g_client)
        g_client->OnMessage(msg, wParam, lParam);
    // TRUE tells the sender that the data was taken; the default handling would return FALSE.
    if (msg == WM_COPYDATA)
        return TRUE;
    return DefWindowProc(hwnd, msg, wParam, lParam);
}

void VantrellClient::OnMessage(UINT msg, WPARAM wParam, LPARAM lParam) {
    if (msg == WM_COPYDATA) {
        // The sender's data is valid only while this message is being handled, so it is turned
        // into text here and no pointer is kept.
        auto* data = reinterpret_cast<const COPYDATASTRUCT*>(lParam);
        Record("WM_COPYDATA " +
               (data ? VantrellClientCodec::Text(static_cast<const uint8_t*>(data->lpData), data->cbData)
                     : std::string("none")));
        return;
    }
    auto it = m_names.find(msg);
    // Ordinary window messages end here unrecorded; only registered ones are in the table.
    if (it == m_names.end())
        return;
    if (it->second == "UWM_VANTRELL_HAND_MAIN") {
        // A zero wParam clears the stored window, which sends Shell back to its search by class.
        m_main = reinterpret_cast<HWND>(wParam);
        Record(it->second + (wParam ? " with a window" : " without a window"));
        return;
    }
    Record(it->second);
}

void VantrellClient::AddCommands(CommandTable* table) {
    table->Add("send", [this](const std::vector<std::string>& args) { return Send(args); });
    table->Add("request", [this](const std::vector<std::string>& args) { return Request(args); });
    table->Add("copydata", [this](const std::vector<std::string>& args) { return CopyData(args); });
    table->Add("hand", [this](const std::vector<std::string>& args) {
        return args.empty() && Hand() ? CommandReply::Ok()
                                      : CommandReply::Error("no notify window to hand to");
    });
}

CommandReply VantrellClient::Send(const std::vector<std::string>& args) {
    UINT msg = args.size() == 1 ? MessageOf(args[0]) : 0;
    if (!msg)
        return CommandReply::Error("usage: send MESSAGE (connected, disconnect, exit, install, ...)");
    HWND shell = Shell();
    if (!shell)
        return CommandReply::Error("no notify window");
    // HAND_CLIENT names this client's window, as the client's own introduction does.
    WPARAM wParam = args[0] == "hand-client" ? reinterpret_cast<WPARAM>(m_window.Get()) : 0;
    // Posting only queues the message, so an OK does not mean that the shell has acted on it.
    return PostMessage(shell, msg, wParam, 0) ? CommandReply::Ok() : CommandReply::Error("post failed");
}

CommandReply VantrellClient::Request(const std::vector<std::string>& args) {
    VantrellClientCodec::Record record;
    std::string error;
    if (!VantrellClientCodec::Request(args, &record, &error))
        return CommandReply::Error(error);
    HWND shell = Shell();
    if (!shell)
        return CommandReply::Error("no notify window");
    COPYDATASTRUCT cds{0, static_cast<DWORD>(record.size()), record.data()};
    DWORD_PTR result = 0;
    // The data must be sent, not posted, because the pointer is good only during the call. The
    // wait of up to 10 seconds is on the server thread, so the window thread can still take a
    // reply that the shell sends meanwhile.
    if (!SendMessageTimeout(shell, WM_COPYDATA, reinterpret_cast<WPARAM>(m_window.Get()),
                            reinterpret_cast<LPARAM>(&cds), SMTO_NORMAL, 10000, &result))
        return CommandReply::Error("WM_COPYDATA failed");
    // Posted only after the record has been delivered, so the shell has the data by the time it
    // reads this message.
    return PostMessage(shell, MessageOf("client-trans"), 0, 0) ? CommandReply::Ok()
                                                               : CommandReply::Error("post failed");
}

// A record of another size than 32 bytes, which the shell ignores.
CommandReply VantrellClient::CopyData(const std::vector<std::string>& args) {
    int size = args.size() == 1 ? std::atoi(args[0].c_str()) : -1;
    // atoi gives 0 for text that is no number, so the size is written back and compared: "abc",
    // "12x" and "007" are all refused, while "12" passes.
    if (size < 0 || size > 4096 || (args.size() == 1 && args[0] != std::to_string(size)))
        return CommandReply::Error("usage: copydata SIZE (0 to 4096 bytes)");
    HWND shell = Shell();
    if (!shell)
        return CommandReply::Error("no notify window");
    std::vector<uint8_t> bytes(static_cast<size_t>(size), 0x5A);
    COPYDATASTRUCT cds{0, static_cast<DWORD>(bytes.size()), bytes.empty() ? nullptr : bytes.data()};
    DWORD_PTR result = 0;
    // Success means that the receiver handled the message in time, whatever result it returned.
    return SendMessageTimeout(shell, WM_COPYDATA, reinterpret_cast<WPARAM>(m_window.Get()),
                              reinterpret_cast<LPARAM>(&cds), SMTO_NORMAL, 10000, &result)
               ? CommandReply::Ok()
               : CommandReply::Error("WM_COPYDATA failed");
}

std::vector<std::string> VantrellClient::State() {
    HWND main = m_main;
    return {std::string("window ") + (m_window.Get() ? Hex(m_window.Get()) : "none"),
            std::string("notify window ") + (main ? Hex(main) : "not handed yet")};
}

} // namespace velmora::sim
