/*
 * Drives the now-playing screen for media files: touches, flicks and gestures become numbered
 * media commands or page switches, and the playing side reports back through the setters, which
 * update captions, buttons and the seek bar. The setters also mirror title, artist, counter and
 * play state to the home tile or the media bar while those belong to this source. Entering the
 * panel only notes a request and the time; CheckEnterRequests has to be called repeatedly
 * afterwards to send it. A cover likewise waits in memory from SetAlbumPicture until
 * ApplyAlbumPicture uploads it.
 */
#include "PanelMediaMain.h"

#include "base/AppConfig.h"
#include "gui/TexManagerGL.h"
#include "home/HomeMediaTile.h"
#include "home/PanelFade.h"
#include "home/SmartBarMedia.h"
#include "home/TrackScreen.h"
#include "home/Widget.h"
#include "MediaSkipTime.h"
#include "shell/PageRequests.h"
#include "shell/PanelClasses.h"
#include "shell/ResString.h"
#include "shell/ShellCommands.h"
#include "shell/UIWndProcMessages.h"

namespace {

// Media commands and the control codes of command 4.
constexpr int kCmdSelectCategory = 1;
constexpr int kCmdSelectMediaType = 2;
constexpr int kCmdControl = 4;
constexpr int kCmdVideoWindow = 5;
constexpr int kCmdSeek = 6;
constexpr int kCmdClaimSource = 9;
constexpr int kControlPlay = 1;
constexpr int kControlPause = 2;
constexpr int kControlNext = 3;
constexpr int kControlPrevious = 4;
constexpr int kModeControls[3] = {7, 9, 8}; // normal, repeat one, shuffle
constexpr int kNotifyClick = 1;

constexpr int kTypeUsb = 8, kTypeSd = 9, kTypeUsb2 = 14, kTypeFactory = 20;
constexpr DWORD kAudioSourceMedia = 1;
constexpr int kTextMedia = 12;
constexpr int kTextNoFile = 102;
constexpr int kTextLoading = 105;
constexpr int kTextAlbums = 106;
constexpr int kTextArtists = 107;
constexpr int kTextTracks = 111;
constexpr int kTextInvalid = 117;
constexpr int kTextNoDevice = 204;

const WCHAR* Res(int id) {
    const WCHAR* text = GetResString(id, -1);
    return text ? text : u"";
}

BOOL IsUsb(int type) {
    return type == kTypeUsb || type == kTypeUsb2;
}

} // namespace

CPanelMediaMain::CPanelMediaMain()
    : CTrackPanelGL(CPanelFade::ToPanel), m_strTitle(Res(kTextTracks)), m_strArtist(Res(kTextArtists)),
      m_strAlbum(Res(kTextAlbums)) {
    SetShowStatusBar(TRUE);
}

CPanelMediaMain::~CPanelMediaMain() = default;

BOOL CPanelMediaMain::IsMediaSource() const {
    CAppConfig* config = m_pTexManager ? m_pTexManager->GetConfig() : nullptr;
    return config && GET_PANEL_CLASS_ID(config->GetData().idCurSRC) == UI_CLASS_MEDIA;
}

// A TRUE also proves that m_pSmartBarMedia is not null, which SetTitle and SetTrackText rely on.
BOOL CPanelMediaMain::IsMediaBarOurs() const {
    return m_pSmartBarMedia && (m_pSmartBarMedia->GetMode() == MEDIABAR_MEDIA ||
                                m_pSmartBarMedia->GetMode() == MEDIABAR_MEDIA_SD);
}

// The tile shows a drive, or nothing yet: another source's lines are left alone.
BOOL CPanelMediaMain::IsTileOurs() const {
    const DWORD source = CHomeMediaTile::Source(m_pTexManager);
    return source == 0 || IsUsb(static_cast<int>(source)) || source == kTypeSd;
}

CButtonGL* CPanelMediaMain::Caption(int idControl) {
    return idControl == 0 ? &m_btnStatus : TrackCaption(idControl);
}

