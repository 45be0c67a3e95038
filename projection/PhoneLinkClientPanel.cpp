/*
 * Draws the waiting screen, takes the Bluetooth audio as the media source and turns key events
 * into music-control commands. A derived panel calls BuildFace before RenderFace, and passes its
 * entry and its keys to EnterAsMediaSource and MusicKey. The commands go out through MusicControl,
 * and the keys that start or change a track first bring the audio source back if another one is
 * current.
 */
#include "PhoneLinkClientPanel.h"

#include "base/AppConfig.h"
#include "bluetooth/PanelBluetoothWrapper.h"
#include "gui/TexManagerGL.h"
#include "gui/TransformGL.h"
#include "HomeWidgetPlug.h"
#include "PanelFace.h"
#include "shell/GUI_Quillon.h"
#include "shell/PageRequests.h"
#include "shell/ResString.h"
#include "shell/ShellCommands.h"
#include "shell/UIWndProcMessages.h"
#include "shell/WinMain.h"

namespace {

constexpr DWORD kMediaAudio = 1;
constexpr DWORD kBluetoothAudioPage = 0x40002;

void MusicControl(int control) {
    SendBluetoothCommand(BT_CMD_MUSIC_CONTROL, control);
}

} // namespace

void CPhoneLinkClientPanel::BuildFace(CTexManagerGL* pTexManager, CTextGL* pText) {
    m_imgSpinner.Initialize(0, nullptr, CTexManagerGL::TextureOf(pTexManager, 713));
    // Below the caption, at its own size: at the screen's centre it would cover the picture and the
    // caption.
    m_imgSpinner.SetUniformScale(1.0f);
    m_imgSpinner.SetPos(0.0f, -150.0f, 0.0f, FALSE);
    m_imgPicture.Initialize(0, nullptr, CTexManagerGL::TextureOf(pTexManager, 128));
    m_imgPicture.SetUniformScale(1.4f);
    m_imgPicture.SetPos(0.0f, 80.0f, 0.0f, FALSE);
    CPanelFace::InitCaptionField(m_btnCaption, pText, 800, 32, -70.0f);
    m_btnCaption.SetCaption(GetResString(87, -1));
}

void CPhoneLinkClientPanel::RenderFace(BOOL bSpinner) {
    if (bSpinner) {
        // Each drawn frame turns the spinner by 6 degrees, so its speed follows the frame rate.
        m_fSpinnerAngle -= 6.0f;
        // -360 itself still passes; the next step, -366, starts again at 0, so the angle never
        // grows without bound.
        if (m_fSpinnerAngle < -360.0f)
            m_fSpinnerAngle = 0.0f;
        TransformGL tf;
        // The current transform is read first so that only the rotation changes and the position
        // and scale set in BuildFace remain.
        m_imgSpinner.GetTransform(tf);
        tf.fRotateZ = m_fSpinnerAngle;
        m_imgSpinner.SetTransform(tf);
        m_imgSpinner.Render();
    }
    m_imgPicture.Render();
    m_btnCaption.Render();
}

void CPhoneLinkClientPanel::EnterAsMediaSource(int iParam, AnimationId idAnimation, CObjectGL* pZoomTarget) {
    CPanelGL::OnEnterPanel(iParam, idAnimation, pZoomTarget);
    CPanelFace::FadeIn(*this, idAnimation);
    // When this audio source is already current, neither the switch nor command 15 is repeated;
    // the media class and the caption are set either way.
    if (GetCurrentAudioSRC() != kMediaAudio) {
        NKDbgPrintfW(u"MSG:[%s::OnEnterPanel]: SwitchMediaClassSRC & SwitchAudioSRC \r\n", m_pszName);
        SwitchAudioSRC(kMediaAudio, 1, 400, 1);
        // Starts at 0, so command 15 is not sent if the query writes no answer.
        DWORD connected = 0;
        SendBluetoothCommand(BT_CMD_QUERY_PLAYING, reinterpret_cast<LPARAM>(&connected));
        if (connected)
            MusicControl(15);
    }
    SwitchMediaClassSRC(kBluetoothAudioPage, 0);
    m_btnCaption.SetCaption(GetResString(82, -1));
    m_dwEnterTick = GetTickCount();
}

void CPhoneLinkClientPanel::MediaAudioWhenNotCurrent() {
    if (GetCurrentAudioSRC() != kMediaAudio)
        SwitchAudioSRC(kMediaAudio, 0, 400, 1);
}

// TRUE means the key belongs to this table, even when the event is one that sends no command.
BOOL CPhoneLinkClientPanel::MusicKey(int idKey, int idEvent) {
    switch (idKey) {
    case 119:
        if (idEvent == 1)
            MusicControl(2);
        return TRUE;
    case 128:
        if (idEvent == 1)
            MusicControl(0);
        return TRUE;
    case 207:
    case 255:
        if (idEvent == 1) {
            MediaAudioWhenNotCurrent();
            MusicControl(1);
        }
        return TRUE;
    case 407:
    case 412:
        NKDbgPrintfW(idKey == 407 ? u"MSG:[%s::OnKey] Next\r\n" : u"MSG:[%s::OnKey] Prev\r\n", m_pszName);
        MediaAudioWhenNotCurrent();
        // Event 8 sends 3 or 4 and event 16 sends 5 or 6. Other events send nothing, though the
        // audio source has been switched by then.
        if (idEvent == 8)
            MusicControl(idKey == 407 ? 3 : 4);
        else if (idEvent == 16)
            MusicControl(idKey == 407 ? 5 : 6);
        return TRUE;
    default:
        return FALSE;
    }
}

void CPhoneLinkClientPanel::GoHome() const {
    SwitchPage(1, -1, 1, 0);
}

BOOL CPhoneLinkClientPanel::IsCurrentPage() const {
    CAppConfig* config = m_pTexManager ? m_pTexManager->GetConfig() : nullptr;
    // Only the upper 16 bits name the page: 0x40002 and 0x40005 both count as page 4. Without a
    // manager or config the answer is FALSE.
    return config && (config->GetData().idCurPanel >> 16) == (static_cast<DWORD>(GetID()) >> 16);
}

void CPhoneLinkClientPanel::OnGestureMsg(WPARAM wParam, LPARAM) {
    NKDbgPrintfW(u"MSG:[%s::OnGestureMsg] idGesture[%d]\r\n", m_pszName, static_cast<int>(wParam));
    if (wParam == 52)
        SwitchPage(1, -1, 3, 0);
}

void CPhoneLinkClientPanel::HandleControlMSG(int idControl, int, int, LPARAM) {
    if (idControl == kHomeControl) {
        GoHome();
        PlaySoundEffect(0);
    }
}
