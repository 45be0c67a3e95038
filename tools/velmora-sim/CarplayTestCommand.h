// velmora-sim ROOT carplay tester TEXT [MS] | tester error N [MS] | testmode accept|refuse |
// session connect [ADDR] | session disconnect: what the CarPlay library answers the factory menu — the
// tester's report ("\n" in TEXT is a line feed) or error and how long its check takes, whether the test
// mode is taken, and the session's peer (the simulated phone, 127.0.0.2, unless ADDR is given). Kept in
// the root's files, so they also hold before the shell starts.
#pragma once

#include <ostream>
#include <string>
#include <vector>

class CarplayTestCommand {
public:
    static bool Handles(const std::vector<std::string>& words);
    static int Run(const std::string& folder, const std::vector<std::string>& words, std::ostream& err);
};
