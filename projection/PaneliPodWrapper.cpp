// The controller's client, its commands, the car's keys and the shell's panel operations.
#include "PaneliPodWrapper.h"

#include <string_view>

#include "base/AppConfig.h"
#include "gui/TexManagerGL.h"
#include "home/HomeMediaTile.h"
#include "PaneliPodLibrary.h"
#include "PaneliPodMain.h"
#include "projection/iap/CIapLink.h"
#include "projection/iap/IapBrowserListener.h"
#include "projection/iap/IapConnectionListener.h"
#include "projection/iap/IapPlayerListener.h"
#include "projection/iap/IapRemoteControlListener.h"
#include "shell/GUI_Quillon.h"
#include "shell/PageRequests.h"
#include "shell/PanelClasses.h"
#include "shell/ShellCommands.h"

namespace {

// The same number serves as the index AttachGuiObject checks and as the home tile's source mark,
// so both must change together.
constexpr DWORD kSourceiPod = 6;
// Remote keys (command 2): the code in the low 24 bits, the button's notification in the top 8.
constexpr DWORD kKeyReset = 0, kKeyPlay = 1, kKeyPause = 2, kKeyNext = 3, kKeyPrevious = 4;
constexpr DWORD kPhaseClick = 1, kPhaseLong = 2, kPhaseRelease = 8;
// Hardware keys and their events.
constexpr int kEventUp = 1, kEventShort = 8, kEventLong = 16;

} // namespace

CPaneliPodWrapper::CPaneliPodWrapper() = default;

// Members are destroyed in reverse order of declaration, which would free the listeners before the
// client that holds raw pointers to them. CloseClient therefore takes the client down explicitly
// first.
CPaneliPodWrapper::~CPaneliPodWrapper() {
    CloseClient();
}

BOOL CPaneliPodWrapper::Initialize(int id, CPanelGL* pParentPanel, CTexManagerGL* pTexManager, CTextGL* pText,
                                   HWND hWnd, HINSTANCE hInstance, HINSTANCE hPrevInstance, LPWSTR lpCmdLine,
                                   int nCmdShow) {
    CPanelGL::Initialize(id, pParentPanel, pTexManager, pText, hWnd, hInstance, hPrevInstance, lpCmdLine,
                         nCmdShow);
    // Must follow the base Initialize, because the listeners are built with m_hWnd.
    CreateClient();
    return TRUE;
}

// The client on "LNG1:", connected but not started: no iAP traffic before the first remote key.
void CPaneliPodWrapper::CreateClient() {
    // A second call keeps the existing client, and with it the listener pointers it was given.
    if (m_client)
        return;
    m_client = std::make_unique<CIapClient>();
    m_connectionListener = std::make_unique<IapConnectionListener>(m_hWnd);
    m_browserListener = std::make_unique<IapBrowserListener>(m_hWnd);
    m_playerListener = std::make_unique<IapPlayerListener>(m_hWnd);
    m_remoteListener = std::make_unique<IapRemoteControlListener>(m_hWnd);
    m_dataSessionListener = std::make_unique<IIapDataSessionListener>();
    // The client gets raw pointers; ownership stays in this panel's unique_ptr members, so each
    // listener has to outlive the connection.
    m_client->Connect(false, m_connectionListener.get(), m_browserListener.get(), m_playerListener.get(),
                      m_dataSessionListener.get(), m_remoteListener.get());
}

// The link closed, its receive thread ended (serving what it sends meanwhile, which the closing flag
// drops), then the client, its device and the listeners it reported to.
void CPaneliPodWrapper::CloseClient() {
    m_bClosing = TRUE;
    // Dropped before the wait below: messages served there can still enter this object, and the
    // null checks then keep them away from the screens.
    m_pMain = nullptr;
    m_pLibrary = nullptr;
    if (m_client) {
        m_client->Close();
        while (CIapLink::IsReceiving()) {
            MSG msg;
            // PeekMessage delivers messages sent from other threads even when it removes nothing,
            // so a receive thread blocked in a send to this thread can finish. Posted messages
            // stay in the queue. Sleeping without this call could wait forever on such a thread.
            PeekMessage(&msg, nullptr, 0, 0, PM_NOREMOVE);
            Sleep(10);
        }
        m_client->Detach();
    }
    m_client.reset();
    m_connectionListener.reset();
    m_browserListener.reset();
    m_playerListener.reset();
    m_dataSessionListener.reset();
    m_remoteListener.reset();
}

