// The media strip. Its pictures and behaviour come with the shell chrome.
#pragma once

#include "SmartBar.h"

class CSmartBarMedia : public CSmartBar {
public:
    // The playing flag the bar shows; it comes with the shell chrome.
    BOOL IsPlaying() const { return FALSE; }
};
