/*
 * Turns touches and entry to the Bluetooth music screen into commands for the phone, and the
 * phone's reports into captions, sliders and mirrors. Commands leave through SendMusicControl and
 * change no state here; the buttons swap when SetPlayState is called. The setters store the
 * reported value, update the screen, then copy play state and track text to the home widget and
 * media bar if those are free or already show Bluetooth. OnEnterPanel claims both mirrors, selects
 * the audio source and arms a delayed start that CheckAutoResume carries out.
 */
#include "PanelBluetoothA2dp.h"

#include "base/AppConfig.h"
#include "gui/TexManagerGL.h"
#include "gui/TrackPanelGL.h"
#include "home/HomeMediaTile.h"
#include "home/PanelFade.h"
#include "home/SmartBarMedia.h"
#include "home/TrackScreen.h"
#include "PanelBluetoothWrapper.h"
#include "shell/GUI_Quillon.h"
#include "shell/PageRequests.h"
#include "shell/ResString.h"
#include "shell/ShellCommands.h"
#include "shell/UIWndProcMessages.h"

namespace {

constexpr int kPlayStatePlaying = 2;
constexpr DWORD kSourceBluetooth = 11;
constexpr int kOpSetText = 1;
constexpr int kOpShow = 16;
constexpr int kTextUnknown = 32;
constexpr int kTextBluetoothMusic = 97;
constexpr int kTextAlbums = 106;
constexpr int kTextTracks = 111;
constexpr int kTextBluetooth = 11;
constexpr DWORD kMediaClass = 4;

// Music-control actions of the controller's command 3.
enum MusicAction { kPlay = 1, kPause = 2, kNext = 3, kPrevious = 4, kCarSoundOn = 15 };

// A missing string becomes an empty one, so callers can pass the result on to captions and
// wsprintf without a null test.
const WCHAR* Res(int id) {
    const WCHAR* text = GetResString(id, -1);
    return text ? text : u"";
}

// A field of the phone's record, which may fill its array without a terminator.
CWideString FieldText(const WCHAR (&field)[30]) {
    // The 31st cell stays zero, so a field with all 30 characters used still ends properly.
    WCHAR text[31] = {};
    for (int i = 0; i < 30 && field[i]; ++i)
        text[i] = field[i];
    return CWideString(text);
}

} // namespace

BOOL CPanelBluetoothA2dp::IsCurrentPanel() const {
    CAppConfig* config = m_pTexManager ? m_pTexManager->GetConfig() : nullptr;
    return config && config->GetData().idCurPanel == static_cast<DWORD>(GetID());
}

// The high word of the current source is its media class; a source of 0x40002, for example, gives
// 4 and passes. Without a bar or configuration the answer is false.
BOOL CPanelBluetoothA2dp::IsMediaBarOurs() const {
    CAppConfig* config = m_pTexManager ? m_pTexManager->GetConfig() : nullptr;
    return m_pSmartBarMedia && config && (config->GetData().idCurSRC >> 16) == kMediaClass;
}

void CPanelBluetoothA2dp::OperateHomeWidget(int idControl, int idOperation, void* pData) {
    CHomeMediaTile::Operate(m_pTexManager, idControl, idOperation, pData);
}

void CPanelBluetoothA2dp::SetHomeWidgetSource(DWORD source) {
    CHomeMediaTile::SetSource(m_pTexManager, source);
}

DWORD CPanelBluetoothA2dp::HomeWidgetSource() const {
    return CHomeMediaTile::Source(m_pTexManager);
}

void CPanelBluetoothA2dp::MirrorPlayButtons() {
    CHomeMediaTile::ShowPlaying(m_pTexManager, m_bPlayingFlag);
}

