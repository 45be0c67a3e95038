// The controller's audio state as `velmora-sim ROOT audio` shows it: velmora-sim posts the registered
// message "VELMORA_AUDIO_STATE" with a token to the top-level window, and the controller publishes these
// lines, the token first, in the shared memory of the same name.
#pragma once

#include <string>

#include "windows.h"

class AudioStateText {
public:
    struct Values {
        DWORD idSource = 0;
        int volumeTarget = 0, volumeCurrent = 0;
        int mediaVolume = 0, phoneVolume = 0, naviVolume = 0;
        BOOL bCodec = 0; // the codec exists: the next values are its
        BOOL bCodecReady = 0;
        int codecVolume = 0, codecApplied = 0, codecAlternate = 0;
        BOOL bManualMute = 0, bHardwareMute = 0, bCodecMute = 0, bFadeMute = 0, bDucked = 0;
        BOOL bMixer = 0;
        int hfStatus = 0, workMode = 0;
        DWORD idPowerState = 0;
        BOOL bPowerOperating = 0, bSpeech = 0, bCall = 0;
    };

    static std::string Format(DWORD token, const Values& v);
    static UINT Message();
    static constexpr const WCHAR* kName = u"VELMORA_AUDIO_STATE";
};
