// The library's life, its choice of device, category and view, and what the controller sets on it.
#include "PanelMediaLibrary.h"

#include "base/AppConfig.h"
#include "FileExists.h"
#include "gui/ListItemGL.h"
#include "gui/TexManagerGL.h"
#include "home/Widget.h"
#include "MediaFileType.h"
#include "MediaFolderPath.h"
#include "MediaListStyle.h"
#include "shell/GUI_Quillon.h"

namespace {

constexpr const WCHAR* kFactoryTrack = u"\\ResidentFlash\\Media\\Test.mp4";
// Home tiles told when a source comes or goes.
constexpr int kTileSD = 72;
constexpr int kTileUSB = 73;
constexpr int kTileBluetooth = 74;
// The explorer's folder, music and video pictures, by row id.
constexpr int kRowTextures[3] = {74, 75, 76};
constexpr int kSeekRange = 512;
constexpr int kLoadingState = 3;

// List callbacks are plain functions, so the panel travels as the context pointer; the virtual
// call then reaches the panel's own handler.
void ForwardToPanel(int idControl, int wMsg, int wPara, LPARAM lpPara, void* pContext) {
    static_cast<CPanelGL*>(pContext)->HandleControlMSG(idControl, wMsg, wPara, lpPara);
}

} // namespace

int CPanelMediaLibrary::s_lastBrowsedCategory = 0;

CPanelMediaLibrary::CPanelMediaLibrary() : m_random(GetTickCount()) {
    // The stop event is manual-reset: once set it stays set, so a stop is not lost if nobody is
    // waiting at that moment. The tick event resets itself after releasing one waiter.
    m_hScanStop = CreateEvent(nullptr, TRUE, FALSE, nullptr);
    m_hScanTick = CreateEvent(nullptr, FALSE, FALSE, nullptr);
    m_sliderSeek.SetRange(0, kSeekRange);
}

CPanelMediaLibrary::~CPanelMediaLibrary() {
    // The scan must be stopped and its thread closed before the events go, or the thread could use
    // a closed handle.
    StopScan();
    CloseScanThread();
    for (HANDLE h : {m_hScanStop, m_hScanTick})
        if (h)
            CloseHandle(h);
}

BOOL CPanelMediaLibrary::Initialize(int id, CPanelGL* pParentPanel, CTexManagerGL* pTexManager,
                                    CTextGL* pText, HWND hWnd, HINSTANCE hInstance, HINSTANCE hPrevInstance,
                                    LPWSTR lpCmdLine, int nCmdShow) {
    CPanelGL::Initialize(id, pParentPanel, pTexManager, pText, hWnd, hInstance, hPrevInstance, lpCmdLine,
                         nCmdShow);
    for (int i = 0; i < 3; ++i)
        m_imgRow[i].Initialize(kRowTextures[i], nullptr,
                               CTexManagerGL::TextureOf(pTexManager, kRowTextures[i]));
    InitList(m_listTrack, IDC_TRACK_LIST);
    InitList(m_listFolder, IDC_FOLDER_LIST);
    InitList(m_listSearch, IDC_SEARCH_LIST);
    // Without a configuration the category keeps its initial value. It is read before the screen
    // is built and ShowCategoryTabs runs.
    if (CAppConfig* config = pTexManager ? pTexManager->GetConfig() : nullptr)
        m_mediaCategory = static_cast<int>(config->GetData().idMediaCategory);
    NKDbgPrintfW(u"TEST:[%s]: m_mediaCategory:%d\r\n", u"CPanelMediaLibrary::Initialize", m_mediaCategory);
    BuildScreen();
    SetViewMode(m_iViewMode);
    ShowCategoryTabs();
    return TRUE;
}

// Five rows a page in the area right of the device column and below the top buttons.
void CPanelMediaLibrary::InitList(CListBoxGL& list, int id) {
    const ListBoxStyle style = CMediaListStyle::Of(614, 400);
    list.Initialize(id, this, &style, m_pTexManager);
    list.SetTextObject(m_pText);
    list.SetFontSizes(22, 0, 0);
    list.SetNotify(ForwardToPanel, this);
    list.EnableNotify(TRUE);
    // Hidden until SetViewMode picks the one list to show.
    list.SetVisible(FALSE, FALSE);
}

void CPanelMediaLibrary::SetNotifyWindow(HWND hWnd) {
    m_hNotifyWnd = hWnd;
}

// The devices that have files to scan and browse. For others SelectMediaType starts no scan and
// SetViewMode hides all three lists.
BOOL CPanelMediaLibrary::IsStorage(int device) {
    return device == 8 || device == 14 || device == 9 || device == 15;
}

