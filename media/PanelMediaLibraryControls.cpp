// What the library screen's controls do, its entry and exit, and the touches that keep or cancel the
// return to the now-playing screen.
#include "base/AppConfig.h"
#include "gui/ListItemGL.h"
#include "gui/TexManagerGL.h"
#include "home/PanelFade.h"
#include "MediaFileType.h"
#include "PanelMediaLibrary.h"
#include "shell/PageRequests.h"
#include "shell/PanelClasses.h"
#include "shell/ResString.h"
#include "shell/ShellCommands.h"

namespace {

constexpr int kCmdSelectCategory = 1;
constexpr int kCmdSelectMediaType = 2;
constexpr int kCmdPlayIndex = 7;
constexpr int kCmdTogglePlay = 10;
constexpr int kNotifyClick = 1;
constexpr int kNotifyReselect = 4;
constexpr int kGestureToPlayer = 52;
constexpr int kBluetooth = 11;
constexpr int kUpText = 222;
constexpr int kInputTurkish = 6, kInputDefault = 1, kTurkish = 17;
constexpr int kSearchMaxLength = 20;

void ShowPlayer() {
    SwitchPage(UI_CLASS_MEDIA, 0, 3, 0, nullptr, 0);
}

} // namespace

void CPanelMediaLibrary::Beep() {
    PlaySoundEffect(0);
}

// An iParam of 0 keeps the current device. Otherwise the media type is selected before the return
// is armed, because the arming test reads the current device. Category 4 on a device other than
// Bluetooth leaves the return disarmed.
void CPanelMediaLibrary::OnEnterPanel(int iParam, AnimationId idAnimation, CObjectGL* pZoomTarget) {
    CPanelFade::EnterFadeIn(this, iParam, idAnimation, pZoomTarget);
    if (iParam)
        SelectMediaType(iParam);
    m_bAutoReturnArmed = m_idCurDevice == kBluetooth || m_mediaCategory == 1 || m_mediaCategory == 2;
    // The wait counts from this entry, not from an earlier touch.
    m_dwAutoReturnTick = GetTickCount();
}

// Closes the letter pads of the track and folder lists, so that neither is still open at the next
// entry, and disarms the return while the panel is left.
void CPanelMediaLibrary::OnQuitPanel(int iParam, AnimationId idAnimation, CObjectGL* pZoomTarget) {
    CPanelFade::QuitFadeOut(this, iParam, idAnimation, pZoomTarget);
    for (CListBoxGL* list : {&m_listTrack, &m_listFolder})
        if (list->IsLetterPadShown())
            list->SetLetterPad(FALSE, nullptr);
    m_bAutoReturnArmed = FALSE;
}

// A touch while audio plays from a storage device cancels the return until the next entry, scan end
// or track-list notification.
BOOL CPanelMediaLibrary::OnTouchDown(const TouchPoint* pt) {
    const BOOL bTaken = CPanelGL::OnTouchDown(pt);
    // Category 2 and Bluetooth stay armed and only start their wait over. Any other category on
    // another device is disarmed here.
    m_bAutoReturnArmed = m_idCurDevice == kBluetooth || m_mediaCategory == 2;
    m_dwAutoReturnTick = GetTickCount();
    return bTaken;
}

// A drag restarts the wait but leaves the armed flag alone, so a return cancelled by the touch
// down stays cancelled.
BOOL CPanelMediaLibrary::OnTouchMove(const TouchPoint* pt) {
    const BOOL bTaken = CPanelGL::OnTouchMove(pt);
    m_dwAutoReturnTick = GetTickCount();
    return bTaken;
}

BOOL CPanelMediaLibrary::OnTouchUp(const TouchPoint* pt) {
    return CPanelGL::OnTouchUp(pt);
}

void CPanelMediaLibrary::OnGestureMsg(WPARAM wParam, LPARAM) {
    if (wParam == kGestureToPlayer)
        ShowPlayer();
}

// The failed-file mark is read from the list's selected row, not from index, so the tapped row
// must already be selected when this is called. A marked row only beeps, and no command is sent.
void CPanelMediaLibrary::PlayRow(CListBoxGL& list, int index) {
    if (reinterpret_cast<intptr_t>(list.GetSelectedData()) != kInvalidMark) {
        if (m_mediaCategory == 2)
            ShowPlayer();
        SendMediaCommand(kCmdPlayIndex, index);
    }
    Beep();
}

void CPanelMediaLibrary::OnTrackList(int wMsg, int wPara) {
    // Every notification of this list arms the return, whatever its kind and whatever the
    // category.
    m_bAutoReturnArmed = TRUE;
    m_dwAutoReturnTick = GetTickCount();
    if (wMsg == kNotifyClick) {
        PlayRow(m_listTrack, wPara);
    } else if (wMsg == kNotifyReselect) {
        // A reselected row toggles playback instead of sending its index again.
        SendMediaCommand(kCmdTogglePlay, 0);
        Beep();
    }
}