void CPanelBluetoothA2dp::SetPlayState(int state) {
    m_iPlayState = state;
    // Only state 2 counts as playing; every other value shows the play button and hides pause.
    m_bPlayingFlag = state == kPlayStatePlaying;
    m_btnPlay.SetVisible(!m_bPlayingFlag, FALSE);
    m_btnPause.SetVisible(m_bPlayingFlag, FALSE);
    NKDbgPrintfW(u"MSG:[%s]: m_bPlayingFlag:%d \r\n", u"CPanelBluetoothA2dp::SetPlayState", m_bPlayingFlag);
    const DWORD source = HomeWidgetSource();
    // Another source's play buttons on the home widget are left alone; 0 means that nobody holds
    // it.
    if (source == kSourceBluetooth || source == 0)
        MirrorPlayButtons();
    if (IsMediaBarOurs())
        m_pSmartBarMedia->SetPlaying(m_bPlayingFlag);
}

void CPanelBluetoothA2dp::SetMediaInfo(const BtMediaInfo& info) {
    m_info = info;
    const CWideString title = FieldText(info.szTitle);
    const CWideString artist = FieldText(info.szArtist);
    const CWideString album = FieldText(info.szAlbum);
    SetCaptionText(IDC_TITLE, title.GetLength() ? title.GetBuffer() : Res(kTextUnknown));
    SetCaptionText(IDC_ARTIST, artist.GetLength() ? artist.GetBuffer() : Res(kTextUnknown));
    SetCaptionText(IDC_ALBUM, album.GetLength() ? album.GetBuffer() : Res(kTextUnknown));
    DWORD source = HomeWidgetSource();
    // When another source holds the home widget, the media bar is skipped as well.
    if (source != kSourceBluetooth && source != 0)
        return;
    if (source == 0)
        SetHomeWidgetSource(kSourceBluetooth);
    // The mirrors read the captions back from the buttons, so they also get the fallback text of
    // an empty field.
    OperateHomeWidget(IDC_TITLE, kOpSetText, const_cast<WCHAR*>(m_btnTitle.GetCaption()));
    OperateHomeWidget(IDC_ARTIST, kOpSetText, const_cast<WCHAR*>(m_btnArtist.GetCaption()));
    if (m_pSmartBarMedia &&
        (m_pSmartBarMedia->GetMode() == MEDIABAR_NONE || m_pSmartBarMedia->GetMode() == MEDIABAR_BLUETOOTH)) {
        m_pSmartBarMedia->SetInfo(m_btnTitle.GetCaption());
        m_pSmartBarMedia->KeepAlive();
    }
}

// The value of which indexes the pair of captions directly, so it must be 0 or 1.
void CPanelBluetoothA2dp::SetTimeCaption(int which, int seconds) {
    WCHAR text[16];
    CTrackPanelGL::FormatTime(text, seconds);
    m_btnTime[which].SetCaption(text);
}

void CPanelBluetoothA2dp::SetElapsedTime(int seconds) {
    // A negative time is stored as 0, but the caption formatter still receives the original value:
    // -1 stores 0 and formats -1.
    m_iElapsed = seconds < 0 ? 0 : seconds;
    SetTimeCaption(0, seconds);
}

void CPanelBluetoothA2dp::SetRemainingTime(int seconds) {
    m_iRemaining = seconds < 0 ? 0 : seconds;
    SetTimeCaption(1, seconds);
}

void CPanelBluetoothA2dp::SetProgress(int value) {
    m_iProgress = value;
    m_sliderProgress.SetValue(value, FALSE);
}

