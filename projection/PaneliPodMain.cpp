/*
 * Shows the playing track and passes it on to the home tile and the media bar. The controller's
 * writes land in this screen's controls first; later updates reach the tile and bar only while
 * these show the iPod or nothing, but entering the page with an iPod present claims both. Taps and
 * flicks become iPod commands, and the buttons change only when SetPlayingState or
 * SetModeIndicator reports the result. Entering also starts a delay after which CheckEnterRequest
 * sends a pending play command or, without an iPod, goes home.
 */
#include "PaneliPodMain.h"

#include "base/AppConfig.h"
#include "gui/TexManagerGL.h"
#include "home/HomeMediaTile.h"
#include "home/PanelFade.h"
#include "home/SmartBarMedia.h"
#include "home/TrackScreen.h"
#include "shell/PageRequests.h"
#include "shell/PanelClasses.h"
#include "shell/ResString.h"
#include "shell/ShellCommands.h"
#include "shell/UIWndProcMessages.h"

namespace {

constexpr DWORD kSourceiPod = 6;
constexpr int kTextUnknown = 32;
constexpr int kTextiPod = 95;
constexpr int kCommandKey = 2;
constexpr int kCommandMode = 5;
constexpr int kKeyPlay = 1;
constexpr int kKeyPause = 2;
constexpr int kKeyNext = 3;
constexpr int kKeyPrevious = 4;
constexpr int kPhaseClick = 1;

const WCHAR* Res(int id) {
    const WCHAR* text = GetResString(id, -1);
    return text ? text : u"";
}

} // namespace

CButtonGL& CPaneliPodMain::GetButton(int idControl) {
    switch (idControl) {
    case IDC_REPEAT:
        return m_btnRepeat;
    case IDC_REPEAT_ONE:
        return m_btnRepeatOne;
    case IDC_SHUFFLE:
        return m_btnShuffle;
    default:
        // Row buttons are tried before the track captions, and an id that neither knows gives the
        // Home button, so the reference is valid for any id.
        if (CButtonGL* button = RowButton(idControl))
            return *button;
        if (CButtonGL* caption = TrackCaption(idControl))
            return *caption;
        return m_btnHome;
    }
}

const WCHAR* CPaneliPodMain::GetCaption(int idControl) const {
    // TrackCaption is not const, hence the cast; the control is only read here.
    CButtonGL* caption = const_cast<CPaneliPodMain*>(this)->TrackCaption(idControl);
    return caption && caption->GetCaption() ? caption->GetCaption() : u"";
}

BOOL CPaneliPodMain::IsSourceCurrent() const {
    CAppConfig* config = m_pTexManager ? m_pTexManager->GetConfig() : nullptr;
    // The upper 16 bits hold the page's class and the lower ones its sub-page: 0xd0001 gives 0xd.
    // Any page of the iPod class therefore counts as current.
    return config && (config->GetData().idCurSRC >> 16) == UI_CLASS_IPOD;
}

// The bar shows the iPod, or nothing yet.
BOOL CPaneliPodMain::IsMediaBarOurs() const {
    return m_pSmartBarMedia &&
           (m_pSmartBarMedia->GetMode() == MEDIABAR_NONE || m_pSmartBarMedia->GetMode() == MEDIABAR_IPOD);
}

// A text too wide for its line ends in "..."; an empty one shows "Unknown".
void CPaneliPodMain::SetLine(int idControl, const WCHAR* text) {
    if (CButtonGL* caption = TrackCaption(idControl))
        caption->SetCaption(text && *text ? text : Res(kTextUnknown), TRUE);
}

void CPaneliPodMain::SetTitle(const WCHAR* text) {
    SetLine(IDC_TITLE, text);
    // The text is kept as received. For an empty title the line shows "Unknown", while the bar
    // gets the empty text.
    m_strTitle = text ? text : u"";
    if (!IsMediaBarOurs())
        return;
    m_pSmartBarMedia->SetTitle(m_strTitle.GetBuffer());
    m_pSmartBarMedia->KeepAlive();
}

void CPaneliPodMain::SetArtist(const WCHAR* text) {
    SetLine(IDC_ARTIST, text);
}

void CPaneliPodMain::SetAlbum(const WCHAR* text) {
    SetLine(IDC_ALBUM, text);
}

