// The browser's devices, views and controls, and the walk through its pictures for the viewer.
#include "PanelImageLibrary.h"

#include "base/AppConfig.h"
#include "base/ScreenMetrics.h"
#include "gui/ControlNotifyCode.h"
#include "gui/ListItemGL.h"
#include "gui/TexManagerGL.h"
#include "home/PanelFade.h"
#include "ImagePlayerCommand.h"
#include "MediaFileType.h"
#include "MediaFolderPath.h"
#include "SearchResultList.h"
#include "shell/PageRequests.h"
#include "shell/PanelClasses.h"
#include "shell/ResString.h"
#include "shell/ShellCommands.h"
#include "shell/SwitchPageRequest.h"

namespace {

// The device list is filled up with blank rows to this count.
constexpr int kDeviceRows = 4;
constexpr int kTextSd = 98;
constexpr int kTextUsb = 96;
constexpr int kUpText = 222;
constexpr int kTurkish = 17;
constexpr int kMaxSearchChars = 20;
constexpr int kMediaSelectCategory = 1;

} // namespace

CPanelImageLibrary::CPanelImageLibrary() {
    m_hScanStop = CreateEvent(nullptr, TRUE, FALSE, nullptr);
}

CPanelImageLibrary::~CPanelImageLibrary() {
    StopPictureScan();
    if (m_hScanStop)
        CloseHandle(m_hScanStop);
}

BOOL CPanelImageLibrary::IsPictureFile(const WCHAR* name) {
    return CMediaFileType::IsPictureFile(name);
}

const WCHAR* CPanelImageLibrary::RootOf(int device) {
    return CMediaFolderPath::BrowseRoot(device);
}

void CPanelImageLibrary::SetSourceAvailable(int index, DWORD_PTR value) {
    if (index < 0 || index >= kSources || m_bAvailable[index] == value)
        return;
    m_bAvailable[index] = value;
    // Done before the rebuild, because a current device of 0 is what makes the code below choose
    // another one.
    if (!value && index == m_idCurDevice)
        ForgetDevice();
    RebuildDeviceList();
    // The rebuild leaves the first row selected. If 8 was current and goes while 9 is present, 9
    // is opened here; if another device came or went, the current one only gets its selection
    // back.
    if (!m_idCurDevice && m_listDevice.GetItemCount() > 0)
        SelectDevice(m_listDevice.GetSelectedItemId());
    else if (m_idCurDevice)
        m_listDevice.SelectItem(m_listDevice.GetIndexById(m_idCurDevice), 0, FALSE);
}

// The drive went: its folders and search results go with its pictures.
void CPanelImageLibrary::ForgetDevice() {
    // 0 stands for no device, and with both folder strings null SetViewMode has no folder to open.
    m_idCurDevice = 0;
    m_strRootFolder = nullptr;
    m_strCurFolder = nullptr;
    m_listFolder.DeleteAllItems();
    m_listSearch.DeleteAllItems();
    m_nFolderPictures = m_nFolderDirs = m_iShownIndex = 0;
}

void CPanelImageLibrary::RebuildDeviceList() {
    m_listDevice.DeleteAllItems();
    struct Source {
        int index, text;
        CImageGL* pIcon;
    } const sources[] = {
        {9, kTextSd, &m_imgSdRow}, {8, kTextUsb, &m_imgUsbRow}, {14, kTextUsb, &m_imgUsbRow}};
    // The order is card, then the two USB drives, which share caption and icon. Each row's id is
    // its source index, which is how GetIndexById and SelectDevice find the device again.
    for (const Source& source : sources) {
        if (!m_bAvailable[source.index])
            continue;
        const WCHAR* text = GetResString(source.text, -1);
        auto* pRow = new CListItemGL(text ? text : u"", nullptr, nullptr, 0.0f);
        pRow->SetIconImages(source.pIcon, source.pIcon, 0.0f, 0.0f);
        pRow->SetLeftMargin(14.0f * static_cast<float>(ScreenScaleX));
        m_listDevice.AddItem(pRow, source.index);
    }
    // Selected before the blanks are added, so an empty device list gets no selection here.
    if (m_listDevice.GetItemCount() > 0)
        m_listDevice.SelectItem(0, 0, FALSE);
    // Blank rows carry id 0 and cannot be clicked: two devices are followed by two of them.
    while (m_listDevice.GetItemCount() < kDeviceRows) {
        auto* pBlank = new CListItemGL(u" ", nullptr, nullptr, 0.0f);
        pBlank->SetClickable(FALSE);
        m_listDevice.AddItem(pBlank, 0);
    }
}

