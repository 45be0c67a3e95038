// velmora-sim ROOT carplay records [clear] | cpd-mac none|test | version TEXT|default: the CarPlay
// library's calls in order (the projection driver's MAC controls among them), the address "CPD1:" holds
// from the shell's start, and the version text the library answers. They act on the root's files, also
// before the shell starts. "carplay TYPE VALUE" stays the shell's (ShellCommand).
#pragma once

#include <ostream>
#include <string>
#include <vector>

class CarplayCommand {
public:
    static bool Handles(const std::vector<std::string>& words);
    static int Run(const std::string& root, const std::vector<std::string>& words, std::ostream& out,
                   std::ostream& err);
};
