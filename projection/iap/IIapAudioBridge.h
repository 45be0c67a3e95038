// What the player asks of the iPod's USB audio bridge: to run, and to follow a new sample rate.
#pragma once

#include "windows.h"

class IIapAudioBridge {
public:
    virtual ~IIapAudioBridge() = default;
    virtual void Resume() = 0;
    virtual void SetSampleRate(DWORD rate) = 0;
};