void CPaneliPodWrapper::StartClient() {
    // The order of the tests matters: StartLink dereferences m_client. When the link fails to
    // start, m_bStarted stays FALSE and the next remote key tries again.
    if (m_bStarted || !m_client || !StartLink())
        return;
    m_bStarted = TRUE;
    m_client->StartIDPS();
    MarkAvailable(1);
}

// A null panel or one of another class leaves the pointer null, so every use of the two screens in
// this controller is guarded by a null check.
void CPaneliPodWrapper::SetChildPanels(CPanelGL* pMain, CPanelGL* pLibrary) {
    m_pMain = dynamic_cast<CPaneliPodMain*>(pMain);
    m_pLibrary = dynamic_cast<CPaneliPodLibrary*>(pLibrary);
}

void CPaneliPodWrapper::MarkAvailable(DWORD_PTR value) {
    if (m_pMain)
        m_pMain->SetiPodAvailable(value);
}

void CPaneliPodWrapper::AttachGuiObject(int index, DWORD_PTR object) {
    if (m_pLibrary)
        m_pLibrary->AttachGuiObject(index, object);
    // Only index 6 touches the mark, and the object's own value becomes the mark: zero means no
    // iPod, anything else means one is there.
    if (index == static_cast<int>(kSourceiPod))
        MarkAvailable(object);
}

// Counts fast-forward and rewind as playing, whereas OnSRCChanged, OnSRStart and OnPhoneCallState
// test for kPlaying alone. It reads the state last stored here, not the client's.
BOOL CPaneliPodWrapper::IsPlaying() {
    return m_playState == kPlaying || m_playState == kFastForward || m_playState == kRewind;
}

DWORD CPaneliPodWrapper::CurrentSourceClass() const {
    CAppConfig* config = m_pTexManager ? m_pTexManager->GetConfig() : nullptr;
    // The class is the upper half of a panel id: 0xD0000 >> 16 gives 0xD. Without a configuration
    // the result is 0.
    return config ? config->GetData().idCurSRC >> 16 : 0;
}

DWORD CPaneliPodWrapper::CurrentPanelClass() const {
    CAppConfig* config = m_pTexManager ? m_pTexManager->GetConfig() : nullptr;
    return config ? config->GetData().idCurPanel >> 16 : 0;
}

BOOL CPaneliPodWrapper::IsRenderBusy() const {
    CGUI_Quillon* owner = m_pTexManager ? m_pTexManager->GetOwner() : nullptr;
    return owner && owner->IsRenderBusy();
}

// The codec ducks with a fade and comes back after 300 ms, over the click of a start.
void CPaneliPodWrapper::DuckBriefly() {
    RequestAudioFade(1, 0, 43, 1, 300);
}

void CPaneliPodWrapper::Play() {
    // Speech output or a phone call blocks every start, whichever key or event asked for it.
    // Callers that resume after a call must clear m_callState first.
    if (m_bSpeech || m_callState || !m_client)
        return;
    DuckBriefly();
    // Asks the client directly, since m_playState follows only with the stack's events. During a
    // fast-forward or rewind, ending it takes the place of a play command.
    const DWORD state = m_client->GetPlayState();
    if (state == kFastForward || state == kRewind)
        m_client->EndFastForwardRewind();
    else
        m_client->Play();
}

void CPaneliPodWrapper::Pause() {
    if (!m_client)
        return;
    // As in Play, a running fast-forward or rewind is ended instead, and no pause command goes out
    // in that case.
    const DWORD state = m_client->GetPlayState();
    if (state == kFastForward || state == kRewind)
        m_client->EndFastForwardRewind();
    else
        m_client->Pause();
}

