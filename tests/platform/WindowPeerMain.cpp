// The second process of the cross-process window tests: platform_tests started again with
// VELMORA_WINDOW_PEER set runs the commands of its command line here, before any test, and exits.
// Each command prints one line on stdout.
#include <stdio.h>
#include <stdlib.h>
#include <unistd.h>

#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "RemoteWindowServer.h"
#include "velmora/PlatformConfig.h"
#include "windows.h"
#include "winstring.h"

namespace {

// Set by find, findchild and target, then used by post, send and copydata; null after a failed
// lookup.
HWND g_target = nullptr;

// Writes past stdio, since _exit would drop a buffered line, and with one call, so that the line
// and its newline go out together.
void Say(const std::string& line) {
    std::string text = line + "\n";
    (void)!write(1, text.data(), text.size());
}

std::string Hex(uint64_t v) {
    char text[32];
    snprintf(text, sizeof text, "0x%llx", static_cast<unsigned long long>(v));
    return text;
}

// "reg:NAME" registers NAME; anything else is a number.
UINT Message(const std::string& word) {
    if (word.rfind("reg:", 0) == 0)
        return RegisterWindowMessage(velmora::Utf8ToUtf16(word.substr(4)).c_str());
    // Base 0 follows the prefix: "0x10" is 16, "010" is 8 and "10" is 10.
    return static_cast<UINT>(strtoul(word.c_str(), nullptr, 0));
}

uint64_t Number(const std::string& word) {
    return strtoull(word.c_str(), nullptr, 0);
}

// Registered messages start at 0xC000, so window creation and other system messages get default
// handling. For the rest, wParam picks a scripted behaviour, or is doubled as the answer: 21 gives
// 42.
LRESULT CALLBACK PeerProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    if (msg < 0xC000)
        return DefWindowProc(hwnd, msg, wParam, lParam);
    if (wParam == 0xDEAD)
        _exit(3); // dies before answering
    if (wParam == 0xB10C)
        for (;;)
            pause();      // never answers
    // Nests a send inside the one being handled. If that window answers 7, the first sender gets
    // 107.
    if (wParam == 0xEC40) // sends back to the window in lParam before answering
        return SendMessage(reinterpret_cast<HWND>(lParam), msg, 5, 0) + 100;
    // A visible foreground window of 800 by 480 at the origin gives 1 + 4 + 8 = 13 in the low
    // byte, 0x1E03200D in all. Width has bits 8 to 19, so from 4096 on it would run into the
    // height.
    if (wParam == 0x57A7) { // its state, packed: visible, topmost, foreground, at (0, 0), width, height
        RECT r{};
        GetWindowRect(hwnd, &r);
        bool topmost = (GetWindowLong(hwnd, GWL_EXSTYLE) & WS_EX_TOPMOST) != 0;
        return (IsWindowVisible(hwnd) ? 1 : 0) | (topmost ? 2 : 0) | (GetForegroundWindow() == hwnd ? 4 : 0) |
               (r.left == 0 && r.top == 0 ? 8 : 0) | static_cast<LRESULT>(r.right - r.left) << 8 |
               static_cast<LRESULT>(r.bottom - r.top) << 20;
    }
    // Ends the loop in Serve; this message still gets its doubled answer.
    if (lParam == 0x51)
        PostQuitMessage(0);
    return static_cast<LRESULT>(wParam * 2);
}

// Makes a hidden window of the given class and answers messages until told to quit. Commands after
// it on the command line wait until then.
void Serve(const std::string& cls) {
    std::u16string name = velmora::Utf8ToUtf16(cls);
    WNDCLASS wc{};
    wc.lpfnWndProc = PeerProc;
    wc.lpszClassName = name.c_str();
    RegisterClass(&wc);
    HWND hwnd = CreateWindow(name.c_str(), u"peer", WS_POPUP, 0, 0, 1, 1, nullptr, nullptr, nullptr, nullptr);
    // Printed once the window exists, so whoever reads this line can use the handle at once.
    Say("serving " + Hex(reinterpret_cast<uintptr_t>(hwnd)));
    MSG m;
    while (GetMessage(&m, nullptr, 0, 0) > 0)
        DispatchMessage(&m);
    Say("served");
}

