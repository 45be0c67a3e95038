/*
 * Reports an MHL connection change by storing a status in a named event and then setting it.
 */
#include "MhlCommand.h"

#include "velmora/PlatformConfig.h"
#include "windows.h"

bool MhlCommand::Handles(const std::vector<std::string>& words) {
    return !words.empty() && words[0] == "mhl";
}

int MhlCommand::Run(const std::string& root, const std::vector<std::string>& words, std::ostream& err) {
    if (words.size() != 2 || (words[1] != "connect" && words[1] != "disconnect")) {
        err << "usage: velmora-sim ROOT mhl connect|disconnect\n";
        return 2;
    }
    velmora::Config().root = root;
    HANDLE event = CreateEvent(nullptr, FALSE, FALSE, u"EVT_MHL_NOTIFICATION");
    if (!event) {
        err << "velmora-sim: no MHL event under " << root << "\n";
        return 1;
    }
    // Connect gives 65536 + 10 = 0x1000A, disconnect 0x10005. The data must be in place before
    // SetEvent wakes a reader.
    SetEventData(event, 1u << 16 | (words[1] == "connect" ? 10u : 5u));
    SetEvent(event);
    CloseHandle(event);
    return 0;
}