void CPaneliPodWrapper::PlayFF() {
    if (!m_client)
        return;
    NKDbgPrintfW(u"MSG:[%s]:\r\n", u"CPaneliPodWrapper::PlayFF");
    m_client->StartFastForward();
}

void CPaneliPodWrapper::PlayRW() {
    if (!m_client)
        return;
    NKDbgPrintfW(u"MSG:[%s]:\r\n", u"CPaneliPodWrapper::PlayRW");
    m_client->StartRewind();
}

void CPaneliPodWrapper::EndFFRPlay() {
    if (!m_client)
        return;
    NKDbgPrintfW(u"MSG:[%s]:\r\n", u"CPaneliPodWrapper::EndFFRPlay");
    m_client->EndFastForwardRewind();
}

void CPaneliPodWrapper::Next() {
    if (!m_client)
        return;
    m_client->NextTrack();
    // The slide is only the visual side: SlideTrackInfo ignores the call when its page is not
    // shown or a slide is already running, while the track change has been requested regardless.
    if (m_pMain)
        m_pMain->SlideTrackInfo(1);
}

void CPaneliPodWrapper::Previous() {
    if (!m_client)
        return;
    m_client->PreviousTrack();
    if (m_pMain)
        m_pMain->SlideTrackInfo(0);
}

// The parameter's meaning depends on the command: a row index for 1, a packed key for 2, a mode
// for 5; command 4 ignores it. Unknown commands are dropped, and the result is 0 in every case.
LRESULT CPaneliPodWrapper::OniPodCommand(WPARAM command, LPARAM param) {
    switch (command) {
    case 1:
        OnSelectItem(static_cast<int>(param));
        break;
    case 2:
        OnRemoteKey(param);
        break;
    case 4:
        BrowseBack();
        break;
    case 5:
        SetRepeatShuffle(static_cast<int>(param));
        break;
    default:
        break;
    }
    return 0;
}

// Before the start the key only starts the client (and leaves the iPod page when that fails while the
// iPod is the source).
void CPaneliPodWrapper::OnRemoteKey(LPARAM key) {
    if (!m_bStarted) {
        StartClient();
        if (!m_bStarted && CurrentSourceClass() == UI_CLASS_IPOD)
            SwitchPage(1, -1, 1, 0, nullptr, 0);
        return;
    }
    // For example 0x02000003 splits into code 3 and phase 2, a long press on next, which starts
    // fast-forward. The later 0x08000003 is its release and ends it.
    const DWORD code = static_cast<DWORD>(key) & 0xFFFFFF;
    const DWORD phase = (static_cast<DWORD>(key) >> 24) & 0xFF;
    switch (code) {
    case kKeyReset:
        ResetDisplay();
        break;
    case kKeyPlay:
        Play();
        break;
    case kKeyPause:
        Pause();
        break;
    case kKeyNext:
    case kKeyPrevious:
        if (phase == kPhaseClick) {
            code == kKeyNext ? Next() : Previous();
        } else if (phase == kPhaseLong) {
            s_bCommandHold = TRUE;
            code == kKeyNext ? PlayFF() : PlayRW();
        } else if (phase == kPhaseRelease && s_bCommandHold) {
            s_bCommandHold = FALSE;
            EndFFRPlay();
        }
        break;
    default:
        break;
    }
}

// Modes: 0 off, 1 repeat all, 2 repeat one, 3 shuffle; the iPod's repeat is 0 off, 1 one, 2 all.
void CPaneliPodWrapper::SetRepeatShuffle(int mode) {
    if (!m_client || !m_bStarted)
        return;
    // Indexed by the screen's mode, because the two numberings swap one and all: mode 1 sends
    // repeat 2, mode 2 sends repeat 1. Shuffle, mode 3, sends repeat 0 and turns shuffle on; the
    // other modes turn it off.
    static constexpr BYTE kRepeatOf[4] = {0, 2, 1, 0};
    if (mode < 0 || mode > 3)
        return;
    m_client->SetRepeat(kRepeatOf[mode]);
    m_client->SetShuffle(mode == 3 ? 1 : 0);
}

