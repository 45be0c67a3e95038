// velmora-sim ROOT speech prompt MS|on|off|level N: what the speech driver tells a running shell,
// as the data of "EVT_SPEECH_NOTIFICATION" (kind in bits 30..31, value below) and the event set.
#pragma once

#include <ostream>
#include <string>
#include <vector>

class SpeechCommand {
public:
    static bool Handles(const std::vector<std::string>& words);
    // Exit codes: 0 done, 1 failed, 2 usage.
    static int Run(const std::string& root, const std::vector<std::string>& words, std::ostream& err);
    // The event data of a notice, or false for words that are none.
    static bool EventData(const std::vector<std::string>& words, unsigned* data);
};
