// The two audio tables the adapter gives the host stack: decoded A2DP music and the hands-free audio
// events, forwarded to the context's players on the stack's threads.
#pragma once

#include "wrenbtsdk.h"

class CBtAudioCallbacks {
public:
    static const BtStackA2dpAudioCallbacks kA2dpAudio;
    static const BtStackHfpAudioCallbacks kHfpAudio;

    static int32_t A2dpOpen(int32_t sampleRate, int32_t channels, int32_t bits);
    static int32_t A2dpPlay();
    static int32_t A2dpPause();
    static int32_t A2dpStop();
    static int32_t A2dpData(const uint8_t* data, int32_t length);
    static int32_t HfpInit(int32_t sampleRate, int32_t channels, int32_t bits);
    static int32_t HfpStart();
    static int32_t HfpStop();
};