// Empties the list before the level changes, and OnSelectItem calls this before its request, so
// the old level's rows are gone before new ones can be reported.
void CPaneliPodWrapper::EnterBrowseLevel(int depth) {
    if (m_pLibrary)
        m_pLibrary->GetBrowseList().DeleteAllItems();
    m_browseDepth = depth;
    if (m_pLibrary)
        m_pLibrary->SetBrowserLevel(depth);
}

void CPaneliPodWrapper::OnSelectItem(int index) {
    if (!m_client)
        return;
    NKDbgPrintfW(
        u"............CPaneliPodWrapper OnSelectItem: %d, browserGetHierarchyType: %d............\r\n", index,
        m_client->BrowserGetHierarchy());
    // A leaf is played and the browse depth stays as it is. Any other row opens one level deeper,
    // for example from depth 1 to 2.
    if (m_client->BrowserIsLeaf()) {
        m_client->PlaySelection(m_client->BrowserIsTrack() ? 0 : 1, static_cast<DWORD>(index));
        return;
    }
    EnterBrowseLevel(m_browseDepth + 1);
    m_client->BrowserSelect(static_cast<DWORD>(index), 0);
}

void CPaneliPodWrapper::BrowseBack() {
    // Depth 0 is the top, so there is nothing to go back to and the depth cannot become negative.
    if (!m_client || m_browseDepth <= 0)
        return;
    if (m_pLibrary)
        m_pLibrary->GetBrowseList().DeleteAllItems();
    --m_browseDepth;
    m_client->BrowserBack();
    if (m_pLibrary)
        m_pLibrary->SetBrowserLevel(m_browseDepth);
}

BOOL CPaneliPodWrapper::OnKey(int idKey, int event) {
    switch (idKey) {
    case 119:
    case 128:
        if (event == kEventUp)
            Pause();
        break;
    case 164:
        if (event != kEventUp)
            break;
        // This key toggles: playing, it pauses and stops here; in any other state it falls through
        // to the play keys, with the event already known to be a release.
        if (m_playState == kPlaying) {
            Pause();
            break;
        }
        [[fallthrough]];
    case 207:
    case 255:
        if (event == kEventUp) {
            // The audio source is switched to the iPod before playback is requested, as
            // OnSRTerminate does too.
            SwitchAudioSRC(1, 0, 400, 1);
            Play();
        }
        break;
    case 407:
    case 412:
        // A short press changes the track and leaves s_bKeyHold alone, so the key-up after it does
        // nothing. This flag is separate from the on-screen buttons' s_bCommandHold, so a release
        // on one side cannot end a hold begun on the other.
        if (event == kEventShort) {
            idKey == 407 ? Next() : Previous();
        } else if (event == kEventLong) {
            s_bKeyHold = TRUE;
            idKey == 407 ? PlayFF() : PlayRW();
        } else if (event == kEventUp && s_bKeyHold) {
            s_bKeyHold = FALSE;
            EndFFRPlay();
        }
        break;
    default:
        break;
    }
    return TRUE;
}

void CPaneliPodWrapper::OnSystemPowerStatePrepare(int iState) {
    CPanelGL::OnSystemPowerStatePrepare(iState);
    if (iState == 0 || iState == 3)
        Pause();
}

void CPaneliPodWrapper::OnSRCChanged(int idPanel) {
    // The panel id carries its class in the upper 16 bits; a change between pages of the iPod
    // class therefore does not pause.
    if ((static_cast<DWORD>(idPanel) >> 16) != UI_CLASS_IPOD && m_playState == kPlaying)
        Pause();
}

void CPaneliPodWrapper::OnReverseModeChange(BOOL bReverse) {
    CPanelGL::OnReverseModeChange(bReverse);
    // Only entering reverse lets go of a held button; leaving it restarts nothing.
    if (bReverse && m_pMain)
        m_pMain->StopPlayNextFFStatus();
}

