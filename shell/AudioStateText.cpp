/*
 * Turns a snapshot of the audio state into text, one topic a line with the token first, and
 * supplies the number of the message that asks for it.
 */
#include "AudioStateText.h"

#include <cstdio>

namespace {

std::string Line(const char* format, auto... values) {
    char text[160];
    // Output beyond 159 characters is cut. The line end is added afterwards, so even a cut line
    // keeps it.
    std::snprintf(text, sizeof text, format, values...);
    return std::string(text) + "\n";
}

} // namespace

std::string AudioStateText::Format(DWORD token, const Values& v) {
    std::string text = Line("token %u", unsigned(token));
    text += Line("source 0x%x", unsigned(v.idSource));
    text += Line("volume target %d current %d media %d phone %d navigation %d", v.volumeTarget,
                 v.volumeCurrent, v.mediaVolume, v.phoneVolume, v.naviVolume);
    if (v.bCodec)
        text += Line("codec ready %d volume %d applied %d alternate %d", v.bCodecReady, v.codecVolume,
                     v.codecApplied, v.codecAlternate);
    else
        text += "codec none\n";
    text += Line("mute manual %d hardware %d codec %d fade %d ducked %d", v.bManualMute, v.bHardwareMute,
                 v.bCodecMute, v.bFadeMute, v.bDucked);
    text += Line("mixer %d", v.bMixer);
    text += Line("hands-free %d", v.hfStatus);
    text += Line("work mode %d", v.workMode);
    text += Line("power %u operating %d", unsigned(v.idPowerState), v.bPowerOperating);
    text += Line("speech %d call %d", v.bSpeech, v.bCall);
    return text;
}

UINT AudioStateText::Message() {
    // Windows gives the same number to each program registering the same name, so one
    // registration, kept in the static, is enough.
    static const UINT message = RegisterWindowMessage(kName);
    return message;
}
