/*
 * Finds a window by its class path and prints its handle, posts or sends it a message, or passes
 * it a block of bytes. Run first sets the root and the cross-process switch in the shared
 * configuration, which the window calls after it run under, then chooses by the word following
 * "window". Message and CopyData parse their arguments before they look up the window, so bad
 * input ends without touching one. Both print the receiver's result in hex when they waited for
 * it.
 */
#include "WindowCommand.h"

#include <cstdio>
#include <cstdlib>

#include "velmora/PlatformConfig.h"
#include "windows.h"
#include "winstring.h"

namespace {

// Base 0 makes "74" and "0x4A" the same number. The whole word must be used up; on a false return
// *value may already have changed, so go by the return value.
bool Number(const std::string& word, unsigned long long* value) {
    if (word.empty())
        return false;
    char* end = nullptr;
    *value = std::strtoull(word.c_str(), &end, 0);
    return *end == 0;
}

// "CLASS" is a top-level window; "PARENT/CHILD" a child of one (the UI window: VELMORAUI/MAIN_UI_WINDOW).
HWND FindByPath(const std::string& path) {
    size_t slash = path.find('/');
    // Without a slash, npos makes substr take the whole path. Only the first slash splits, and the
    // part after it is one class name, searched among the direct children.
    HWND hwnd = FindWindow(velmora::Utf8ToUtf16(path.substr(0, slash)).c_str(), nullptr);
    if (!hwnd || slash == std::string::npos)
        return hwnd;
    return FindWindowEx(hwnd, nullptr, velmora::Utf8ToUtf16(path.substr(slash + 1)).c_str(), nullptr);
}

// A number, or the name of a registered message.
UINT MessageId(const std::string& word) {
    unsigned long long id = 0;
    if (Number(word, &id))
        return static_cast<UINT>(id);
    // Registering a name that is already known returns its existing number, and a new name gets a
    // fresh one, so a misspelt name is not refused here.
    return RegisterWindowMessage(velmora::Utf8ToUtf16(word).c_str());
}

// "hex:0011FF" gives those bytes, any other text its UTF-8 bytes.
bool Payload(const std::string& text, std::string* bytes) {
    if (text.rfind("hex:", 0) != 0) {
        *bytes = text;
        return true;
    }
    // "hex:0011FF" becomes the bytes 0x00, 0x11 and 0xFF; the string counts its length, so zero
    // bytes survive. An odd number of digits is refused, and "hex:" alone gives an empty payload.
    std::string digits = text.substr(4);
    if (digits.size() % 2)
        return false;
    bytes->clear();
    for (size_t i = 0; i < digits.size(); i += 2) {
        char* end = nullptr;
        std::string pair = digits.substr(i, 2);
        long v = std::strtol(pair.c_str(), &end, 16);
        if (*end)
            return false;
        bytes->push_back(static_cast<char>(v));
    }
    return true;
}

std::string Hex(unsigned long long v) {
    char text[32];
    std::snprintf(text, sizeof text, "0x%llx", v);
    return text;
}

// Reads the last error itself, so call it directly after the failed call, before anything else can
// change that value.
int Failed(std::ostream& err, const std::string& what) {
    err << "velmora-sim: " << what << " failed (error " << GetLastError() << ")\n";
    return 1;
}

} // namespace

bool WindowCommand::Handles(const std::vector<std::string>& words) {
    return !words.empty() && words[0] == "window";
}

int WindowCommand::Usage(std::ostream& err) {
    err << "usage: velmora-sim ROOT window post|send WINDOW MSG WPARAM LPARAM\n"
           "       velmora-sim ROOT window copydata WINDOW DWDATA TEXT|hex:BYTES\n"
           "       velmora-sim ROOT window find WINDOW\n"
           "  WINDOW is a top-level window's class, or PARENT/CHILD (VELMORAUI/MAIN_UI_WINDOW);\n"
           "  MSG a number or the name of a registered message.\n";
    return 2;
}

int WindowCommand::Run(const std::string& root, const std::vector<std::string>& words, std::ostream& out,
                       std::ostream& err) {
    velmora::Config().root = root;
    velmora::Config().crossProcessWindows = true;
    // Drops "window", so the helpers count from the verb: index 1 is the window, index 2 the
    // message or the tag.
    std::vector<std::string> rest(words.begin() + 1, words.end());
    if (rest.empty())
        return Usage(err);
    if (rest[0] == "copydata")
        return CopyData(rest, out, err);
    if (rest[0] == "find" && rest.size() == 2) {
        HWND hwnd = FindByPath(rest[1]);
        if (!hwnd) {
            err << "velmora-sim: no window " << rest[1] << " under " << root << "\n";
            return 2;
        }
        out << Hex(reinterpret_cast<uintptr_t>(hwnd)) << "\n";
        return 0;
    }
    if ((rest[0] == "post" || rest[0] == "send") && rest.size() == 5)
        return Message(rest, out, err);
    return Usage(err);
}

int WindowCommand::Message(const std::vector<std::string>& words, std::ostream& out, std::ostream& err) {
    unsigned long long wParam = 0, lParam = 0;
    if (!Number(words[3], &wParam) || !Number(words[4], &lParam))
        return Usage(err);
    UINT msg = MessageId(words[2]);
    // Compared after MessageId has resolved the word, so decimal and hex spellings are both
    // caught.
    if (msg == WM_COPYDATA) { // its LPARAM is a record here, not a number from the command line
        err << "velmora-sim: WM_COPYDATA (0x4A) carries a record: use window copydata WINDOW DWDATA "
               "TEXT|hex:BYTES\n";
        return 2;
    }
    HWND hwnd = FindByPath(words[1]);
    if (!hwnd) {
        err << "velmora-sim: no window " << words[1] << "\n";
        return 2;
    }
    // Cleared so that the code Failed prints is not one left over from the window lookup.
    SetLastError(0);
    // A post returns without waiting and has no result to print; a send waits with no time limit
    // for the receiver's answer.
    if (words[0] == "post")
        return PostMessage(hwnd, msg, wParam, static_cast<LPARAM>(lParam)) ? 0 : Failed(err, "post");
    DWORD_PTR result = 0;
    if (!SendMessageTimeout(hwnd, msg, wParam, static_cast<LPARAM>(lParam), SMTO_NORMAL, INFINITE, &result))
        return Failed(err, "send");
    out << Hex(result) << "\n";
    return 0;
}

int WindowCommand::CopyData(const std::vector<std::string>& words, std::ostream& out, std::ostream& err) {
    unsigned long long tag = 0;
    std::string bytes;
    if (words.size() != 4 || !Number(words[2], &tag) || !Payload(words[3], &bytes))
        return Usage(err);
    HWND hwnd = FindByPath(words[1]);
    if (!hwnd) {
        err << "velmora-sim: no window " << words[1] << "\n";
        return 2;
    }
    // The record points into the local bytes, so it has to be sent and not posted: the call blocks
    // until the receiver is done with them. The size leaves out any terminating zero, so "AB"
    // travels as 2 bytes, and an empty text as a null pointer with size 0.
    COPYDATASTRUCT cds{static_cast<ULONG_PTR>(tag), static_cast<DWORD>(bytes.size()),
                       bytes.empty() ? nullptr : bytes.data()};
    DWORD_PTR result = 0;
    SetLastError(0);
    if (!SendMessageTimeout(hwnd, WM_COPYDATA, 0, reinterpret_cast<LPARAM>(&cds), SMTO_NORMAL, INFINITE,
                            &result))
        return Failed(err, "copydata");
    out << Hex(result) << "\n";
    return 0;
}