CButtonGL* CPanelMediaMain::Button(int idControl) {
    switch (idControl) {
    case IDC_MODE_NORMAL:
    case IDC_MODE_REPEAT_ONE:
    case IDC_MODE_SHUFFLE:
        // The three mode ids must be consecutive, in the order normal, repeat one, shuffle: the
        // same difference also indexes kModeControls.
        return &m_btnMode[idControl - IDC_MODE_NORMAL];
    default:
        if (CButtonGL* button = RowButton(idControl))
            return button;
        return Caption(idControl);
    }
}

const CButtonGL& CPanelMediaMain::GetButton(int idControl) const {
    CButtonGL* button = const_cast<CPanelMediaMain*>(this)->Button(idControl);
    return button ? *button : m_btnHome;
}

// Control 0 is the status line.
const WCHAR* CPanelMediaMain::GetCaption(int idControl) const {
    CButtonGL* caption = const_cast<CPanelMediaMain*>(this)->Caption(idControl);
    return caption && caption->GetCaption() ? caption->GetCaption() : u"";
}

// A text too wide for its line ends in "...".
void CPanelMediaMain::SetCaptionText(int idControl, const WCHAR* text) {
    if (CButtonGL* caption = Caption(idControl))
        caption->SetCaption(text ? text : u"", TRUE);
}

// STATUS_LOADING alone shows the line only in video mode; for music it takes m_bLoadingMode. Media
// type 0 shows it in any state, with the text SetMediaType put there.
BOOL CPanelMediaMain::ShowsStatusLine() const {
    return m_bLoadingMode || m_idMediaType == 0 || m_iStatusState == STATUS_NO_FILE ||
           m_iStatusState == STATUS_INVALID || (m_bVideoMode && m_iStatusState == STATUS_LOADING);
}

void CPanelMediaMain::SendControl(int code) {
    SendMediaCommand(kCmdControl, code);
}

void CPanelMediaMain::NoteSkipRequest() {
    CMediaSkipTime::Note();
}

void CPanelMediaMain::HandleControlMSG(int idControl, int wMsg, int wPara, LPARAM) {
    switch (idControl) {
    case IDC_HOME:
        SwitchPage(UI_CLASS_HOME, -1, 1, 0, nullptr, 0);
        break;
    case IDC_PLAY:
        SendControl(kControlPlay);
        break;
    case IDC_PAUSE:
        SendControl(kControlPause);
        break;
    case IDC_PREVIOUS:
    case IDC_NEXT:
        // The notification goes into the top byte and the control code into the low one: a click
        // (1) on Next gives 0x01000003, so the receiver can tell it from other touches of the same
        // button.
        SendControl((wMsg << 24) + (idControl == IDC_NEXT ? kControlNext : kControlPrevious));
        NoteSkipRequest();
        break;
    case IDC_LIBRARY:
        SwitchPage(UI_CLASS_MEDIA, 1, 1, 0, nullptr, 0);
        break;
    case IDC_SEEK:
        SendMediaCommand(kCmdSeek, wPara);
        // The value a forced release of the bar sends is no touch of the user's.
        if (!m_bSeekDrag) {
            // StopPlayNextFFStatus clears the flag before it releases the bar. The value that
            // release sends still goes out as a seek, but without the sound, and the flag is
            // raised again for the next one.
            m_bSeekDrag = TRUE;
            return;
        }
        break;
    case IDC_MODE_NORMAL:
    case IDC_MODE_REPEAT_ONE:
    case IDC_MODE_SHUFFLE:
        SendControl(kModeControls[idControl - IDC_MODE_NORMAL]);
        break;
    default:
        return;
    }
    PlaySoundEffect(0);
}

BOOL CPanelMediaMain::OnMessage(void* pGesture) {
    if (!pGesture)
        return FALSE;
    Flick(CTrackScreen::FlickStep(pGesture));
    return TRUE;
}