void CPaneliPodMain::SetTrackIndexText(const WCHAR* text) {
    m_btnCounter.SetCaption(text ? text : u"", TRUE);
    if (IsMediaBarOurs())
        m_pSmartBarMedia->SetInfo(text ? text : u"");
}

void CPaneliPodMain::SetElapsedTime(int seconds) {
    SetTimeCaption(0, seconds);
}

void CPaneliPodMain::SetRemainingTime(int seconds) {
    SetTimeCaption(1, seconds);
}

void CPaneliPodMain::SetProgress(int value) {
    // While a finger holds the slider, incoming positions are dropped so that they do not pull it
    // away.
    if (!m_sliderProgress.IsTouched())
        m_sliderProgress.SetValue(value, FALSE);
}

// One button is visible for each of the four modes. Off and repeat-all share the repeat button, so
// m_mode is needed to tell them apart when it is tapped.
void CPaneliPodMain::SetModeIndicator(int mode) {
    m_mode = mode;
    m_btnRepeat.SetVisible(mode == kModeOff || mode == kModeRepeatAll, FALSE);
    m_btnRepeatOne.SetVisible(mode == kModeRepeatOne, FALSE);
    m_btnShuffle.SetVisible(mode == kModeShuffle, FALSE);
}

void CPaneliPodMain::SetArtworkShown(BOOL bShown) {
    m_bArtworkShown = bShown;
}

void CPaneliPodMain::SetPlayingState(BOOL bPlaying) {
    m_bPlaying = bPlaying;
    // Play and Pause are a pair with opposite visibility, so just one of them can be tapped.
    m_btnPlay.SetVisible(!bPlaying, FALSE);
    m_btnPause.SetVisible(bPlaying, FALSE);
    // The tile and the bar have separate conditions: the tile follows its own source, where 0
    // means none yet, and the bar follows the current page's class.
    const DWORD shown = CHomeMediaTile::Source(m_pTexManager);
    if (shown == kSourceiPod || shown == 0)
        CHomeMediaTile::ShowPlaying(m_pTexManager, bPlaying);
    if (m_pSmartBarMedia && IsSourceCurrent())
        m_pSmartBarMedia->SetPlaying(bPlaying);
}

void CPaneliPodMain::UpdateHomeWidget() {
    const DWORD shown = CHomeMediaTile::Source(m_pTexManager);
    // A tile that shows another source is left alone, and the bar is then not updated either. An
    // empty tile is claimed for the iPod below.
    if (shown != kSourceiPod && shown != 0)
        return;
    if (shown == 0)
        CHomeMediaTile::SetSource(m_pTexManager, kSourceiPod);
    // The captions are read from the controls, so the tile shows "Unknown" too where the screen
    // does.
    CHomeMediaTile::SetText(m_pTexManager, CHomeMediaTile::kTitle, m_btnTitle.GetCaption());
    CHomeMediaTile::SetText(m_pTexManager, CHomeMediaTile::kArtist, m_btnArtist.GetCaption());
    if (IsMediaBarOurs()) {
        m_pSmartBarMedia->SetTitle(m_strTitle.GetBuffer());
        m_pSmartBarMedia->KeepAlive();
    }
}

void CPaneliPodMain::StopPlayNextFFStatus() {
    NKDbgPrintfW(u"MSG:[%s]\r\n", u"CPaneliPodMain::StopPlayNextFFStatus");
    const TouchPoint none = {};
    // A button still held is given a touch-up, so it ends through its own release handling instead
    // of staying pressed. Buttons in other states are not touched.
    for (CButtonGL* held : {&m_btnPrevious, &m_btnNext})
        if (held->GetStatus() == CButtonGL::kPressed || held->GetStatus() == CButtonGL::kSelected)
            held->OnTouchUp(&none);
}

// For commands from the user, which get a click sound. CheckEnterRequest calls SendiPodCommand
// directly and so stays silent.
void CPaneliPodMain::Send(int command, int param) {
    SendiPodCommand(command, param);
    PlaySoundEffect(0);
}

