// When a held key of the CAN box ends without its release: the rule that keeps a lost release from
// repeating a key for ever.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "shell/KeyTable.h"
#include "vehicle/CanBoxKeyHold.h"

namespace {

// One word of the box at a time: "P<code>" pressed, "R<code>" released, "M" another good message,
// "B" a message that failed its check, "T<ms>" the poll timer at that time (keys come at time 0, or at
// the last tick's time).
std::vector<int> Play(const std::vector<std::string>& steps) {
    CCanBoxKeyHold hold(1000);
    std::vector<int> released;
    DWORD now = 0;
    for (const std::string& s : steps) {
        std::optional<BYTE> r;
        const int n = s.size() > 1 ? std::stoi(s.substr(1), nullptr, 16) : 0;
        switch (s[0]) {
        case 'P':
            r = hold.OnKey(static_cast<BYTE>(n), 1, now);
            break;
        case 'R':
            r = hold.OnKey(static_cast<BYTE>(n), 0, now);
            break;
        case 'M':
            r = hold.OnOtherMessage();
            break;
        case 'B':
            hold.OnBadCheck();
            break;
        case 'T':
            now = static_cast<DWORD>(std::stoi(s.substr(1)));
            r = hold.OnTick(now);
            break;
        }
        if (r)
            released.push_back(*r);
    }
    return released;
}

} // namespace

TEST(CanBoxKeyHold, AHeldKeyEndsWhenTheBoxNoLongerVouchesForIt) {
    struct Case {
        const char* what;
        std::vector<std::string> steps;
        std::vector<int> released; // the releases made up for the box
    } cases[] = {
        {"press and release: nothing to make up", {"P21", "R21", "T5000"}, {}},
        {"other messages while held say nothing", {"P21", "M", "M", "T999"}, {}},
        {"the time-out ends the hold", {"P21", "T999", "T1000", "T1100"}, {0x21}},
        {"the box pressing it again renews the time-out", {"P21", "T900", "P21", "T1800", "T1900"}, {0x21}},
        {"the release failed its check: the next good message ends the hold", {"P21", "B", "M", "M"}, {0x21}},
        {"after a failed check the same key pressed again is still held",
         {"P21", "B", "P21", "M", "T999"},
         {}},
        {"a failed check with no key held is nothing", {"B", "P21", "M"}, {}},
        {"a press of another key lets go of the first", {"P21", "B", "P20", "R20"}, {0x21}},
        {"a release ends the hold whichever code it names", {"P21", "R20", "T5000"}, {}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Play(c.steps), c.released) << c.what;
}

TEST(CanBoxKeyHold, TheTimeOutIsTheKeyTablesLongestHold) {
    EXPECT_EQ(CCanBoxKeyHold::LongestHoldOf(g_ShellKeyTable, kShellKeyCount), 1000u);
    const KeyDef two[] = {{1, 1, 0, 7, 150, 600, 0, nullptr, nullptr},
                          {2, 2, 0, 0x3B, 0, 800, 500, nullptr, nullptr}};
    EXPECT_EQ(CCanBoxKeyHold::LongestHoldOf(two, 2), 800u);
    EXPECT_EQ(CCanBoxKeyHold::LongestHoldOf(nullptr, 0), 0u);
}