void CPanelMediaMain::OnSwipe(int type, int startY, int magnitude, int direction) {
    Flick(CTrackScreen::FlickStep(type, startY, magnitude, direction));
}

// Only the sign of step counts, so one flick sends one command. It is sent as a click: a positive
// step gives 0x01000003, just as the Next button does.
void CPanelMediaMain::Flick(int step) {
    if (!step)
        return;
    SendControl((kNotifyClick << 24) + (step > 0 ? kControlNext : kControlPrevious));
    NoteSkipRequest();
    PlaySoundEffect(0);
}

void CPanelMediaMain::OnGestureMsg(WPARAM wParam, LPARAM) {
    NKDbgPrintfW(u"########## CPanelMediaMain::OnGestureMsg ##########\r\n");
    if (wParam == 52)
        SwitchPage(UI_CLASS_HOME, -1, 3, 0, nullptr, 0);
    else if (wParam == 60)
        SwitchPage(UI_CLASS_MEDIA, 1, 2, 0, nullptr, 0);
}

void CPanelMediaMain::FillMediaBar() {
    if (!m_pSmartBarMedia || (!IsUsb(m_idMediaType) && m_idMediaType != kTypeSd))
        return;
    m_pSmartBarMedia->SetMode(m_idMediaType == kTypeSd ? MEDIABAR_MEDIA_SD : MEDIABAR_MEDIA);
    m_pSmartBarMedia->SetTitle(m_btnTitle.GetCaption());
    m_pSmartBarMedia->SetInfo(m_btnCounter.GetCaption());
    m_pSmartBarMedia->KeepAlive();
}

// -1 plays once the entry has settled; another non-zero parameter selects its category (high half) and
// MediaType (low half); 0 plays only when nothing is loaded.
void CPanelMediaMain::OnEnterPanel(int iParam, AnimationId idAnimation, CObjectGL* pZoomTarget) {
    CPanelFade::EnterFadeIn(this, iParam, idAnimation, pZoomTarget);
    m_iEnterParam = iParam;
    // -1 has to be tested before the other non-zero values, or it would be split into category
    // 0xFFFF and type 0xFFFF.
    if (iParam == -1)
        m_bPlayOnEnter = TRUE;
    else if (iParam != 0)
        m_bSelectOnEnter = TRUE;
    else
        m_bPlayOnEnter = !m_bLoadedMode;
    if (GetCurrentAudioSRC() != kAudioSourceMedia)
        SendMediaCommand(kCmdClaimSource, 0);
    if (m_idMediaType && m_hWnd)
        PostMessage(m_hWnd, WM_MSG_SOURCE_INFO, static_cast<WPARAM>(m_idMediaType), m_bVideoMode ? 32 : 17);
    FillMediaBar();
    // Names this panel's drive as the tile's source, so that IsTileOurs lets later titles, artists
    // and play states through.
    CHomeMediaTile::SetSource(m_pTexManager, static_cast<DWORD>(m_idMediaType));
    CHomeMediaTile::SetText(m_pTexManager, CHomeMediaTile::kTitle, m_btnTitle.GetCaption());
    CHomeMediaTile::SetText(m_pTexManager, CHomeMediaTile::kArtist, m_btnArtist.GetCaption());
    m_dwEnterTick = GetTickCount();
}

void CPanelMediaMain::OnQuitPanel(int iParam, AnimationId idAnimation, CObjectGL* pZoomTarget) {
    CPanelFade::QuitFadeOut(this, iParam, idAnimation, pZoomTarget);
    if (m_bVideoMode)
        SendMediaCommand(kCmdVideoWindow, 0);
    m_bPlayOnEnter = m_bPlaying;
}