const WCHAR* CPanelMediaLibrary::DriveRoot(int device) {
    return CMediaFolderPath::DriveRoot(device);
}

const WCHAR* CPanelMediaLibrary::RootOf(int device) {
    return CMediaFolderPath::BrowseRoot(device);
}

// The current folder is cleared first, so a device without a root ends with both folders null and
// opens nothing. SetViewMode uses a null current folder as the sign that the root is still to be
// opened.
void CPanelMediaLibrary::OpenDeviceRoot() {
    m_strRootFolder = RootOf(m_idCurDevice);
    m_strCurFolder = nullptr;
    if (m_strRootFolder.GetBuffer())
        OpenFolder(m_strRootFolder.GetBuffer());
}

// Selects the wanted device or, if it is absent, its partner: 8 and 14 stand in for each other, as
// do 9 and 15. With 14 asked for and only 8 present, 8 is chosen; with neither, the method returns
// before touching the current device, its mark or the lists.
void CPanelMediaLibrary::SelectMediaType(int type) {
    const int requested = type;
    // The range test keeps an unknown type from indexing outside the table; it counts as
    // unavailable.
    DWORD_PTR valid = type >= 0 && type < kSources ? m_bAvailable[type] : 0;
    // Type 20 asks for the factory track. Whether that file exists becomes the availability of
    // device 8, and the rest runs as for 8, so with the file missing a present 14 is still chosen.
    if (type == 20) {
        valid = FileExists(kFactoryTrack);
        m_bAvailable[8] = valid;
        type = 8;
    }
    int chosen = type;
    if (!valid) {
        const int partner = type == 8 ? 14 : type == 14 ? 8 : type == 9 ? 15 : type == 15 ? 9 : 0;
        chosen = partner && m_bAvailable[partner] ? partner : 0;
    }
    if (!chosen) {
        NKDbgPrintfW(u"==SelectMediaType: %d, valid=%d, no valid src selected\r\n", requested,
                     static_cast<int>(valid));
        return;
    }
    NKDbgPrintfW(u"==SelectMediaType: %d, valid=%d, actual select=%d\r\n", requested, static_cast<int>(valid),
                 chosen);
    // The old device loses its mark while m_idCurDevice still names it; OpenDeviceRoot further
    // down needs the new number.
    SetDeviceMark(m_idCurDevice, FALSE);
    m_idCurDevice = chosen;
    const int row = m_listDevice.GetIndexById(chosen);
    if (row >= 0)
        m_listDevice.SelectItem(row, 0, FALSE);
    SetDeviceMark(chosen, TRUE);
    // Testing the requested type is enough, since the partner of a storage device is a storage
    // device too.
    if (IsStorage(type)) {
        m_bPlayUIEnabled = FALSE;
        // Cleared before SetViewMode, which would otherwise look for the old device's file in the
        // new lists.
        m_strPlayingFile = nullptr;
        StartScan();
        OpenDeviceRoot();
        m_idEmptyText = 102;
    } else {
        m_bPlayUIEnabled = TRUE;
        m_idEmptyText = 248;
    }
    ShowEmptyText();
    CAppConfig* config = m_pTexManager ? m_pTexManager->GetConfig() : nullptr;
    SetViewMode(config ? static_cast<int>(config->GetData().idMediaLibraryType) : m_iViewMode);
}

// Choosing the same category again returns at once and so starts no new scan. A real change is
// written to the configuration data, where Initialize reads it.
void CPanelMediaLibrary::SetMediaCategory(int category) {
    if (category == m_mediaCategory)
        return;
    m_mediaCategory = category;
    m_strPlayingFile = nullptr;
    CAppConfig* config = m_pTexManager ? m_pTexManager->GetConfig() : nullptr;
    if (config)
        config->GetData().idMediaCategory = static_cast<DWORD>(category);
    StartScan();
    OpenDeviceRoot();
    ShowCategoryTabs();
    SetViewMode(config ? static_cast<int>(config->GetData().idMediaLibraryType) : m_iViewMode);
}

