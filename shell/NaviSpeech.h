// The navigation program's own speech: whether it may speak, and its volume in the wave driver
// "WAV1:", which the shell opens at the first use and keeps.
#pragma once

#include "windows.h"

#define IOCTL_WAV_MESSAGE 0x1D000C
// The wave driver's message that sets the navigation speech volume.
#define WAV_MSG_NAVI_SPEECH_VOLUME 501

// Sends the volume (both 16-bit channel halves) to the wave driver unless it is the last one sent.
// 1 when the driver took it.
BOOL SetNativeNaviSpeechVolume(DWORD volume);
// Level 0 silent, 1 at 0xCCCCCCCC, any other full; 0 while navigation speech is off.
BOOL SetNaviSpeechVolumeLevel(int level);
// Tells the controller first when enabling and last when disabling; with bApplyVolume also sets the
// volume (full or silent) and answers that result, else 0.
BOOL EnableNaviSpeech(BOOL bEnable, BOOL bApplyVolume);

BOOL IsNaviSpeechEnabled();
// Whether the last volume asked for was not 0.
BOOL IsNaviSpeechVolumeNonZero();