// The unsigned difference stays right when GetTickCount wraps round to 0. A selection goes before
// a play, and at most one of the two is served in a call.
void CPanelMediaMain::CheckEnterRequests() {
    if (GetTickCount() - m_dwEnterTick < kEnterRequestMs)
        return;
    if (m_bSelectOnEnter) {
        // The selection plays what it selects: no play of its own after it.
        m_bSelectOnEnter = m_bPlayOnEnter = FALSE;
        // Unsigned, so that the shift brings in zeros: 0x00020008 gives category 2 and type 8.
        const DWORD param = static_cast<DWORD>(m_iEnterParam);
        SendMediaCommand(kCmdSelectCategory, static_cast<LPARAM>(param >> 16));
        SendMediaCommand(kCmdSelectMediaType, static_cast<LPARAM>(param & 0xFFFF));
    } else if (m_bPlayOnEnter && !m_bPlaying) {
        m_bPlayOnEnter = FALSE;
        SendControl(kControlPlay);
    }
}

// STATUS_LOADING also asks for a play, which CheckEnterRequests sends once nothing is playing. Any
// state other than the two named first shows the loading text.
void CPanelMediaMain::SetStatusState(int state) {
    m_iStatusState = state;
    if (state == STATUS_NO_FILE)
        SetCaptionText(0, Res(kTextNoFile));
    else if (state == STATUS_INVALID)
        SetCaptionText(0, Res(kTextInvalid));
    else
        SetCaptionText(0, Res(kTextLoading));
    if (state == STATUS_LOADING)
        m_bPlayOnEnter = TRUE;
}

void CPanelMediaMain::SetLoadingMode(BOOL bLoading) {
    m_bLoadingMode = bLoading;
    EnablePlayControls(!bLoading);
    if (bLoading)
        SetCaptionText(0, Res(kTextLoading));
}

// Home is not among these, so the screen can still be left while they are disabled. The library
// button is, so EnableLibraryButton takes effect only when called after this or SetLoadingMode.
void CPanelMediaMain::EnablePlayControls(BOOL bEnable) {
    for (CControlGL* c : std::initializer_list<CControlGL*>{
             &m_btnPrevious, &m_btnPlay, &m_btnPause, &m_btnNext, &m_btnMode[0], &m_btnMode[1], &m_btnMode[2],
             &m_btnLibrary, &m_sliderProgress, &m_btnTime[0], &m_btnTime[1]})
        c->SetEnable(bEnable);
}

void CPanelMediaMain::EnableLibraryButton(BOOL bEnable) {
    m_btnLibrary.SetEnable(bEnable);
}

// Keeps exactly one of the Play and Pause buttons visible. The tile is told if it shows a drive or
// nothing yet; the bar, if media is the current source, whatever mode the bar is in.
void CPanelMediaMain::SetPlayState(BOOL bPlaying) {
    m_bPlaying = bPlaying ? TRUE : FALSE;
    m_btnPlay.SetVisible(!m_bPlaying, FALSE);
    m_btnPause.SetVisible(m_bPlaying, FALSE);
    if (IsTileOurs())
        CHomeMediaTile::ShowPlaying(m_pTexManager, m_bPlaying);
    if (m_pSmartBarMedia && IsMediaSource())
        m_pSmartBarMedia->SetPlaying(m_bPlaying);
}

// mode counts 0 normal, 1 repeat one, 2 shuffle; another value leaves no button selected.
void CPanelMediaMain::SetPlayMode(int mode) {
    for (int i = 0; i < 3; ++i)
        m_btnMode[i].SetStatus(i == mode ? CButtonGL::kSelected : CButtonGL::kNormal);
}

// Only copies the bytes, so the caller may free its buffer at once; the texture is changed later,
// in ApplyAlbumPicture. A call without bytes is pending too, as the skin's picture may have to
// come back.
void CPanelMediaMain::SetAlbumPicture(const BYTE* pBytes, DWORD size) {
    if (pBytes && size)
        m_picture.assign(pBytes, pBytes + size);
    else
        m_picture.clear();
    m_bPicturePending = TRUE;
}