// A disconnection leaves the screen and clears the mirrors, then leaves the disconnected texts.
void CPanelBluetoothA2dp::SetA2dpConnected(BOOL bConnected) {
    m_bA2dpConnected = bConnected;
    // Connecting only records the flag; what follows is the clean-up after a disconnection.
    if (bConnected)
        return;
    SetProgress(0);
    SetElapsedTime(0);
    SetRemainingTime(0);
    SetCaptionText(IDC_ALBUM, Res(kTextAlbums));
    // The widget is released only if it still shows Bluetooth, so another source's title survives
    // a phone dropping out.
    if (HomeWidgetSource() == kSourceBluetooth) {
        SetHomeWidgetSource(0);
        OperateHomeWidget(IDC_TITLE, kOpSetText, const_cast<WCHAR*>(u""));
        OperateHomeWidget(IDC_ARTIST, kOpSetText, const_cast<WCHAR*>(u""));
        BOOL bShow = TRUE, bHide = FALSE;
        OperateHomeWidget(IDC_PLAY, kOpShow, &bShow);
        OperateHomeWidget(IDC_PAUSE, kOpShow, &bHide);
    }
    // The page changes only if this screen is the one in front; otherwise the user stays where
    // they are.
    if (IsCurrentPanel())
        SwitchPage(1, -1, 1, 0, nullptr, 0);
    if (IsMediaBarOurs()) {
        m_pSmartBarMedia->SetMode(MEDIABAR_NONE);
        m_pSmartBarMedia->SetPlaying(FALSE);
    }
    ShowDisconnected();
}

// Title and artist get the same text, joined from two string resources.
void CPanelBluetoothA2dp::ShowDisconnected() {
    SetCaptionText(IDC_STATUS, Res(kTextBluetooth));
    WCHAR text[128];
    wsprintf(text, u"%s %s", Res(kTextUnknown), Res(kTextTracks));
    SetCaptionText(IDC_TITLE, text);
    SetCaptionText(IDC_ARTIST, text);
}

void CPanelBluetoothA2dp::SendMusicControl(int action) {
    SendBluetoothCommand(BT_CMD_MUSIC_CONTROL, action);
}

void CPanelBluetoothA2dp::HandleControlMSG(int idControl, int, int, LPARAM) {
    switch (idControl) {
    case IDC_HOME:
        SwitchPage(1, -1, 1, 0, nullptr, 0);
        break;
    case IDC_PLAY:
        SendMusicControl(kPlay);
        break;
    case IDC_PREVIOUS:
        SendMusicControl(kPrevious);
        break;
    case IDC_NEXT:
        SendMusicControl(kNext);
        break;
    case IDC_LIBRARY:
        SwitchPage(2, 1, 1, 11, nullptr, 0);
        break;
    case IDC_PAUSE:
        SendMusicControl(kPause);
        break;
    default:
        // Other controls leave here, before the click sound.
        return;
    }
    PlaySoundEffect(0);
}

// A record that holds no flick is still reported as handled; only a null one is not.
BOOL CPanelBluetoothA2dp::OnMessage(void* pGesture) {
    if (!pGesture)
        return FALSE;
    Flick(CTrackScreen::FlickStep(pGesture));
    return TRUE;
}

void CPanelBluetoothA2dp::OnSwipe(int type, int startY, int magnitude, int direction) {
    Flick(CTrackScreen::FlickStep(type, startY, magnitude, direction));
}

// Step 0 sends nothing and stays silent.
void CPanelBluetoothA2dp::Flick(int step) {
    if (!step)
        return;
    SendMusicControl(step > 0 ? kNext : kPrevious);
    PlaySoundEffect(0);
}

void CPanelBluetoothA2dp::OnGestureMsg(WPARAM wParam, LPARAM) {
    // 52 makes the same page switch as the home button with 3 as the third argument, and 60 that
    // of the library button with 2.
    if (wParam == 52)
        SwitchPage(1, -1, 3, 0, nullptr, 0);
    else if (wParam == 60)
        SwitchPage(2, 1, 2, 11, nullptr, 0);
}