// Sends size bytes of a fixed pattern: 3, 10, 17 and so on, kept to the low eight bits, so byte 37
// is 262 - 256 = 6. Size 0 sends a null pointer.
void CopyData(uint64_t tag, size_t size) {
    std::string bytes(size, '\0');
    for (size_t i = 0; i < size; ++i)
        bytes[i] = static_cast<char>(i * 7 + 3);
    COPYDATASTRUCT cds{static_cast<ULONG_PTR>(tag), static_cast<DWORD>(size), size ? bytes.data() : nullptr};
    LRESULT r = SendMessage(g_target, WM_COPYDATA, 0, reinterpret_cast<LPARAM>(&cds));
    Say("copydata " + Hex(static_cast<uint64_t>(r)));
}

// Runs one command starting at words[i]; returns how many words it took.
size_t Run(const std::vector<std::string>& w, size_t i) {
    // The count returned includes the command word and is fixed for each command, even when
    // arguments are missing.
    const std::string& c = w[i];
    // A missing word reads as empty, which Number turns into 0.
    auto arg = [&](size_t k) { return i + k < w.size() ? w[i + k] : std::string(); };
    if (c == "find") {
        g_target = FindWindow(velmora::Utf8ToUtf16(arg(1)).c_str(), nullptr);
        Say(g_target ? "found" : "none");
        return 2;
    }
    // Takes a handle as a number and, unlike the other commands, prints nothing.
    if (c == "target") {
        g_target = reinterpret_cast<HWND>(static_cast<uintptr_t>(Number(arg(1))));
        return 2;
    }
    // Searches below the current target and replaces it, so repeated use walks down the tree.
    if (c == "findchild") {
        g_target = FindWindowEx(g_target, nullptr, velmora::Utf8ToUtf16(arg(1)).c_str(), nullptr);
        Say(g_target ? "found" : "none");
        return 2;
    }
    if (c == "post" || c == "broadcast") {
        HWND to = c == "post" ? g_target : HWND_BROADCAST;
        // Clears an older error, so that the one printed comes from this call.
        SetLastError(0);
        BOOL ok = PostMessage(to, Message(arg(1)), Number(arg(2)), static_cast<LPARAM>(Number(arg(3))));
        Say(c + " " + std::to_string(ok) + " " + std::to_string(GetLastError()));
        return 4;
    }
    if (c == "send") {
        SetLastError(0);
        LRESULT r =
            SendMessage(g_target, Message(arg(1)), Number(arg(2)), static_cast<LPARAM>(Number(arg(3))));
        Say("send " + Hex(static_cast<uint64_t>(r)) + " " + std::to_string(GetLastError()));
        return 4;
    }
    if (c == "copydata") {
        CopyData(Number(arg(1)), static_cast<size_t>(Number(arg(2))));
        return 3;
    }
    if (c == "register") {
        Say("register " + Hex(Message("reg:" + arg(1))));
        return 2;
    }
    if (c == "serve") {
        Serve(arg(1));
        return 2;
    }
    // Only this word is skipped; its arguments are then tried as commands.
    Say("unknown " + c);
    return 1;
}

// Reads the arguments from /proc because this runs before main has received them. Each one ends in
// a NUL: "exe\0find\0Foo\0" gives three words, the last NUL adds none, and an empty argument keeps
// its place.
std::vector<std::string> CommandLine() {
    std::ifstream in("/proc/self/cmdline", std::ios::binary);
    std::string all((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::vector<std::string> words;
    for (size_t at = 0; at < all.size();) {
        size_t end = all.find('\0', at);
        if (end == std::string::npos)
            end = all.size();
        words.push_back(all.substr(at, end - at));
        at = end + 1;
    }
    return words;
}

// Returns only in a normal test run. In the peer, both settings are in place before the first
// command uses a window, and the process ends here.
int RunPeerIfAsked() {
    const char* root = getenv("VELMORA_WINDOW_PEER");
    if (!root)
        return 0;
    velmora::Config().root = root;
    velmora::Config().crossProcessWindows = true;
    std::vector<std::string> words = CommandLine();
    // Word 0 is the program path.
    for (size_t i = 1; i < words.size();)
        i += Run(words, i);
    velmora::RemoteWindowServer::AwaitAnswers(); // _exit skips the exit handlers
    _exit(0);
}

// Initialising this constant is what starts the peer, ahead of main.
[[maybe_unused]] const int kPeerRan = RunPeerIfAsked();

} // namespace