// The picture goes into the shared cover texture 1; with none after a picture of a file's own, the
// skin's picture comes back.
void CPanelMediaMain::ApplyAlbumPicture() {
    if (!m_bPicturePending || !m_pTexManager)
        return;
    // Cleared after the test for the manager, so a picture that comes before there is one stays
    // pending.
    m_bPicturePending = FALSE;
    BOOL bShown = FALSE;
    if (!m_picture.empty()) {
        // An upload that fails leaves bShown FALSE and is treated as no picture.
        bShown = m_pTexManager->UpdateTextureFromFileBuffer(1, m_picture.data(),
                                                            static_cast<int>(m_picture.size()), 0, GL_LINEAR);
        m_picture.clear();
        m_picture.shrink_to_fit();
    }
    if (bShown) {
        m_bCustomPicture = TRUE;
    } else if (m_bCustomPicture) {
        // Reached once after a file's own picture: the flag is cleared below, so a run of files
        // without pictures does not reload the skin's each time.
        m_pTexManager->ReloadTextureFromSkin(1, m_pTexManager->GetSkinPath().GetBuffer());
        m_bCustomPicture = FALSE;
    }
    m_imgCover.Initialize(IDC_COVER, this, Texture(1));
    m_imgCover.SetPos(m_imgCover.GetPosX(), m_imgCover.GetPosY(), 0.0f, FALSE);
    FitCover();
    CHomeMediaTile::SetFlag(m_pTexManager, CHomeMediaTile::kCover, WIDGET_OP_SET_VALUE, bShown);
}

// LayOut comes first because it sets m_bVideoMode, which the flag for the tile's cover is then
// read from.
void CPanelMediaMain::SetVideoMode(BOOL bVideo) {
    NKDbgPrintfW(u"MSG:[%s]: m_bVideoMode = %d\r\n", u"CPanelMediaMain::SetVideoMode", bVideo ? 1 : 0);
    LayOut(bVideo);
    CHomeMediaTile::SetFlag(m_pTexManager, CHomeMediaTile::kCover, WIDGET_OP_PLUGIN, !m_bVideoMode);
}

void CPanelMediaMain::LayOut(BOOL bVideo) {
    m_bVideoMode = bVideo ? TRUE : FALSE;
    PlaceVideoLayout();
    // These are hidden and shown together. The two drive icons are left out of the list because at
    // most one of them may show, which ShowDeviceIcon settles.
    for (CObjectGL* o : std::initializer_list<CObjectGL*>{
             &m_imgCover, &m_imgCoverFrame, &m_imgCoverBack, &m_imgLine, &m_btnCounter, &m_btnTitle,
             &m_btnArtist, &m_btnAlbum, &m_imgLineIcon[0], &m_imgLineIcon[1], &m_imgLineIcon[2]})
        o->SetVisible(!m_bVideoMode, FALSE);
    if (m_bVideoMode) {
        m_imgUsb.SetVisible(FALSE, FALSE);
        m_imgSd.SetVisible(FALSE, FALSE);
        m_btnCounter.SetCaption(u"--/--");
    } else {
        ShowDeviceIcon();
    }
}

// Ignored outside video mode, also when it is to switch full screen off: the flag then keeps its
// value.
void CPanelMediaMain::SetFullScreen(BOOL bFull) {
    if (m_bVideoMode)
        m_bFullScreen = bFull ? TRUE : FALSE;
}

void CPanelMediaMain::SetDrivingWarning(BOOL bWarning) {
    m_bDrivingWarning = bWarning ? TRUE : FALSE;
}

void CPanelMediaMain::SetLoadedMode(BOOL bLoaded) {
    m_bLoadedMode = bLoaded ? TRUE : FALSE;
}

void CPanelMediaMain::SetElapsedTime(int seconds) {
    SetTimeCaption(0, seconds);
}

void CPanelMediaMain::SetRemainingTime(int seconds) {
    SetTimeCaption(1, seconds);
}