void CPanelBluetoothA2dp::OnEnterPanel(int iParam, AnimationId idAnimation, CObjectGL* pZoomTarget) {
    CPanelFade::EnterFadeIn(this, iParam, idAnimation, pZoomTarget);
    // The switch and the query are needed only when the audio is not already on source 1.
    if (GetCurrentAudioSRC() != 1) {
        NKDbgPrintfW(u"MSG:[%s]: SwitchMediaClassSRC & SwitchAudioSRC \r\n",
                     u"CPanelBluetoothA2dp::OnEnterPanel");
        SwitchAudioSRC(1, 1, 400, 1);
        DWORD bActive = 0;
        // The address of a local goes out in the LPARAM and the answer is read as soon as the call
        // returns. It starts at 0, so an unanswered query sends no play command.
        SendBluetoothCommand(BT_CMD_QUERY_PLAYING, reinterpret_cast<LPARAM>(&bActive));
        if (bActive) {
            SendMusicControl(kCarSoundOn);
            SendMusicControl(kPlay);
        }
    } else if (m_bPlayingFlag && IsMuteActive()) {
        NKDbgPrintfW(u"MSG:[%s]: =>MuteAudio\r\n", u"CPanelBluetoothA2dp::OnEnterPanel");
        RequestAudioFade(0, 1, 43, 1, 100);
    }
    SendMediaCommand(2, 11);
    SwitchMediaClassSRC(static_cast<DWORD>(GetID()), 0);
    // Posted rather than sent, so the window handles it after this entry has finished.
    if (m_hWnd)
        PostMessage(m_hWnd, WM_MSG_SOURCE_INFO, 11, 64);
    // The flag and the tick belong together: CheckAutoResume counts its half second from this
    // moment.
    m_bResumePending = TRUE;
    m_dwEnterTick = GetTickCount();
    if (m_pSmartBarMedia) {
        m_pSmartBarMedia->SetMode(MEDIABAR_BLUETOOTH);
        m_pSmartBarMedia->SetTitle(u"");
        m_pSmartBarMedia->SetInfo(Res(kTextBluetoothMusic));
        m_pSmartBarMedia->KeepAlive();
    }
    // Entry takes the widget from whatever source held it, whereas SetMediaInfo claims it only
    // when it is free.
    SetHomeWidgetSource(kSourceBluetooth);
    OperateHomeWidget(IDC_TITLE, kOpSetText, const_cast<WCHAR*>(m_btnTitle.GetCaption()));
    OperateHomeWidget(IDC_ARTIST, kOpSetText, const_cast<WCHAR*>(m_btnArtist.GetCaption()));
}

void CPanelBluetoothA2dp::OnQuitPanel(int iParam, AnimationId idAnimation, CObjectGL* pZoomTarget) {
    CPanelFade::QuitFadeOut(this, iParam, idAnimation, pZoomTarget);
    // The next entry sets this to TRUE again, so the value matters only until then.
    m_bResumePending = m_bPlayingFlag;
}

// Entering with the music paused starts it half a second later; without A2DP the screen leaves.
void CPanelBluetoothA2dp::CheckAutoResume() {
    // Unsigned subtraction keeps the delay right when the tick counter wraps: entry at 0xFFFFFF00
    // and now 0x100 give 512, which is past 500. Exactly 500 still waits.
    if (!m_bResumePending || GetTickCount() - m_dwEnterTick <= kAutoResumeMs)
        return;
    NKDbgPrintfW(u"MSG:[%s]: auto resume m_bPlayingFlag:%d\r\n", u"CPanelBluetoothA2dp::Render",
                 m_bPlayingFlag);
    if (!m_bA2dpConnected) {
        SwitchPage(1, -1, 1, 0, nullptr, 0);
    } else if (!m_bPlayingFlag) {
        NKDbgPrintfW(u"MSG:[%s]: A2DP_CONTROL_PLAY \r\n", u"CPanelBluetoothA2dp::Render");
        // The car sound is switched on before play, the same order as in OnEnterPanel.
        SendMusicControl(kCarSoundOn);
        SendMusicControl(kPlay);
    }
    // Cleared whether the screen left, play was sent or music was already running, so there is one
    // attempt per entry.
    m_bResumePending = FALSE;
}