void CPaneliPodWrapper::OnSRStart() {
    // Noted before Pause, whose effect on m_playState would otherwise hide that music was running.
    m_bPlayingBeforeSR = m_playState == kPlaying;
    if (m_bPlayingBeforeSR)
        Pause();
}

void CPaneliPodWrapper::OnSRTerminate() {
    // Resumes only what OnSRStart paused, and only if the iPod is still the source.
    if (!m_bPlayingBeforeSR || CurrentSourceClass() != UI_CLASS_IPOD)
        return;
    SwitchAudioSRC(1, 0, 400, 1);
    Play();
}

void CPaneliPodWrapper::OnPhoneCallState(int state, int) {
    // Stored ahead of the source check, so Play stays blocked during a call under any source, and
    // is already unblocked when the Play below runs at the call's end.
    m_callState = state;
    if (CurrentSourceClass() != UI_CLASS_IPOD)
        return;
    if (state) {
        m_stateBeforeCall = m_playState;
        Pause();
        if (m_pMain)
            m_pMain->StopPlayNextFFStatus();
    } else if (m_stateBeforeCall == kPlaying) {
        Play();
    }
}

void CPaneliPodWrapper::OnDeviceArrivedReady(const WCHAR* pszName) {
    if (!pszName || std::u16string_view(pszName).find(u"LNG") == std::u16string_view::npos)
        return;
    // A removal that came before its link's end kept the state; that link is gone by now, so the state
    // goes before the new iPod, whose first key then starts the client again.
    if (m_bStarted)
        ResetState();
    MarkAvailable(1);
    if (CurrentSourceClass() != UI_CLASS_IPOD)
        SwitchPage(UI_CLASS_IPOD, 0, 1, 0, nullptr, 0);
}

// The state goes only with the link; the marks and the home tile follow the removal in any case.
void CPaneliPodWrapper::OnDeviceRemovedReady(const WCHAR* pszName) {
    if (!pszName || std::u16string_view(pszName).find(u"LNG") == std::u16string_view::npos)
        return;
    ResetState();
    MarkAvailable(0);
    // The tile is cleared only while it shows the iPod; another source's title and artist stay.
    if (CHomeMediaTile::Source(m_pTexManager) == kSourceiPod) {
        CHomeMediaTile::SetSource(m_pTexManager, 0);
        CHomeMediaTile::SetText(m_pTexManager, CHomeMediaTile::kTitle, nullptr);
        CHomeMediaTile::SetText(m_pTexManager, CHomeMediaTile::kArtist, nullptr);
    }
    // ResetState may have returned early with the link still up, so the flag is cleared here as
    // well before the tile is told.
    m_bArtworkShown = FALSE;
    TellTileArtwork();
}

void CPaneliPodWrapper::ResetState() {
    // While the link is still up nothing is reset, so callers cannot rely on the state being
    // cleared afterwards.
    if (!m_client || !IsLinkGone())
        return;
    // From here the next remote key goes through StartClient again instead of being carried out.
    m_bStarted = FALSE;
    m_client->Detach();
    m_browseDepth = 0;
    if (m_pLibrary)
        m_pLibrary->SetBrowserLevel(0);
    m_playState = kUnknown;
    m_stateBeforeCall = kUnknown;
    // -1 marks index and count as not known, since 0 could be a real value.
    m_trackIndex = -1;
    m_trackCount = -1;
    m_repeat = m_shuffle = m_trackLength = m_position = 0;
    ShowModeIndicator();
    // The cover goes back to the skin's picture before the flag that says it holds the iPod's is dropped.
    OnArtworkAvailable(0);
    m_bArtworkShown = FALSE;
    m_bFirstIndexSeen = FALSE;
    m_infoRetries = 0;
    for (TrackText* text : {&m_title, &m_artist, &m_album})
        *text = TrackText();
    // Comes last so that the display is reset after the values and texts behind it have been
    // cleared.
    ResetDisplay();
}
