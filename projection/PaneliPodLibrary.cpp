/*
 * Keeps the browse screen's contents and turns taps into commands. The controller sets the level
 * and leaf flag and adds rows; a tap stores the chosen row's name under the current level, makes
 * it the caption and sends the row's index to the iPod. The level itself changes only when the
 * controller calls SetBrowserLevel, which on the way up restores the caption from the stored
 * names. Record rows take their icon from the level and caption, so both must be set before the
 * rows are added. Device presence is kept separately, and each change rebuilds the device column.
 */
#include "PaneliPodLibrary.h"

#include <cstdint>
#include <cstring>

#include "base/ScreenMetrics.h"
#include "base/TextEncoding.h"
#include "gui/ListItemGL.h"
#include "home/PanelFade.h"
#include "shell/PageRequests.h"
#include "shell/PanelClasses.h"
#include "shell/ResString.h"
#include "shell/ShellCommands.h"

namespace {

constexpr int kSourceiPod = 6;
constexpr int kSourceBluetooth = 11;
constexpr int kTextiPod = 95;
constexpr int kCommandSelect = 1;
constexpr int kCommandBack = 4;
constexpr int kMediaSelectType = 2;
constexpr int kGestureRadio = 52;
constexpr float kDeviceIconX = 14.0f;
constexpr float kDeviceCaptionX = 18.0f;
constexpr float kRowCaptionX = 56.0f;

// Menu rows by category row: caption and icon.
struct Category {
    int idText, icon;
};
// The position in this table is the category number that AddCategoryRow receives, so reordering it
// changes what each number shows.
constexpr Category kCategories[] = {
    {112, CPaneliPodLibrary::kIconPlaylist}, {107, CPaneliPodLibrary::kIconArtist},
    {106, CPaneliPodLibrary::kIconAlbum},    {109, CPaneliPodLibrary::kIconGenre},
    {111, CPaneliPodLibrary::kIconTrack},    {108, CPaneliPodLibrary::kIconArtist},
    {115, CPaneliPodLibrary::kIconTrack},    {113, CPaneliPodLibrary::kIconTrack}};

// Device rows in their order: source, caption, picture pair (SD, USB, Bluetooth, iPod).
struct DeviceRow {
    int source, idText, pictures;
};
// This order, not the order of attachment, decides the column. Sources 8 and 14 share one caption
// and picture pair but keep their own ids, so a tap still tells them apart.
constexpr DeviceRow kDeviceOrder[] = {{9, 98, 0}, {8, 96, 1}, {14, 96, 1}, {11, 97, 2}, {6, 95, 3}};

const WCHAR* Res(int id) {
    const WCHAR* text = GetResString(id, -1);
    return text ? text : u"";
}

} // namespace

const WCHAR* CPaneliPodLibrary::GetCaption() const {
    return m_btnCaption.GetCaption() ? m_btnCaption.GetCaption() : u"";
}

const WCHAR* CPaneliPodLibrary::GetLevelName(int level) const {
    return level >= 0 && level < kLevels && m_levelName[level].GetBuffer() ? m_levelName[level].GetBuffer()
                                                                           : u"";
}

void CPaneliPodLibrary::SetCaption(const WCHAR* text) {
    m_btnCaption.SetCaption(text ? text : u"", TRUE);
}

void CPaneliPodLibrary::SetRecordCount(int, BOOL bLeaf) {
    // OnBrowseRow reads this to choose between opening the play page and going one level down.
    m_bLeaf = bLeaf;
}

void CPaneliPodLibrary::SetBrowserLevel(int level) {
    if (level == m_level)
        return;
    NKDbgPrintfW(u"###iCPaneliPodLibrary::SetBrowserLevel : %d, current:%d\r\n", level, m_level);
    // Going deeper needs no new caption, since the tap already set it. Going up takes the name
    // chosen one level above: from 3 to 2 the caption becomes m_levelName[1], the row picked at
    // level 1.
    if (level < m_level) {
        if (level > 1 && level - 1 < kLevels)
            SetCaption(m_levelName[level - 1].GetBuffer());
        else if (level == 0 || level == 1)
            SetCaption(Res(kTextiPod)); // level 1's own name is never chosen: the iPod's, as on arrival
    }
    m_level = level;
}

