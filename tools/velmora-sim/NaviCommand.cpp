/*
 * Reads the state a navigation simulator publishes, or tells it through a named event to hide,
 * show or quit. The name picks both the publication and the event, so several simulators can share
 * a root. CarplayCommand also calls Run, with its client's name, for "carplay status".
 */
#include "NaviCommand.h"

#include "sim/navi/NaviSim.h"
#include "velmora/PlatformConfig.h"
#include "velmora/SharedPublication.h"
#include "windows.h"

using velmora::SharedPublication;
using velmora::sim::NaviSim;

bool NaviCommand::Handles(const std::vector<std::string>& words) {
    return !words.empty() && words[0] == "navi";
}

int NaviCommand::Run(const std::string& root, const std::vector<std::string>& words, std::ostream& out,
                     std::ostream& err) {
    static const std::vector<std::string> kCommands = {"status", "hide", "show", "quit"};
    // Ends as the command's index in kCommands: "show" gives 2, an unknown word gives 4, the
    // list's size, and so the usage text. The tests on which below rely on this order.
    size_t which = 0;
    while (words.size() >= 2 && which < kCommands.size() && kCommands[which] != words[1])
        ++which;
    if (words.size() < 2 || words.size() > 3 || which == kCommands.size()) {
        err << "usage: velmora-sim ROOT navi status|hide|show|quit [NAME]\n";
        return 2;
    }
    velmora::Config().root = root;
    std::string name = words.size() == 3 ? words[2] : "Navi";
    SharedPublication::Contents contents;
    std::string error;
    // Done for the other commands too, as proof that a simulator is there. CreateEvent alone would
    // not tell, since it makes a missing event.
    if (!SharedPublication::Read(NaviSim::PublicationName(name), "navigation simulator " + name, &contents,
                                 &error)) {
        err << "velmora-sim: " << error << "\n";
        return 1;
    }
    if (which == 0) {
        out << contents.state;
        for (const std::string& line : contents.log)
            out << "changed: " << line << "\n";
        return 0;
    }
    HANDLE event = CreateEvent(nullptr, FALSE, FALSE, NaviSim::EventName(name).c_str());
    if (!event) {
        err << "velmora-sim: no event of the navigation simulator under " << root << "\n";
        return 1;
    }
    // Index 1 is hide, 2 is show and what remains is quit, so a command added to the list needs
    // its own case here. The data is stored before the event is set.
    SetEventData(event, static_cast<DWORD>(which == 1   ? NaviSim::Hide
                                           : which == 2 ? NaviSim::Show
                                                        : NaviSim::Quit));
    SetEvent(event);
    CloseHandle(event);
    return 0;
}
