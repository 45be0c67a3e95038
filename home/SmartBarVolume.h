// The volume indicator. Its pictures and behaviour come with the shell chrome.
#pragma once

#include "SmartBar.h"

class CSmartBarVolume : public CSmartBar {
public:
    // What the bar draws; stored and drawn with the shell chrome.
    void SetVolume(DWORD, DWORD) {}
    void SetMute(BOOL) {}
    void SetMuteState(DWORD) {}
};