void CPaneliPodLibrary::AddRow(const WCHAR* text, int id, int icon) {
    auto* row = new CListItemGL(text, nullptr, nullptr, kRowCaptionX);
    m_listBrowse.AddItem(row, id);
    row->SetFontSizes(30, 0, 0);
    row->SetIconImages(&m_imgIcon[icon][0], &m_imgIcon[icon][1], kDeviceIconX, 0.0f);
    // The icon is stored plus one so that 0 can mean no icon. The playlist icon, 0, is stored as 1
    // and RowIcon turns it back to 0; a missing row gives kIcons.
    row->SetData(reinterpret_cast<void*>(static_cast<intptr_t>(icon + 1)));
}

int CPaneliPodLibrary::RowIcon(int index) {
    CListItemGL* row = m_listBrowse.GetItem(index);
    const auto icon = row ? reinterpret_cast<intptr_t>(row->GetData()) : 0;
    return icon > 0 ? static_cast<int>(icon - 1) : kIcons;
}

void CPaneliPodLibrary::AddCategoryRow(int rowId, int categoryRow) {
    // Numbers outside the table, here 0 to 7, add no row.
    if (categoryRow < 0 || categoryRow >= static_cast<int>(std::size(kCategories)))
        return;
    AddRow(Res(kCategories[categoryRow].idText), rowId, kCategories[categoryRow].icon);
}

// At level 2 the records are of the category chosen at level 1, whose name is the caption.
int CPaneliPodLibrary::CategoryIconOfCaption() const {
    const struct {
        int idText, icon;
    } named[] = {
        {112, kIconPlaylist}, {107, kIconArtist}, {106, kIconAlbum}, {109, kIconGenre}, {108, kIconArtist}};
    const WCHAR* caption = GetCaption();
    // The text is compared by content, not by pointer, and against the current resource strings. A
    // caption that matches none of the five gets the track icon.
    for (const auto& n : named)
        if (std::u16string_view(caption) == Res(n.idText))
            return n.icon;
    return kIconTrack;
}

void CPaneliPodLibrary::AddRecordRow(int recordIndex, const char* name) {
    WCHAR text[256] = {};
    Utf8ToUnicode(name, -1, text, 256);
    // The record's index serves as the row id. At levels other than 2 the rows get the track icon.
    AddRow(text, recordIndex, m_level == 2 ? CategoryIconOfCaption() : kIconTrack);
}

void CPaneliPodLibrary::AttachGuiObject(int index, DWORD_PTR object) {
    // An unchanged object returns early, which avoids rebuilding the list for nothing. Zero means
    // the source is absent, so detaching is the same call with 0.
    if (index < 0 || index >= kSources || m_available[index] == object)
        return;
    m_available[index] = object;
    RebuildDeviceList();
}

void CPaneliPodLibrary::RebuildDeviceList() {
    m_listDevice.DeleteAllItems();
    for (const DeviceRow& d : kDeviceOrder) {
        if (!m_available[d.source])
            continue;
        auto* row = new CListItemGL(Res(d.idText), nullptr, nullptr, kDeviceCaptionX);
        m_listDevice.AddItem(row, d.source);
        row->SetFontSizes(20, 0, 0);
        row->SetIconImages(&m_imgDevice[d.pictures][0], &m_imgDevice[d.pictures][1], kDeviceIconX, 0.0f);
        row->SetLeftMargin(14.0f * static_cast<float>(ScreenScaleX));
    }
    // Blank rows fill the column up to four: with only USB and iPod present, two are added. They
    // cannot be clicked, and their id 0 matches no source in the table.
    while (m_listDevice.GetItemCount() < kDeviceRows) {
        auto* blank = new CListItemGL(u" ", nullptr, nullptr, 0.0f);
        blank->SetClickable(FALSE);
        m_listDevice.AddItem(blank, 0);
    }
    SelectiPodRow();
}