void CPanelImageLibrary::SelectDevice(int device) {
    // Tapping the current device again must not restart its scan or throw away the folder the user
    // is in.
    if (device == m_idCurDevice)
        return;
    NKDbgPrintfW(u"MSG:[CPanelImageLibrary::SelectDevice]: %d\r\n", device);
    m_idCurDevice = device;
    CImagePlayerCommand::Send(CImagePlayerCommand::SET_DEVICE, device);
    const int row = m_listDevice.GetIndexById(device);
    // Needed when the choice did not come from a tap in the list.
    if (row >= 0)
        m_listDevice.SelectItem(row, 0, FALSE);
    StartPictureScan();
    m_strRootFolder = RootOf(device);
    m_strCurFolder = nullptr;
    // RootOf gives null for an id without a browse root; the folder list is then not opened.
    if (m_strRootFolder.GetBuffer())
        OpenPictureFolder(m_strRootFolder.GetBuffer());
}

// Mode 0 shows the picture list, 1 the folder list and 2 the search results. The folder view opens
// the device's root only when no folder is current, so switching back and forth keeps the user's
// place.
void CPanelImageLibrary::SetViewMode(int mode) {
    m_iViewMode = mode;
    m_dwViewTick = GetTickCount();
    ShowView(TRUE);
    if (mode == 1 && !m_strCurFolder.GetBuffer() && m_strRootFolder.GetBuffer())
        OpenPictureFolder(m_strRootFolder.GetBuffer());
}

void CPanelImageLibrary::ShowView(BOOL bAnimated) {
    ShowWithFlipAnimation(&m_listPicture, m_iViewMode == 0, bAnimated);
    ShowWithFlipAnimation(&m_listFolder, m_iViewMode == 1, bAnimated);
    ShowWithFlipAnimation(&m_listSearch, m_iViewMode == 2, bAnimated);
    ShowViewSwitch();
}

void CPanelImageLibrary::ShowViewSwitch() {
    // The search view shares the caption and icon of the picture list.
    const BOOL bFolders = m_iViewMode == 1;
    m_btnView.SetCaption(GetResString(bFolders ? 220 : 221, -1));
    CImageGL* pIcon = bFolders ? &m_imgViewFolders : &m_imgViewPictures;
    m_btnView.SetIcon(pIcon, pIcon);
}

CWideString CPanelImageLibrary::GetPictureAt(int index, BOOL bSelect) {
    // Held until the result has been built from the row, so the row cannot be deleted by another
    // holder of this lock meanwhile.
    auto lock = LockLists();
    CListItemGL* pRow =
        index >= 0 && index < m_listPicture.GetItemCount() ? m_listPicture.GetItem(index) : nullptr;
    if (!pRow)
        return CWideString();
    if (bSelect)
        m_listPicture.SelectItem(index, 0, FALSE);
    return CWideString(pRow->GetSubText());
}

// step +1 or -1, wrapping; the folder view walks the folder's pictures, and with none the picture list.
CWideString CPanelImageLibrary::StepPicture(int step) {
    auto lock = LockLists();
    if (m_iViewMode == 1 && m_nFolderPictures >= 1) {
        // Adding the count keeps the sum from going negative: with 5 pictures, stepping back from
        // 0 gives (0 - 1 + 5) % 5 = 4. Folder rows stand before the pictures, so with 3 of them
        // this is list row 7.
        m_iShownIndex = (m_iShownIndex + step + m_nFolderPictures) % m_nFolderPictures;
        if (!m_listFolder.SelectItem(m_iShownIndex + m_nFolderDirs, 0, TRUE))
            return CWideString();
        return CWideString(m_listFolder.GetSelectedSubText());
    }
    const int count = m_listPicture.GetItemCount();
    if (count < 1)
        return CWideString();
    // With nothing selected, a step forward starts from -1 and reaches row 0, while a step back
    // starts from 0 and wraps to the last row.
    const int current = m_listPicture.GetSelectedItem() ? m_listPicture.GetCurSel() : (step > 0 ? -1 : 0);
    m_listPicture.SelectItem((current + step + count) % count, 0, TRUE);
    return CWideString(m_listPicture.GetSelectedSubText());
}

CWideString CPanelImageLibrary::GetNextPicture() {
    return StepPicture(1);
}

CWideString CPanelImageLibrary::GetPrevPicture() {
    return StepPicture(-1);
}

void CPanelImageLibrary::ClearPictureList() {
    // Stopped before the lock is taken, so this thread does not hold the lists while it stops the
    // scan.
    StopPictureScan();
    auto lock = LockLists();
    m_listPicture.DeleteAllItems();
}

