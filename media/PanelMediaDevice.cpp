/*
 * Finds removable media by looking for known folder names in the file system's root. ScanDevices
 * empties the list, passes each root entry through DeviceTypeOf and adds a row whose id is the
 * type found. The lookups read those ids back, so they answer from the last scan, and
 * IsDeviceAvailable scans again on a miss. AddRow and HasRow take no lock themselves and rely on
 * their callers to hold it.
 */
#include "PanelMediaDevice.h"

#include <string_view>

#include "gui/ListItemGL.h"
#include "gui/TexManagerGL.h"
#include "home/PanelFade.h"
#include "shell/ResString.h"
#include "shell/UIWndProcMessages.h"

namespace {

struct DeviceFolder {
    const WCHAR* name;
    int type;
    int idCaption;
};

// Searched in this order for each folder of the root.
constexpr DeviceFolder kDeviceFolders[] = {
    {u"USB Disk", 8, 96},
    {u"USB Disk2", 14, 96},
    {u"MEDIA CARD", 9, 98},
};
constexpr int kTypeSd = 9;
constexpr int kRowTextures[5] = {210, 212, 208, 210, 210};

// A missing resource becomes an empty string, so a row never gets a null caption.
const WCHAR* Res(int id) {
    const WCHAR* text = GetResString(id, -1);
    return text ? text : u"";
}

const DeviceFolder* FolderOfType(int type) {
    for (const DeviceFolder& folder : kDeviceFolders)
        if (folder.type == type)
            return &folder;
    return nullptr;
}

// Holds the list for a scope and releases it on every way out, early returns included. Copying is
// barred because a copy would leave the critical section a second time.
class ListLock {
public:
    explicit ListLock(CRITICAL_SECTION* pcs) : m_pcs(pcs) { EnterCriticalSection(m_pcs); }
    ~ListLock() { LeaveCriticalSection(m_pcs); }
    ListLock(const ListLock&) = delete;
    ListLock& operator=(const ListLock&) = delete;

private:
    CRITICAL_SECTION* m_pcs;
};

} // namespace

CPanelMediaDevice::CPanelMediaDevice() {
    InitializeCriticalSection(&m_csList);
}

CPanelMediaDevice::~CPanelMediaDevice() {
    DeleteCriticalSection(&m_csList);
}

BOOL CPanelMediaDevice::Initialize(int id, CPanelGL* pParentPanel, CTexManagerGL* pTexManager, CTextGL* pText,
                                   HWND hWnd, HINSTANCE hInstance, HINSTANCE hPrevInstance, LPWSTR lpCmdLine,
                                   int nCmdShow) {
    CPanelGL::Initialize(id, pParentPanel, pTexManager, pText, hWnd, hInstance, hPrevInstance, lpCmdLine,
                         nCmdShow);
    for (int i = 0; i < 5; ++i)
        m_imgRow[i].Initialize(kRowTextures[i], nullptr,
                               CTexManagerGL::TextureOf(pTexManager, kRowTextures[i]));
    ListBoxStyle style = {};
    style.iWidth = style.iBackgroundWidth = 700;
    style.iHeight = style.iBackgroundHeight = 340;
    style.iRowHeight = 85;
    style.iTextAlignment = 1;
    style.bNoBackground = 1;
    m_list.Initialize(IDC_DEVICE_LIST, this, &style, pTexManager);
    m_list.SetTextObject(pText);
    m_list.SetPos(-50.0f, 15.0f, 0.0f, FALSE);
    m_list.SetAlpha(1.0f, FALSE);
    // Last, because AddRow needs the initialised list and takes its backgrounds from the row
    // images.
    ScanDevices();
    return TRUE;
}

void CPanelMediaDevice::OnEnterPanel(int iParam, AnimationId idAnimation, CObjectGL* pZoomTarget) {
    CPanelFade::EnterFadeIn(this, iParam, idAnimation, pZoomTarget);
}

void CPanelMediaDevice::OnQuitPanel(int iParam, AnimationId idAnimation, CObjectGL* pZoomTarget) {
    CPanelFade::QuitFadeOut(this, iParam, idAnimation, pZoomTarget);
}

