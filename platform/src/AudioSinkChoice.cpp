/*
 * Turns the setting's text into a sink choice; matching is exact and case-sensitive, and unknown
 * text leaves the kind at Auto with known cleared. An unset variable arrives as null and counts as
 * empty.
 */
#include "AudioSinkChoice.h"

#include <cstdlib>
#include <string_view>

namespace velmora {

AudioSinkChoice AudioSinkChoice::Parse(const char* text) {
    AudioSinkChoice choice;
    std::string_view value = text ? text : "";
    if (value.empty() || value == "auto")
        return choice;
    if (value == "alsa") {
        choice.kind = Kind::Alsa;
    } else if (value == "null") {
        // The length test requires something before the suffix, so ".wav" alone is unknown.
        choice.kind = Kind::Null;
    } else if (value.size() > 4 && value.substr(value.size() - 4) == ".wav") {
        choice.kind = Kind::WavFile;
        choice.wavPath = value;
    } else {
        choice.known = false;
    }
    return choice;
}

AudioSinkChoice AudioSinkChoice::FromEnvironment() {
    return Parse(std::getenv("VELMORA_AUDIO_SINK"));
}

} // namespace velmora
