/*
 * Packs a speech notice into one 32-bit value and delivers it through a named event. EventData
 * checks the words and builds the value before anything is touched; Run then puts the root into
 * the shared configuration, creates the event, stores the value and sets the event.
 */
#include "SpeechCommand.h"

#include <cstdlib>

#include "velmora/PlatformConfig.h"
#include "windows.h"

namespace {

constexpr unsigned kValueMask = 0x3FFFFFFF;

bool Number(const std::string& text, unsigned* value) {
    // Nine digits give at most 999999999, which is below the mask's 1073741823, so an accepted
    // number never reaches the kind bits.
    if (text.empty() || text.find_first_not_of("0123456789") != std::string::npos || text.size() > 9)
        return false;
    *value = static_cast<unsigned>(std::strtoul(text.c_str(), nullptr, 10)) & kValueMask;
    return true;
}

} // namespace

bool SpeechCommand::Handles(const std::vector<std::string>& words) {
    return !words.empty() && words[0] == "speech";
}

// prompt MS: kind 0; on and off: kind 1 with 1 or 0; level N: kind 2.
bool SpeechCommand::EventData(const std::vector<std::string>& words, unsigned* data) {
    unsigned value = 0;
    // "on" gives 0x40000001, "off" 0x40000000 and "level 5" 0x80000005. On false, *data is left as
    // it was.
    if (words.size() == 3 && words[1] == "prompt" && Number(words[2], &value))
        *data = value;
    else if (words.size() == 2 && (words[1] == "on" || words[1] == "off"))
        *data = 1u << 30 | (words[1] == "on" ? 1u : 0u);
    else if (words.size() == 3 && words[1] == "level" && Number(words[2], &value))
        *data = 2u << 30 | value;
    else
        return false;
    return true;
}

int SpeechCommand::Run(const std::string& root, const std::vector<std::string>& words, std::ostream& err) {
    unsigned data = 0;
    if (!EventData(words, &data)) {
        err << "usage: velmora-sim ROOT speech prompt MS|on|off|level N\n";
        return 2;
    }
    velmora::Config().root = root;
    HANDLE event = CreateEvent(nullptr, FALSE, FALSE, u"EVT_SPEECH_NOTIFICATION");
    if (!event) {
        err << "velmora-sim: no speech event under " << root << "\n";
        return 1;
    }
    // The data goes in before the event is set, so a waiter woken by SetEvent finds the new value.
    SetEventData(event, data);
    SetEvent(event);
    CloseHandle(event);
    return 0;
}
