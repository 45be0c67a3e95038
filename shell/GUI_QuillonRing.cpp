// The phone's ring tone, played on the media controller's engine: the sound file media command 12
// stored, Ring.wav until one is stored.
#include <string_view>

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
    if (!m_pMediaWrapper)
        return;
    const CWideString& stored = m_pMediaWrapper->GetSoundFile();
    const WCHAR* path = stored.GetLength() ? stored.GetBuffer() : kRingTonePath;
    // A player of another file goes: the next ring sounds the file stored since.
    if (m_pRingPlayer &&
        std::u16string_view(m_pRingPlayer->GetPath().GetBuffer() ? m_pRingPlayer->GetPath().GetBuffer()
                                                                 : u"") != path) {
        delete m_pRingPlayer;
        m_pRingPlayer = nullptr;
    }
    if (!m_pRingPlayer)
        m_pRingPlayer = new CSndPlayer(m_hInstance, m_pMediaWrapper->GetMediaEngine(), path, 1,
                                       kRingAudioSetting, kRingVolume);
    m_pRingPlayer->Play();
}
