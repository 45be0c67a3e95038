// velmora-sim ROOT navi status|hide|show|quit [NAME]: reads or drives the navigation simulator of a
// root (NAME "Navi" unless given, e.g. "NaviUpdate"): status prints what was done to its window and
// its threads' priorities, then the changes in order; the others ask it to hide or show its window,
// or to end.
#pragma once

#include <ostream>
#include <string>
#include <vector>

class NaviCommand {
public:
    static bool Handles(const std::vector<std::string>& words);
    // Exit codes: 0 done, 1 no simulator running, 2 usage.
    static int Run(const std::string& root, const std::vector<std::string>& words, std::ostream& out,
                   std::ostream& err);
};
