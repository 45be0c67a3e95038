// The audio state for velmora-sim, published on request.
#include "AudioStateText.h"
#include "GUI_Quillon.h"
#include "vehicle/AudioCodecAK7738.h"
#include "velmora/SharedPublication.h"

namespace {

// Kept for the life of the process, like the drivers' publications.
velmora::SharedPublication& Publication() {
    // The object is created on the first call and held by reference to a heap allocation, so its
    // destructor does not run at process exit.
    static velmora::SharedPublication& publication =
        *new velmora::SharedPublication(AudioStateText::kName, 4096, 1);
    return publication;
}

} // namespace

// Takes one snapshot: controller members and codec getters go into a Values record, which is
// formatted with the caller's token and published.
void CGUI_Quillon::PublishAudioState(DWORD token) {
    AudioStateText::Values v;
    v.idSource = m_idCurAudioSRC;
    v.volumeTarget = m_iVolumeTarget;
    v.volumeCurrent = m_iVolumeCurrent;
    v.mediaVolume = m_iBaseMediaVolume;
    v.phoneVolume = m_iBaseBTVolume;
    v.naviVolume = m_iBaseGPSVolume;
    // The codec fields are filled only together with bCodec = 1; without a codec they keep what
    // Values starts with.
    if (CAudioCodecAK7738* codec = m_pAudioCodec) {
        v.bCodec = 1;
        v.bCodecReady = codec->IsInitialised();
        v.codecVolume = codec->GetMainVolume();
        v.codecApplied = codec->GetAppliedMainVolume();
        v.codecAlternate = codec->GetAltVolume();
        v.bDucked = codec->IsDucked();
        v.bMixer = codec->IsMixerOn();
        v.hfStatus = codec->GetHFStatus();
        v.workMode = codec->GetWorkMode();
    }
    v.bManualMute = m_bManualMute;
    v.bHardwareMute = m_bOnHWMute;
    // This is the controller's own flag, so it is reported even without a codec.
    v.bCodecMute = m_bCodecMuted;
    v.bFadeMute = m_bFadeMute;
    v.idPowerState = m_idPowerState;
    v.bPowerOperating = m_bPowerOperating;
    v.bSpeech = m_bSpeechOn;
    v.bCall = m_bPhoneCallActive;
    Publication().Publish(AudioStateText::Format(token, v));
}
