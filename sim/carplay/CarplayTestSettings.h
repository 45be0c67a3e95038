// The factory-menu answers of the CarPlay library stand-in, kept in files of the root's private folder
// so that they hold before the shell starts: the tester's report or error and how long the check takes
// ("carplay-tester"), a refused test mode ("carplay-testmode") and the session's peer, or none
// ("carplay-session"). `velmora-sim ROOT carplay tester|testmode|session` writes them.
#pragma once

#include <optional>
#include <string>

namespace velmora::sim::carplay {

class CarplayTestSettings {
public:
    struct Tester {
        std::string report = "tester: link ok";
        int error = 0;
        int delayMs = 0;
    };

    static Tester ReadTester(const std::string& folder);
    static bool WriteTester(const std::string& folder, const Tester& tester);
    static bool TestModeRefused(const std::string& folder);
    static bool WriteTestMode(const std::string& folder, bool refuse);
    // The session's peer address, "" for no session; nullopt when no file says either.
    static std::optional<std::string> Session(const std::string& folder);
    static bool WriteSession(const std::string& folder, const std::string& address);
};

} // namespace velmora::sim::carplay