void CPaneliPodMain::HandleControlMSG(int idControl, int wMsg, int, LPARAM) {
    switch (idControl) {
    case IDC_HOME:
        SwitchPage(1, -1, 1, 0, nullptr, 0);
        PlaySoundEffect(0);
        break;
    case IDC_PLAY:
        Send(kCommandKey, kKeyPlay);
        break;
    case IDC_PAUSE:
        Send(kCommandKey, kKeyPause);
        break;
    case IDC_PREVIOUS:
        // The button's message goes into the top byte and the key into the low part: message 1
        // with previous gives 0x01000004. Play and Pause send the key alone.
        Send(kCommandKey, (wMsg << 24) + kKeyPrevious);
        break;
    case IDC_NEXT:
        Send(kCommandKey, (wMsg << 24) + kKeyNext);
        break;
    case IDC_LIBRARY:
        SwitchPage(UI_CLASS_IPOD, 1, 1, 0, nullptr, 0);
        PlaySoundEffect(0);
        break;
    case IDC_REPEAT:
        // Taps step from off to repeat-all, repeat-one, shuffle and back to off. The repeat button
        // covers the first two steps, depending on m_mode.
        Send(kCommandMode, m_mode != kModeOff ? kModeRepeatOne : kModeRepeatAll);
        break;
    case IDC_REPEAT_ONE:
        Send(kCommandMode, kModeShuffle);
        break;
    case IDC_SHUFFLE:
        Send(kCommandMode, kModeOff);
        break;
    default:
        break;
    }
}

BOOL CPaneliPodMain::OnMessage(void* pGesture) {
    const int step = CTrackScreen::FlickStep(pGesture);
    // A gesture without a step is reported as not handled. Otherwise a positive step means next
    // and a negative one previous, sent as a single click.
    if (!step)
        return FALSE;
    Send(kCommandKey, (kPhaseClick << 24) + (step > 0 ? kKeyNext : kKeyPrevious));
    return TRUE;
}

void CPaneliPodMain::OnEnterPanel(int iParam, AnimationId idAnimation, CObjectGL* pZoomTarget) {
    CPanelFade::EnterFadeIn(this, iParam, idAnimation, pZoomTarget);
    if (GetCurrentAudioSRC() != 1)
        SwitchAudioSRC(1, 1, 400, 1);
    if (m_hWnd)
        PostMessage(m_hWnd, WM_MSG_SOURCE_INFO, kSourceiPod, 64);
    // Other parameters leave the flag as OnQuitPanel set it, so a track that was playing on
    // leaving is resumed on return.
    if (iParam == -1)
        m_bPlayPending = TRUE;
    m_dwEnterTick = GetTickCount();
    // Without an iPod the bar and the tile keep what they show. The tick above is already set, so
    // CheckEnterRequest can still go home later.
    if (!m_iPodAvailable)
        return;
    if (m_pSmartBarMedia) {
        m_pSmartBarMedia->SetMode(MEDIABAR_IPOD);
        // The bar starts with the plain iPod name and no counter; SetTitle and SetTrackIndexText
        // fill in the track later.
        m_pSmartBarMedia->SetInfo(u"");
        m_pSmartBarMedia->SetTitle(Res(kTextiPod));
        m_pSmartBarMedia->KeepAlive();
    }
    CHomeMediaTile::SetSource(m_pTexManager, kSourceiPod);
    CHomeMediaTile::SetText(m_pTexManager, CHomeMediaTile::kTitle, m_btnTitle.GetCaption());
    CHomeMediaTile::SetText(m_pTexManager, CHomeMediaTile::kArtist, m_btnArtist.GetCaption());
}

void CPaneliPodMain::OnQuitPanel(int iParam, AnimationId idAnimation, CObjectGL* pZoomTarget) {
    CPanelFade::QuitFadeOut(this, iParam, idAnimation, pZoomTarget);
    m_bPlayPending = m_bPlaying;
}

// A second after entering: play once if it should; with no iPod, home (asked again every such frame
// until the page goes).
void CPaneliPodMain::CheckEnterRequest() {
    // Unsigned subtraction keeps the wait right when the tick counter wraps: 0x400 minus
    // 0xFFFFFF00 is 0x500, or 1280 ms.
    if (GetTickCount() - m_dwEnterTick <= kEnterSettleMs)
        return;
    if (m_bPlayPending) {
        if (!m_bPlaying && m_iPodAvailable)
            SendiPodCommand(kCommandKey, kKeyPlay);
        // Cleared even when nothing was sent, because the iPod already plays or is absent, so the
        // request is not repeated on later frames.
        m_bPlayPending = FALSE;
    }
    if (!m_iPodAvailable)
        SwitchPage(1, -1, 1, 0, nullptr, 0);
}
