/*
 * Asks a running shell for its audio state and prints the answer. Run finds the shell's window,
 * posts it a message with a token, then calls Answer repeatedly until the shared publication opens
 * with that token or time runs out. The post itself brings nothing back, so the token is what ties
 * the published text to this request.
 */
#include "AudioCommand.h"

#include <unistd.h>

#include <chrono>
#include <thread>

#include "velmora/PlatformConfig.h"
#include "velmora/SharedPublication.h"
#include "windows.h"

namespace {

// Serves both as the registered message's name and as the publication's name.
constexpr const WCHAR* kName = u"VELMORA_AUDIO_STATE";

// The published lines after "token N", once they answer token.
bool Answer(DWORD token, std::vector<std::string>* lines) {
    velmora::SharedPublication::Contents contents;
    std::string error;
    if (!velmora::SharedPublication::Read(kName, "shell", &contents, &error))
        return false;
    std::vector<std::string> all = velmora::SharedPublication::Lines(contents.state);
    if (all.empty() || all[0] != "token " + std::to_string(token))
        return false;
    lines->assign(all.begin() + 1, all.end());
    return true;
}

} // namespace

bool AudioCommand::Handles(const std::vector<std::string>& words) {
    return !words.empty() && words[0] == "audio";
}

int AudioCommand::Run(const std::string& root, const std::vector<std::string>& words, std::ostream& out,
                      std::ostream& err) {
    if (words.size() != 1) {
        err << "usage: velmora-sim ROOT audio\n";
        return 2;
    }
    velmora::Config().root = root;
    velmora::Config().crossProcessWindows = true;
    HWND hwnd = FindWindow(u"VELMORAUI", nullptr);
    if (!hwnd) {
        err << "velmora-sim: no shell running under " << root << "\n";
        return 2;
    }
    // Mixes the process id with the clock so that successive runs differ: pid 1234 at tick 5 gives
    // 1234 ^ 327680 = 328914, awaited as "token 328914".
    const DWORD token = static_cast<DWORD>(getpid()) ^ static_cast<DWORD>(GetTickCount() << 16);
    if (!PostMessage(hwnd, RegisterWindowMessage(kName), token, 0)) {
        err << "velmora-sim: the shell under " << root << " takes no message (" << GetLastError() << ")\n";
        return 2;
    }
    std::vector<std::string> lines;
    auto giveUp = std::chrono::steady_clock::now() + std::chrono::milliseconds(kAnswerMs);
    // The deadline is checked after a failed read, so at least one read takes place.
    while (!Answer(token, &lines)) {
        if (std::chrono::steady_clock::now() > giveUp) {
            err << "velmora-sim: the shell under " << root << " did not answer\n";
            return 2;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    for (const std::string& line : lines)
        out << line << "\n";
    out.flush();
    return 0;
}
