// The graphic equaliser page (27): presets on the wheel and ten bands.
#pragma once

#include "gui/PanelGL.h"
class CAudioCodecAK7738;

class CPanelSettingAudioEQ : public CPanelGL {
public:
    void Render() override {}
    void OnPhoneCallState(int, int) override {}
    void SetAudioCodec(CAudioCodecAK7738*) {}
};
