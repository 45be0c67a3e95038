// Where the media engine's sound goes, as VELMORA_AUDIO_SINK says: "auto" (or unset) plays on ALSA
// when a playback device exists, else on a null sink paced like a device; "alsa" insists on ALSA;
// "null" drops the sound as fast as it decodes (tests); a path ending in ".wav" writes it to that
// host file.
#pragma once

#include <string>

namespace velmora {

struct AudioSinkChoice {
    enum class Kind { Auto, Alsa, Null, WavFile };
    Kind kind = Kind::Auto;
    std::string wavPath; // for WavFile
    bool known = true;   // false: the text was not understood and Auto was taken

    static AudioSinkChoice Parse(const char* text);
    // The choice of the environment in force.
    static AudioSinkChoice FromEnvironment();
};

} // namespace velmora