void CPanelImageLibrary::OnKeyboardAnswer(const WCHAR* text) {
    NKDbgPrintfW(u"search media file :[%s]\r\n", text ? text : u"");
    // An empty answer leaves the view and the earlier results as they are.
    if (!text || !text[0])
        return;
    {
        auto lock = LockLists();
        // The lock covers only the search, which works on both lists; it is released before the
        // view changes.
        SearchResultList(text, &m_listPicture, &m_listSearch);
    }
    SetViewMode(2);
}

void CPanelImageLibrary::OnFolderRow(int wPara) {
    if (m_listFolder.GetSelectedItemId() == ROW_FOLDER) {
        // The row leading up has the same id as the folders and is told apart by its caption
        // alone, so this text must match the one the row was made with.
        const WCHAR* up = GetResString(kUpText, -1);
        const WCHAR* caption = m_listFolder.GetSelectedText();
        if (caption && wcscmp(caption, up ? up : u"..") == 0)
            GoUpPictureFolder();
        else
            OpenPictureSubfolder();
        PlaySoundEffect(0);
        return;
    }
    // Turns the list row into an index among the pictures, so StepPicture goes on from the tapped
    // one: row 5 behind 2 folder rows is picture 3.
    m_iShownIndex = wPara - m_nFolderDirs;
    CImagePlayerCommand::Send(CImagePlayerCommand::SHOW_PATH,
                              reinterpret_cast<LPARAM>(m_listFolder.GetSelectedSubText()));
    SwitchPage(UI_CLASS_IMAGE, 0, 1, 0, nullptr, 0);
    PlaySoundEffect(0);
}

void CPanelImageLibrary::HandleControlMSG(int idControl, int code, int wPara, LPARAM lpPara) {
    // A tap on the row already selected counts too, so the same picture can be opened twice in a
    // row.
    const BOOL bRowTap = code == NOTIFY_CLICK || code == NOTIFY_RESELECT;
    CAppConfig* config = m_pTexManager ? m_pTexManager->GetConfig() : nullptr;
    // Cases that break share the click sound at the end; those that return skip it, and
    // OnFolderRow plays its own.
    switch (idControl) {
    case IDC_HOME:
        SwitchPage(UI_CLASS_HOME, -1, 1, 0, nullptr, 0);
        break;
    case IDC_PLAYING:
        SwitchPage(UI_CLASS_MEDIA, 0, 3, 0, nullptr, 0);
        break;
    case IDC_MUSIC:
    case IDC_VIDEO:
        SendMediaCommand(kMediaSelectCategory, idControl == IDC_MUSIC ? 1 : 2);
        SwitchPage(UI_CLASS_MEDIA, 1, 0, 0, nullptr, 0);
        break;
    case IDC_IMAGE:
        // Only leaves the search results; in the other two views this button changes nothing.
        if (m_iViewMode == 2)
            SetViewMode(0);
        return;
    case IDC_VIEW:
        // From the search results this leads to the folder view, as from the picture list.
        SetViewMode(m_iViewMode == 1 ? 0 : 1);
        break;
    case IDC_SEARCH:
        // The answer comes back to this method as IDC_KEYBOARD_ANSWER with the text in lpPara.
        // Without a config the language test is false and the value 1 is passed.
        ShowKeyboardPanel(IDC_KEYBOARD_ANSWER, CPanelFade::ToPanel, this,
                          config && config->GetData().idLanguage == kTurkish ? 6 : 1, u"", u"",
                          kMaxSearchChars, 1);
        break;
    case IDC_KEYBOARD_ANSWER:
        OnKeyboardAnswer(reinterpret_cast<const WCHAR*>(lpPara));
        return;
    case IDC_DEVICE_LIST:
        if (!bRowTap)
            return;
        SelectDevice(m_listDevice.GetSelectedItemId());
        break;
    case IDC_PICTURE_LIST:
        if (!bRowTap)
            return;
        // Here the tapped row is itself the picture's row, so wPara can be sent as it is.
        CImagePlayerCommand::Send(CImagePlayerCommand::SHOW_ROW, wPara);
        SwitchPage(UI_CLASS_IMAGE, 0, 1, 0, nullptr, 0);
        break;
    case IDC_FOLDER_LIST:
        if (bRowTap)
            OnFolderRow(wPara);
        return;
    case IDC_SEARCH_LIST: {
        if (!bRowTap)
            return;
        // A result's id is its row in the picture list, not its place among the results, so the id
        // is sent and wPara is not used.
        const int row = m_listSearch.GetSelectedItemId();
        NKDbgPrintfW(u"click search media file index :[%d]\r\n", row);
        CImagePlayerCommand::Send(CImagePlayerCommand::SHOW_ROW, row);
        SetViewMode(0);
        return;
    }
    default:
        return;
    }
    PlaySoundEffect(0);
}