void CPanelMediaDevice::Render() {
    if (!BeginRender())
        return;
    {
        ListLock lock(&m_csList);
        // The list takes over the panel's alpha each frame, so it fades in and out with the panel.
        m_list.SetAlpha(m_fAlpha, FALSE);
        m_list.Render();
    }
    EndRender();
}

int CPanelMediaDevice::DeviceTypeOf(const WIN32_FIND_DATA& entry) {
    const DWORD attributes = entry.dwFileAttributes;
    if (entry.cFileName[0] == u'.' || !(attributes & FILE_ATTRIBUTE_DIRECTORY) ||
        (attributes & (FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM)))
        return 0;
    // The whole name must match, case included: "USB Disk2" gives 14 and not 8, and "usb disk"
    // gives 0. The view makes this a comparison of text instead of pointers.
    for (const DeviceFolder& folder : kDeviceFolders)
        if (std::u16string_view(entry.cFileName) == folder.name)
            return folder.type;
    return 0;
}

std::vector<WIN32_FIND_DATA> CPanelMediaDevice::ListRoot() {
    std::vector<WIN32_FIND_DATA> entries;
    WIN32_FIND_DATA entry;
    HANDLE find = FindFirstFile(u"\\*.*", &entry);
    if (find == INVALID_HANDLE_VALUE)
        return entries;
    // FindFirstFile has already filled in the first entry, so it is stored before the next one is
    // asked for.
    do
        entries.push_back(entry);
    while (FindNextFile(find, &entry));
    FindClose(find);
    return entries;
}

// The type must be one from the table, as DeviceTypeOf returns it: for another, FolderOfType gives
// null and the caption lookup would dereference it.
void CPanelMediaDevice::AddRow(int type, const WCHAR* folder) {
    const DeviceFolder* device = FolderOfType(type);
    auto* row = new CListItemGL(Res(device->idCaption), folder, nullptr, 30.0f);
    m_list.AddItem(row, type);
    CTextureGL* background = m_imgRow[type == kTypeSd ? 1 : 0].GetTexture();
    row->SetBackgrounds(background, background, background);
    row->ShowSubText(TRUE);
}

// Rows keep the order the root lists its folders in; each device found is announced to the shell.
void CPanelMediaDevice::ScanDevices() {
    ListLock lock(&m_csList);
    m_list.DeleteAllItems();
    for (const WIN32_FIND_DATA& entry : ListRoot()) {
        const int type = DeviceTypeOf(entry);
        if (!type)
            continue;
        AddRow(type, entry.cFileName);
        // Posting does not wait for the receiver, so it cannot deadlock on the list lock still
        // held here.
        if (m_hWnd)
            PostMessage(m_hWnd, WM_MSG_AVAILABLE_SOURCE_CHANGED, static_cast<WPARAM>(type), 1);
    }
}

BOOL CPanelMediaDevice::HasRow(int type) {
    return m_list.GetIndexById(type) >= 0;
}

int CPanelMediaDevice::GetFirstAvailableDevice() {
    ListLock lock(&m_csList);
    if (m_list.GetItemCount() == 0)
        return 0;
    // The id is read back through the selection, so without this call the result would depend on
    // the row selected before.
    m_list.SelectItem(0, 0, FALSE);
    return m_list.GetSelectedItemId();
}

BOOL CPanelMediaDevice::IsDeviceAvailable(int type) {
    {
        ListLock lock(&m_csList);
        if (HasRow(type))
            return TRUE;
    }
    // The first lock ends before the scan, so another thread may use the list in between; the
    // second lookup therefore takes the lock anew. The scan also announces every device it finds
    // again.
    ScanDevices();
    ListLock lock(&m_csList);
    return HasRow(type);
}

// Returns a copy, which the caller can go through without the lock while a scan refills the list.
std::vector<int> CPanelMediaDevice::GetDeviceTypes() {
    ListLock lock(&m_csList);
    std::vector<int> types;
    for (int i = 0; i < m_list.GetItemCount(); ++i)
        types.push_back(m_list.GetItem(i)->GetID());
    return types;
}