// The iPod's position depends on which devices are present, so it is looked up by id. This runs
// after each rebuild and on entry, which puts the highlight back on the source this screen belongs
// to.
void CPaneliPodLibrary::SelectiPodRow() {
    const int index = m_listDevice.GetIndexById(kSourceiPod);
    if (index >= 0)
        m_listDevice.SelectItem(index, 0, FALSE);
    else
        m_listDevice.ClearSelection();
}

void CPaneliPodLibrary::OnBrowseRow(int wMsg, int index, int id) {
    NKDbgPrintfW(u"###idControl:%d, wMsg:%d, index:%d, id_item:%d, current level:%d\r\n", IDC_BROWSE_LIST,
                 wMsg, index, id, m_level);
    if (m_bLeaf) {
        SwitchPage(UI_CLASS_IPOD, 0, 3, 0, nullptr, 0);
    } else if (CListItemGL* row = m_listBrowse.GetItem(index)) {
        // The name is kept under the level it was chosen at, before the level moves on, because
        // SetBrowserLevel needs it for the way back.
        if (m_level >= 0 && m_level < kLevels)
            m_levelName[m_level] = row->GetText() ? row->GetText() : u"";
        SetCaption(row->GetText());
    }
    // Sent for leaf rows as well: there it goes out after the switch to the play page. The iPod
    // gets the row's position, not its id.
    SendiPodCommand(kCommandSelect, index);
}

// The iPod's own row does nothing, as its screen is already open. Bluetooth has its own page;
// other sources share page 2 and are told apart by the id in the media command.
void CPaneliPodLibrary::OnDeviceRow(int id) {
    NKDbgPrintfW(u"###ipod list select device:%d\r\n", id);
    if (id == kSourceBluetooth) {
        SwitchPage(4, 2, 3, 0, nullptr, 0);
        SendMediaCommand(kMediaSelectType, kSourceBluetooth);
    } else if (id != kSourceiPod) {
        SwitchPage(2, 0, 3, 0, nullptr, 0);
        SendMediaCommand(kMediaSelectType, id);
    }
}

void CPaneliPodLibrary::HandleControlMSG(int idControl, int wMsg, int wPara, LPARAM lpPara) {
    // For list messages lpPara points to the row's id; without a pointer the id is 0.
    const int id = lpPara ? *reinterpret_cast<const int*>(lpPara) : 0;
    switch (idControl) {
    case IDC_HOME:
        SwitchPage(1, -1, 1, 0, nullptr, 0);
        break;
    case IDC_BROWSE_LIST:
        if (wMsg != 1 && wMsg != 4)
            return;
        OnBrowseRow(wMsg, wPara, id);
        break;
    case IDC_DEVICE_LIST:
        if (wMsg != 1 && wMsg != 4)
            return;
        OnDeviceRow(id);
        break;
    case IDC_RETURN:
        // Above level 1 there is a parent to go back to, and the list waits for the controller to
        // refill it. At level 0 or 1 Return leaves for the play page.
        if (m_level > 1)
            SendiPodCommand(kCommandBack, 0);
        else
            SwitchPage(UI_CLASS_IPOD, 0, 3, 0, nullptr, 0);
        break;
    case IDC_PLAYING:
        SwitchPage(UI_CLASS_IPOD, 0, 3, 0, nullptr, 0);
        break;
    default:
        // Returning here, as for the ignored list messages, skips the click sound below.
        return;
    }
    PlaySoundEffect(0);
}

void CPaneliPodLibrary::OnEnterPanel(int iParam, AnimationId idAnimation, CObjectGL* pZoomTarget) {
    CPanelFade::EnterFadeIn(this, iParam, idAnimation, pZoomTarget);
    SelectiPodRow();
}

void CPaneliPodLibrary::OnQuitPanel(int iParam, AnimationId idAnimation, CObjectGL* pZoomTarget) {
    CPanelFade::QuitFadeOut(this, iParam, idAnimation, pZoomTarget);
}

void CPaneliPodLibrary::OnGestureMsg(WPARAM wParam, LPARAM) {
    if (wParam == kGestureRadio)
        SwitchPage(3, 0, 3, 0, nullptr, 0);
}
