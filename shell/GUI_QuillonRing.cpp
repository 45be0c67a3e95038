// The phone's ring tone, played on the media controller's engine.
#include "GUI_Quillon.h"
#include "media/PanelMediaWrapper.h"
#include "media/SndPlayer.h"

namespace {

constexpr const WCHAR* kRingTonePath = u"\\ResidentFlash\\VelmoraUI\\Ring\\Ring.wav";
constexpr DWORD kRingAudioSetting = 1;
constexpr DWORD kRingVolume = 0xFFFFFFFF; // both channels full

} // namespace

void CGUI_Quillon::OnRingTone(WPARAM wParam, LPARAM) {
    if (!wParam) {
        if (m_pRingPlayer)
            m_pRingPlayer->Stop();
        return;
    }
    if (!m_pRingPlayer) {
        if (!m_pMediaWrapper)
            return;
        m_pRingPlayer = new CSndPlayer(m_hInstance, m_pMediaWrapper->GetMediaEngine(), kRingTonePath, 1,
                                       kRingAudioSetting, kRingVolume);
    }
    m_pRingPlayer->Play();
}