// Shows at most one of the three lists, and none when the device is not storage. The view just
// opened then has its selection brought to the playing file.
void CPanelMediaLibrary::SetViewMode(int mode) {
    const BOOL bStorage = IsStorage(m_idCurDevice);
    m_iViewMode = mode;
    m_dwViewTick = GetTickCount();
    ShowWithFlipAnimation(&m_listTrack, bStorage && mode == 0, TRUE);
    ShowWithFlipAnimation(&m_listFolder, bStorage && mode == 1, TRUE);
    ShowWithFlipAnimation(&m_listSearch, bStorage && mode == 2, TRUE);
    if (mode == 0) {
        ReselectPlayingInFolder();
    } else if (mode == 1) {
        SelectPathInTracks(m_strPlayingFile.GetBuffer());
    }
    ShowViewControls();
    // Opens the root late, when the folder view is entered and no folder has been opened yet.
    if (mode == 1 && bStorage && !m_strCurFolder.GetBuffer() && m_strRootFolder.GetBuffer())
        OpenFolder(m_strRootFolder.GetBuffer());
}

void CPanelMediaLibrary::SetVideoAllowed(BOOL bAllowed) {
    m_bVideoAllowed = bAllowed;
}

void CPanelMediaLibrary::SetSourceAvailable(int index, DWORD_PTR value) {
    // A repeated report stops here, so neither the home tile nor the device list is rebuilt for
    // it. The values themselves are compared, not just zero against non-zero.
    if (index < 0 || index >= kSources || m_bAvailable[index] == value)
        return;
    m_bAvailable[index] = value;
    int tile = 0;
    BOOL shown = value != 0;
    if (index == 11) {
        tile = kTileBluetooth;
    } else if (index == 8 || index == 14) {
        (index == 8 ? m_bUsb1Present : m_bUsb2Present) = value != 0;
        tile = kTileUSB;
        // Both USB devices share one tile: when 8 goes while 14 is still present, the tile stays
        // shown.
        shown = m_bUsb1Present || m_bUsb2Present;
    } else if (index == 9) {
        tile = kTileSD;
    }
    // Other sources have no tile and only rebuild the device list.
    if (tile && m_pTexManager && m_pTexManager->GetOwner())
        m_pTexManager->GetOwner()->OperateHomeWidget(tile, 0, WIDGET_OP_PLUGIN, &shown);
    RebuildDeviceList();
}

void CPanelMediaLibrary::SetSeekValue(int value) {
    if (m_sliderSeek.IsTouched())
        return; // the user's drag wins
    m_sliderSeek.SetValue(value, FALSE);
    // Set only when the slider was really moved from here; a value that arrives during a drag is
    // dropped, not kept for later.
    m_bSeekUpdatePending = TRUE;
}

void CPanelMediaLibrary::SetPlaying(BOOL bPlaying) {
    m_bPlaying = bPlaying;
}

void CPanelMediaLibrary::EnablePlayControls(BOOL bEnable) {
    m_bPlayUIEnabled = bEnable;
}

// Only state 3 counts as loading. It silences the track and folder lists, so a tap cannot ask for
// another file meanwhile; any other state turns them on again.
void CPanelMediaLibrary::SetLoadState(int state) {
    m_bLoadingFile = state == kLoadingState;
    m_listTrack.EnableNotify(!m_bLoadingFile);
    m_listFolder.EnableNotify(!m_bLoadingFile);
}

BOOL CPanelMediaLibrary::IsAudioFile(const WCHAR* name) {
    return CMediaFileType::IsAudioFile(name);
}

BOOL CPanelMediaLibrary::IsVideoFile(const WCHAR* name) {
    return CMediaFileType::IsVideoFile(name);
}

// The path goes along as the row's second text, which is kept from being drawn. The caller must
// put the new row into a list.
CListItemGL* CPanelMediaLibrary::MakeRow(const WCHAR* name, const WCHAR* path, int rowId) {
    auto* pRow = new CListItemGL(name, path, nullptr, 0.0f);
    pRow->ShowSubText(FALSE);
    // An id outside 0 to 2 gets the first picture instead of reading past the array.
    CImageGL* pIcon = &m_imgRow[rowId >= 0 && rowId < 3 ? rowId : 0];
    pRow->SetIconImages(pIcon, pIcon, 0.0f, 0.0f);
    pRow->SetData(nullptr);
    return pRow;
}

void CPanelMediaLibrary::AddFactoryTrack() {
    CAppConfig* config = m_pTexManager ? m_pTexManager->GetConfig() : nullptr;
    if (!config || !config->GetData().bActiveFactory) {
        NKDbgPrintfW(u"no activate factorytest. \r\n");
        return;
    }
    NKDbgPrintfW(u"Add test.mp4 \r\n");
    // The lock needs a name to last until the function ends; an unnamed one would be released
    // before the insertion.
    auto lock = LockLists();
    m_listTrack.InsertItem(MakeRow(u"Test.mp4", kFactoryTrack, CMediaFileType::ROW_VIDEO),
                           CMediaFileType::ROW_VIDEO, FALSE, TRUE);
}
