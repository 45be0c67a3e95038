/*
 * Waits for a named event and prints the data attached to it as eight hexadecimal digits. The name
 * is taken as given, with no list of permitted ones.
 */
#include "EventCommand.h"

#include <cstdio>
#include <cstdlib>

#include "velmora/PlatformConfig.h"
#include "windows.h"

bool EventCommand::Handles(const std::vector<std::string>& words) {
    return !words.empty() && words[0] == "event";
}

int EventCommand::Run(const std::string& root, const std::vector<std::string>& words, std::ostream& out,
                      std::ostream& err) {
    // True for a well-formed fourth word: one to nine digits, which fit a DWORD. Four words with
    // timed false end in the usage text.
    bool timed = words.size() == 4 && !words[3].empty() && words[3].size() <= 9 &&
                 words[3].find_first_not_of("0123456789") == std::string::npos;
    if ((words.size() != 3 && !timed) || words[1] != "wait" || words[2].empty()) {
        err << "usage: velmora-sim ROOT event wait NAME [MS]\n";
        return 2;
    }
    DWORD ms = timed ? static_cast<DWORD>(std::strtoul(words[3].c_str(), nullptr, 10)) : 60000;
    velmora::Config().root = root;
    std::u16string name = velmora::Utf8ToUtf16(words[2]);
    // Creates the event if nobody has yet, so the wait can begin before its sender is up. It
    // resets itself, so a successful wait consumes the signal.
    HANDLE event = CreateEvent(nullptr, FALSE, FALSE, name.c_str());
    if (!event) {
        err << "velmora-sim: cannot open the event " << words[2] << "\n";
        return 1;
    }
    DWORD result = WaitForSingleObject(event, ms);
    DWORD data = GetEventData(event);
    CloseHandle(event);
    if (result != WAIT_OBJECT_0) {
        err << "velmora-sim: " << words[2] << " was not set in " << ms << " ms\n";
        return 1;
    }
    char text[32];
    // Data 8738 prints as "set 0x00002222".
    std::snprintf(text, sizeof text, "0x%08X", static_cast<unsigned>(data));
    out << "set " << text << "\n";
    out.flush();
    return 0;
}