void CPanelMediaLibrary::OnFolderList(int wMsg, int wPara) {
    if (wMsg != kNotifyClick && wMsg != kNotifyReselect)
        return;
    // Folder rows answer to a reselect as well as to a click: ReselectPlayingInFolder selects row
    // 0 when the playing file is not in the folder, and that row may be a folder the user wants to
    // open.
    if (m_listFolder.GetSelectedItemId() == CMediaFileType::ROW_FOLDER) {
        const WCHAR* caption = m_listFolder.GetSelectedText();
        const WCHAR* up = GetResString(kUpText, -1);
        // The up row is known by its caption alone, so the text and its ".." fallback must stay
        // the same as those BrowseFolder gives the row.
        if (caption && wcscmp(caption, up ? up : u"..") == 0)
            GoUpFolder();
        else
            OpenSubfolder();
        Beep();
    } else if (wMsg == kNotifyClick) {
        // The controller takes the folder list's row; the selection, the file's place among the files.
        PlayRow(m_listFolder, wPara);
        // In the folder view wPara counts the folder rows too. With 3 of them, row 5 is file 2,
        // and SelectFileRow adds the 3 back to select row 5.
        SelectFileRow(wPara - (m_iViewMode == 1 ? m_nFolderDirs : 0));
    } else {
        SendMediaCommand(kCmdTogglePlay, 0);
        Beep();
    }
}

// The command carries the id that lpPara points to, not a row of the result list. The view then
// returns to the tracks.
void CPanelMediaLibrary::OnSearchList(int wMsg, LPARAM lpPara) {
    if ((wMsg != kNotifyClick && wMsg != kNotifyReselect) || !lpPara)
        return;
    const int id = *reinterpret_cast<const int32_t*>(lpPara);
    NKDbgPrintfW(u"click search media file index :[%d]\r\n", id);
    SendMediaCommand(kCmdPlayIndex, id);
    SetViewMode(0);
}

void CPanelMediaLibrary::OnDeviceList(LPARAM lpPara) {
    if (!lpPara)
        return;
    const int id = *reinterpret_cast<const int32_t*>(lpPara);
    // The search view is left even when the current device is picked again. Only a different
    // device goes on to the marks and the command.
    if (m_iViewMode == 2)
        SetViewMode(0);
    if (id == m_idCurDevice)
        return;
    RefreshDeviceMarks();
    SendMediaCommand(kCmdSelectMediaType, id);
    Beep();
}

void CPanelMediaLibrary::OnSearchText(const WCHAR* text) {
    NKDbgPrintfW(u"search media file :[%s]\r\n", text ? text : u"");
    if (!text || !*text)
        return;
    // The result of the search is not checked, so view 2 is shown even when nothing matched. A
    // null or empty text has returned above and leaves the view as it was.
    SearchTracks(text);
    SetViewMode(2);
}

// Cases that break share the beep at the end. Those that return leave any sound to their handler,
// so a row tap does not beep twice.
void CPanelMediaLibrary::HandleControlMSG(int idControl, int wMsg, int wPara, LPARAM lpPara) {
    switch (idControl) {
    case IDC_MUSIC:
    case IDC_VIDEO:
        // Only the search view is dropped on a change of category; the track and folder views
        // stay.
        if (m_iViewMode == 2)
            SetViewMode(0);
        SendMediaCommand(kCmdSelectCategory, idControl == IDC_MUSIC ? 1 : 2);
        break;
    case IDC_IMAGE:
        SwitchPage(UI_CLASS_IMAGE, 1, 0, 0, nullptr, 0);
        break;
    case IDC_VIEW: {
        // View 0 becomes 1, and both 1 and 2 become 0, so the switch leads from search results to
        // the tracks. The config therefore stores 0 or 1 here, never the search view.
        const int mode = m_iViewMode == 0 ? 1 : 0;
        SetViewMode(mode);
        // Without a texture manager or config the view still changes, but the choice is not
        // stored.
        if (CAppConfig* config = m_pTexManager ? m_pTexManager->GetConfig() : nullptr)
            config->GetData().idMediaLibraryType = static_cast<DWORD>(mode);
        break;
    }
    case IDC_SEARCH:
        // The entered text comes back to this method as IDC_SEARCH_TEXT, with lpPara pointing to
        // it.
        ShowKeyboardPanel(IDC_SEARCH_TEXT, CPanelFade::ToPanel, this,
                          Language() == kTurkish ? kInputTurkish : kInputDefault, u"", u"", kSearchMaxLength,
                          1);
        break;
    case IDC_SEARCH_TEXT:
        OnSearchText(reinterpret_cast<const WCHAR*>(lpPara));
        return;
    case IDC_PLAYING:
        if (m_idCurDevice == kBluetooth)
            SwitchPage(UI_CLASS_BT, 2, 3, 0, nullptr, 0);
        else
            ShowPlayer();
        break;
    case IDC_HOME:
        SwitchPage(UI_CLASS_HOME, -1, 1, 0, nullptr, 0);
        break;
    case IDC_DEVICE_LIST:
        if (wMsg == kNotifyClick || wMsg == kNotifyReselect)
            OnDeviceList(lpPara);
        return;
    case IDC_TRACK_LIST:
        OnTrackList(wMsg, wPara);
        return;
    case IDC_FOLDER_LIST:
        OnFolderList(wMsg, wPara);
        return;
    case IDC_SEARCH_LIST:
        OnSearchList(wMsg, lpPara);
        return;
    case IDC_PLAYING_INDICATOR:
        SendMediaCommand(kCmdTogglePlay, 0);
        break;
    default:
        return;
    }
    Beep();
}
