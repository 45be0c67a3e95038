#include "ShellSocketCommands.h"

#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <sstream>
#include <thread>

#include "DisplayGamma.h"
#include "FrameCapture.h"
#include "MediaMonitor.h"
#include "PngWriter.h"
#include "velmora/Overlays.h"
#include "velmora/PlatformConfig.h"
#include "velmora/PrivateFolder.h"
#include "velmora/VideoInput.h"
#include "winuser.h"

namespace velmora {
namespace {

constexpr size_t kBase64Line = 76;
// A GUI thread busy longer than this gives a picture without the GL frame.
constexpr UINT kKeepWaitMs = 5000;

std::vector<std::string> Words(std::string_view line) {
    std::istringstream in{std::string(line)};
    std::vector<std::string> words;
    for (std::string w; in >> w;)
        words.push_back(w);
    return words;
}

std::string Video(const std::vector<std::string>& w, std::vector<std::string>* lines) {
    if (w.size() == 3 && w[1] == "signal" && (w[2] == "on" || w[2] == "off")) {
        SetVideoSignal(w[2] == "on");
        return "";
    }
    if (w.size() == 3 && w[1] == "system" && !w[2].empty() && w[2].size() <= 3 &&
        w[2].find_first_not_of("0123456789") == std::string::npos && std::stoi(w[2]) <= 255) {
        SetVideoColorSystem(static_cast<unsigned>(std::stoi(w[2])));
        return "";
    }
    if (w.size() == 2 && w[1] == "status") {
        *lines = VideoStatusLines();
        return "";
    }
    return "usage: video signal on|off | video system N (0..255) | video status";
}

// A whole 32-bit number, decimal or 0x-hexadecimal; a negative one as its two's complement.
bool Number32(const std::string& word, long long* value) {
    if (word.empty())
        return false;
    char* end = nullptr;
    *value = std::strtoll(word.c_str(), &end, 0);
    return *end == 0 && *value >= -0x80000000LL && *value <= 0xFFFFFFFFLL;
}

// Posts a message to the shell's UI window, as the shell's own parts do; an error text, or "".
std::string PostToUiWindow(UINT message, long long wParam, long long lParam) {
    HWND top = FindWindow(u"VELMORAUI", nullptr);
    HWND ui = top ? FindWindowEx(top, nullptr, u"MAIN_UI_WINDOW", nullptr) : nullptr;
    if (!ui)
        return "no UI window";
    if (!PostMessage(ui, message, static_cast<WPARAM>(static_cast<DWORD>(wParam)),
                     static_cast<LPARAM>(static_cast<int>(lParam))))
        return "the UI window is gone";
    return "";
}

// What the device page posts to open a panel: WM_MSG_CHANGE_PANEL (0x8926) with the panel id and its
// enter parameter.
std::string Page(const std::vector<std::string>& w) {
    constexpr UINT kChangePanel = 0x8926;
    long long id = 0, para = 0;
    if (w.size() < 2 || w.size() > 3 || !Number32(w[1], &id) || (w.size() == 3 && !Number32(w[2], &para)))
        return "usage: page PANELID [PARA]";
    return PostToUiWindow(kChangePanel, id, para);
}

// What the CarPlay adapter posts for a notice of the phone's session: WM_MSG_CARPLAY (0x895A) with the
// notice's type and value.
std::string CarPlay(const std::vector<std::string>& w) {
    constexpr UINT kCarPlay = 0x895A;
    long long type = 0, value = 0;
    if (w.size() != 3 || !Number32(w[1], &type) || !Number32(w[2], &value))
        return "usage: carplay TYPE VALUE";
    return PostToUiWindow(kCarPlay, type, value);
}

// Frames are read back only while someone asks: the second frame presented after the request is one
// (the first may have been under way already). The render thread presents one at least every
// half second, so a few seconds are a bound against a shell that draws no more.
bool ReadBackAFrame() {
    constexpr int kWaitMs = 5000;
    RequestFrameCapture(true);
    const uint64_t from = PresentedFrameCount();
    for (int waited = 0; PresentedFrameCount() < from + 2 && waited < kWaitMs; waited += 10)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    RequestFrameCapture(false);
    return PresentedFrameCount() >= from + 2;
}

// The PNG goes through a private file, as the writer writes files.
std::string Screen(std::vector<std::string>* lines) {
    std::string dir = PrivateFolder::Ensure(Config().root);
    if (dir.empty())
        return "no private folder";
    std::string path = dir + "/screen-" + std::to_string(getpid()) + ".png";
    std::string why;
    // The GL picture as the screen's surface holds it, read on its window's thread; failing that, the
    // next frames presented are read back.
    if (auto* window = static_cast<HWND>(FrameCapture::Instance().Window())) {
        DWORD_PTR kept = 0;
        SendMessageTimeout(window, FrameCapture::kKeepMessage, 0, 0, SMTO_NORMAL, kKeepWaitMs, &kept);
    }
    CapturedFrame probe;
    if (!GetLastPresentedFrame(&probe) && !ReadBackAFrame())
        return "no frame was presented";
    CapturedFrame frame;
    ComposeScreen(&frame);
    if (!PngWriter::Write(path, frame.width, frame.height, frame.rgba.data(), &why))
        return why;
    std::ifstream in(path, std::ios::binary);
    std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    unlink(path.c_str());
    std::string text = ShellSocketCommands::Base64(bytes);
    for (size_t at = 0; at < text.size(); at += kBase64Line)
        lines->push_back(text.substr(at, kBase64Line));
    return "";
}

} // namespace

bool ShellSocketCommands::Takes(std::string_view line) {
    std::vector<std::string> w = Words(line);
    return !w.empty() && (w[0] == "video" || w[0] == "screen" || w[0] == "page" || w[0] == "carplay" ||
                          w[0] == "media" || w[0] == "display");
}

std::string ShellSocketCommands::Run(std::string_view line, std::vector<std::string>* lines) {
    std::vector<std::string> w = Words(line);
    if (w.empty())
        return "empty command";
    if (w[0] == "video")
        return Video(w, lines);
    if (w[0] == "screen" && w.size() == 1)
        return Screen(lines);
    if (w[0] == "page")
        return Page(w);
    if (w[0] == "carplay")
        return CarPlay(w);
    if (w[0] == "media")
        return MediaMonitor::Instance().Command(w, lines);
    if (w[0] == "display")
        return DisplayGamma::Command(w, lines);
    return "unknown command";
}

std::string ShellSocketCommands::Base64(const std::string& bytes) {
    static const char kDigits[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::string out;
    out.reserve((bytes.size() + 2) / 3 * 4);
    for (size_t i = 0; i < bytes.size(); i += 3) {
        uint32_t v = static_cast<uint8_t>(bytes[i]) << 16;
        if (i + 1 < bytes.size())
            v |= static_cast<uint8_t>(bytes[i + 1]) << 8;
        if (i + 2 < bytes.size())
            v |= static_cast<uint8_t>(bytes[i + 2]);
        out += kDigits[v >> 18 & 63];
        out += kDigits[v >> 12 & 63];
        out += i + 1 < bytes.size() ? kDigits[v >> 6 & 63] : '=';
        out += i + 2 < bytes.size() ? kDigits[v & 63] : '=';
    }
    return out;
}

} // namespace velmora
