#include "ShellSocketCommands.h"

#include <unistd.h>

#include <chrono>
#include <fstream>
#include <iterator>
#include <sstream>
#include <thread>

#include "PngWriter.h"
#include "velmora/FrameCapture.h"
#include "velmora/Overlays.h"
#include "velmora/PlatformConfig.h"
#include "velmora/PrivateFolder.h"
#include "velmora/VideoInput.h"

namespace velmora {
namespace {

constexpr size_t kBase64Line = 76;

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

// The PNG goes through a private file, as the writer writes files.
std::string Screen(std::vector<std::string>* lines) {
    std::string dir = PrivateFolder::Ensure(Config().root);
    if (dir.empty())
        return "no private folder";
    std::string path = dir + "/screen-" + std::to_string(getpid()) + ".png";
    std::string why;
    CapturedFrame frame;
    // A frame is read back only when asked for, and only the GL thread can read the one its surface
    // holds: ask for the frames to come and take the second (the first may have been shown before
    // the request); with no frame drawn in 5 s, the screen as it is kept.
    RequestFrameCapture(true);
    const uint64_t before = PresentedFrameCount();
    for (int waited = 0; waited < 5000 && PresentedFrameCount() < before + 2; waited += 10)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    ComposeScreen(&frame);
    RequestFrameCapture(false);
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
    return !w.empty() && (w[0] == "video" || w[0] == "screen");
}

std::string ShellSocketCommands::Run(std::string_view line, std::vector<std::string>* lines) {
    std::vector<std::string> w = Words(line);
    if (w.empty())
        return "empty command";
    if (w[0] == "video")
        return Video(w, lines);
    if (w[0] == "screen" && w.size() == 1)
        return Screen(lines);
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
