// The audio page (2): key beep, loudness, subwoofer, the three volumes, balance and fader.
#pragma once

#include "gui/PanelGL.h"
class CAudioCodecAK7738;

class CPanelSettingAudio : public CPanelGL {
public:
    void Render() override {}
    void OnMCUCmd(WPARAM, LPARAM) override {}
    void OnPhoneCallState(int, int) override {}
    // Moves a volume slider: 0 media, 1 phone, 2 navigation.
    void UpdateAudioValue(int, int) {}
    void SetAudioCodec(CAudioCodecAK7738*) {}
};