// m_strTitle keeps the full text, while the tile and the bar are given the caption read back from
// the button, so SetCaptionText has to come before them. Null counts as empty text.
void CPanelMediaMain::SetTitle(const WCHAR* text) {
    m_strTitle = text ? text : u"";
    SetCaptionText(IDC_TITLE, m_strTitle.GetBuffer());
    if (IsTileOurs())
        CHomeMediaTile::SetText(m_pTexManager, CHomeMediaTile::kTitle, m_btnTitle.GetCaption());
    if (IsMediaBarOurs()) {
        m_pSmartBarMedia->SetTitle(m_btnTitle.GetCaption());
        m_pSmartBarMedia->KeepAlive();
    }
}

void CPanelMediaMain::SetArtist(const WCHAR* text) {
    m_strArtist = text ? text : u"";
    SetCaptionText(IDC_ARTIST, m_strArtist.GetBuffer());
    if (IsTileOurs())
        CHomeMediaTile::SetText(m_pTexManager, CHomeMediaTile::kArtist, m_btnArtist.GetCaption());
}

void CPanelMediaMain::SetAlbum(const WCHAR* text) {
    m_strAlbum = text ? text : u"";
    SetCaptionText(IDC_ALBUM, m_strAlbum.GetBuffer());
}

void CPanelMediaMain::SetTrackText(const WCHAR* text) {
    SetCaptionText(IDC_COUNTER, text);
    if (IsMediaBarOurs()) {
        m_pSmartBarMedia->SetInfo(m_btnCounter.GetCaption());
        m_pSmartBarMedia->KeepAlive();
    }
}

// Playback must not pull the bar from under the finger: while it is dragged, new positions are
// dropped, not kept for later.
void CPanelMediaMain::SetSeekValue(int value) {
    if (!IsSeekDragging())
        m_sliderProgress.SetValue(value, FALSE);
}

// A call or reverse gear ends what a held button or a drag of the bar was doing.
void CPanelMediaMain::StopPlayNextFFStatus() {
    // Before the releases below: the value the bar sends on OnTouchUp comes back through
    // HandleControlMSG, which reads this flag to leave out the sound.
    m_bSeekDrag = FALSE;
    NKDbgPrintfW(u"MSG:[%s]\r\n", u"CPanelMediaMain::StopPlayNextFFStatus");
    const TouchPoint none = {};
    for (CButtonGL* held : {&m_btnPrevious, &m_btnNext})
        if (held->GetStatus() == CButtonGL::kPressed)
            held->OnTouchUp(&none);
    if (m_sliderProgress.IsTouched())
        m_sliderProgress.OnTouchUp(&none);
}

void CPanelMediaMain::ShowDeviceIcon() {
    m_imgUsb.SetVisible(!m_bVideoMode && m_idMediaType != kTypeSd, FALSE);
    m_imgSd.SetVisible(!m_bVideoMode && m_idMediaType == kTypeSd, FALSE);
}

void CPanelMediaMain::SetMediaType(int type) {
    m_idMediaType = type == kTypeFactory ? kTypeUsb : type;
    if (m_pSmartBarMedia && (IsUsb(m_idMediaType) || m_idMediaType == kTypeSd)) {
        m_pSmartBarMedia->SetMode(m_idMediaType == kTypeSd ? MEDIABAR_MEDIA_SD : MEDIABAR_MEDIA);
        m_pSmartBarMedia->SetTitle(Res(kTextMedia));
        m_pSmartBarMedia->KeepAlive();
    }
    // Also done for type 0: the tile then has no source, and IsTileOurs still holds.
    CHomeMediaTile::SetSource(m_pTexManager, static_cast<DWORD>(m_idMediaType));
    if (m_idMediaType == 0) {
        SetCaptionText(0, Res(kTextNoDevice));
        // The counter and the drive icon keep their last state; ShowsStatusLine is TRUE for type
        // 0, so the text just set is shown.
        return;
    }
    m_btnCounter.SetCaption(u"--/--");
    ShowDeviceIcon();
}
