// The library screen's controls on the 800 x 480 grid (centre origin, y up): the device column on the
// left (Playing, four device rows, Home), the five top buttons right of it and the list area under
// them; the device list's rows and marks, the tabs' and the view switch's looks.
#include "base/AppConfig.h"
#include "base/ScreenMetrics.h"
#include "gui/ListItemGL.h"
#include "gui/TexManagerGL.h"
#include "home/PanelFade.h"
#include "PanelMediaLibrary.h"

#include "MediaListStyle.h"
#include "shell/ResString.h"

namespace {

constexpr int kColumnWidth = 186;
constexpr int kButtonHeight = 80;
constexpr int kDeviceRows = 4;
// Inside the selected row's face: the icon clear of its rounded edge, the caption after it.
constexpr float kDeviceIconX = 14.0f;
constexpr float kDeviceCaptionX = 18.0f;
constexpr float kSearchCaptionX = 48.0f;
constexpr int kFace = 283;
constexpr int kPressedFace = 282;
constexpr int kTextNoFile = 102;
constexpr int kTextNoItems = 248;
constexpr int kTopButtons = 5;
// (800 - 186) / 5 gives 122.8 units for each button, so the five fill the width right of the
// column exactly.
constexpr float kTopWidth = (800.0f - kColumnWidth) / kTopButtons;
constexpr int kRussian = 11;
// Languages whose tab captions are long: a smaller caption.
constexpr int kLongCaptionLanguages[] = {6, 8, 9, kRussian};
const float kWhite[4] = {1.0f, 1.0f, 1.0f, 1.0f};
const float kAccent[4] = {0.18f, 0.77f, 0.90f, 1.0f};
const float kGrey[4] = {0.9f, 0.9f, 0.9f, 1.0f};

// Device rows in their order, each with its caption and icon pair (normal, selected).
struct DeviceRow {
    // source is the device's number: it indexes m_bAvailable and becomes the row's id in the list,
    // so it must not be 0, the id of the blank rows.
    int source, idText, idIcon, idSelectedIcon;
};
constexpr DeviceRow kDeviceOrder[] = {
    {9, 98, 249, 248}, {8, 96, 252, 251}, {14, 96, 252, 251}, {11, 97, 1503, 1504}, {6, 95, 267, 266}};

const WCHAR* Res(int id) {
    const WCHAR* text = GetResString(id, -1);
    return text ? text : u"";
}

// The result is a row of m_imgDevice, so the cases must follow the order of deviceIcons in
// BuildImages. Sources 8 and 14 share a pair; 6 falls to the last one with every number not named
// here.
int IconSlot(int source) {
    switch (source) {
    case 9:
        return 0;
    case 8:
    case 14:
        return 1;
    case 11:
        return 2;
    default:
        return 3;
    }
}

} // namespace

CTextureGL* CPanelMediaLibrary::Texture(int id) const {
    return CTexManagerGL::TextureOf(m_pTexManager, id);
}

int CPanelMediaLibrary::Language() const {
    CAppConfig* config = m_pTexManager ? m_pTexManager->GetConfig() : nullptr;
    return config ? static_cast<int>(config->GetData().idLanguage) : 0;
}

// The top slots must match those BuildScreen gives to BuildTopButton. An id not named here,
// IDC_MUSIC among them, gets the first top button, so the reference is valid for any id.
CButtonGL& CPanelMediaLibrary::GetButton(int id) {
    switch (id) {
    case IDC_PLAYING:
        return m_btnPlaying;
    case IDC_HOME:
        return m_btnHome;
    case IDC_VIDEO:
        return m_btnTop[1];
    case IDC_IMAGE:
        return m_btnTop[2];
    case IDC_VIEW:
        return m_btnTop[3];
    case IDC_SEARCH:
        return m_btnTop[4];
    default:
        return m_btnTop[0];
    }
}

// An idSelected of 0 reuses the pressed face for the selected state, and a null pPressedIcon keeps
// the same icon while the button is pressed.
void CPanelMediaLibrary::BuildColumnButton(CButtonGL& button, int id, int idUp, int idDown, int idSelected,
                                           int idText, CImageGL& icon, CImageGL* pPressedIcon, float y) {
    button.Initialize(id, this, Texture(idUp), nullptr, Texture(idDown), nullptr,
                      idSelected ? Texture(idSelected) : Texture(idDown));
    button.SetTextObject(m_pText);
    button.SetSizeWH(kColumnWidth, kButtonHeight, FALSE);
    button.SetCaption(Res(idText));
    button.SetCaptionSize(22, 22);
    button.SetCaptionColor(kWhite, kWhite);
    button.SetCaptionAlign(5, 20, 0);
    button.SetIcon(&icon, pPressedIcon ? pPressedIcon : &icon, -58.0f, 0.0f);
    button.SetPos(kColumnX, y, 0.0f, FALSE);
    button.SetNotify(CPanelFade::ToPanel, this);
}

// The caption under the icon; long languages take a smaller caption.
void CPanelMediaLibrary::BuildTopButton(int slot, int id, int idText, CImageGL& icon,
                                        CImageGL* pSelectedIcon) {
    CButtonGL& button = m_btnTop[slot];
    button.Initialize(id, this, Texture(kFace), nullptr, Texture(kPressedFace), nullptr,
                      Texture(kPressedFace));
    button.SetTextObject(m_pText);
    // Cut to 122 whole units; the position below still uses 122.8, so the loss stays a gap of 0.8
    // at each button and does not add up along the row.
    button.SetSizeWH(static_cast<int>(kTopWidth), kButtonHeight, FALSE);
    const int language = Language();
    BOOL bLong = FALSE;
    for (int l : kLongCaptionLanguages)
        bLong = bLong || l == language;
    button.SetCaption(id == IDC_IMAGE && language == kRussian ? u"карта" : Res(idText));
    button.SetCaptionSize(bLong ? 16 : 18, bLong ? 16 : 18);
    button.SetCaptionColor(kWhite, kWhite);
    // y points up: the caption sits 22 or 24 below the button's middle and the icon 12 or 13 above
    // it.
    button.SetCaptionAlign(5, 0, bLong ? -22 : -24);
    button.SetIcon(&icon, pSelectedIcon ? pSelectedIcon : &icon, 0.0f, bLong ? 12.0f : 13.0f);
    // The centre of the slot, counted from the column's right edge at -214: slot 0 gives -214 +
    // 61.4 = -152.6 and slot 4 gives 338.6, whose right edge is the screen's at 400.
    const float x = -400.0f + kColumnWidth + kTopWidth * (static_cast<float>(slot) + 0.5f);
    button.SetPos(x, kTopY, 0.0f, FALSE);
    button.SetNotify(CPanelFade::ToPanel, this);
}

void CPanelMediaLibrary::BuildImages() {
    auto image = [this](CImageGL& img, int id, float scale) {
        img.Initialize(id, nullptr, Texture(id));
        img.SetUniformScale(scale);
    };
    image(m_imgPlaying[0], 280, 1.0f);
    image(m_imgPlaying[1], 279, 1.0f);
    // The home picture is 120 x 90 around its glyph: drawn at 53 x 40 beside the caption.
    image(m_imgHome, 205, 1.0f);
    m_imgHome.SetSizeWH(53, 40, FALSE);
    // First the normal picture, then the selected one, in the order of categories 1 to 3;
    // ShowCategoryTabs picks by these two indices.
    const int tabIcons[3][2] = {{244, 243}, {270, 269}, {264, 263}};
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 2; ++j)
            image(m_imgTab[i][j], tabIcons[i][j], 1.0f);
    image(m_imgFolders, 275, 1.0f);
    image(m_imgSearch, 272, 0.8f);
    const int deviceIcons[4][2] = {{249, 248}, {252, 251}, {1503, 1504}, {267, 266}};
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 2; ++j)
            image(m_imgDevice[i][j], deviceIcons[i][j], 1.0f);
    // The other devices' mark is our skin's dimmed chevron: its picture 68 is a button face.
    image(m_imgMarkCurrent, 83, 0.8f);
    image(m_imgMarkOther, 9005, 0.8f);
    m_imgSpinner.Initialize(713, this, Texture(713));
    m_imgSpinner.SetUniformScale(1.44f);
    m_imgSpinner.SetPos(kListX, kListY, 0.0f, FALSE);
}

void CPanelMediaLibrary::BuildDeviceList() {
    // The list is 4 x 80 = 320 high, which leaves one button height above it and one below when it
    // is centred at y 0.
    ListBoxStyle style = CMediaListStyle::Of(kColumnWidth, kDeviceRows * kButtonHeight);
    style.bNoScrollBar = 1;
    style.idRowSelected = 1411;
    m_listDevice.Initialize(IDC_DEVICE_LIST, this, &style, m_pTexManager);
    m_listDevice.SetTextObject(m_pText);
    m_listDevice.SetFontSizes(18, 0, 0);
    m_listDevice.SetTextColors(kWhite, kAccent, kAccent);
    m_listDevice.SetSortMode(0);
    m_listDevice.EnableSwipe(FALSE);
    m_listDevice.SetPos(kColumnX, 0.0f, 0.0f, FALSE);
    m_listDevice.SetNotify(CPanelFade::ToPanel, this);
    m_listDevice.EnableNotify(TRUE);
    // Set before the call below, because RebuildDeviceList returns at once while this is FALSE and
    // the list would stay empty.
    m_bScreenBuilt = TRUE;
    RebuildDeviceList();
}

void CPanelMediaLibrary::BuildScreen() {
    BuildImages();
    // The column buttons take the top buttons' face: our 288 and 289 are 720 x 60 row faces, whose
    // frame stretched to 186 x 80 loses its right edge.
    BuildColumnButton(m_btnPlaying, IDC_PLAYING, kFace, 242, 0, 119, m_imgPlaying[0], &m_imgPlaying[1],
                      kColumnButtonY);
    BuildColumnButton(m_btnHome, IDC_HOME, kFace, 242, 242, 118, m_imgHome, nullptr, -kColumnButtonY);
    BuildDeviceList();
    BuildTopButton(0, IDC_MUSIC, 22, m_imgTab[0][0], &m_imgTab[0][1]);
    BuildTopButton(1, IDC_VIDEO, 23, m_imgTab[1][0], &m_imgTab[1][1]);
    BuildTopButton(2, IDC_IMAGE, 24, m_imgTab[2][0], &m_imgTab[2][1]);
    BuildTopButton(3, IDC_VIEW, 221, m_imgTab[0][0], nullptr);
    BuildTopButton(4, IDC_SEARCH, 120, m_imgSearch, nullptr);
    for (CListBoxGL* list : {&m_listTrack, &m_listFolder, &m_listSearch}) {
        list->SetPos(kListX, kListY, 0.0f, FALSE);
        list->SetTextColors(kWhite, kAccent, kAccent);
    }
    // Result rows have no icon: their names start where the other lists' names do.
    m_listSearch.SetTextOffsets(kSearchCaptionX, 0.0f, 0.0f);
    m_btnEmpty.Initialize(0, this, nullptr);
    m_btnEmpty.SetTextObject(m_pText);
    m_btnEmpty.ShowBackground(FALSE);
    m_btnEmpty.SetCaptionColor(kGrey, kGrey);
    m_btnEmpty.SetCaptionAlign(5);
    m_btnEmpty.SetCaptionSize(32, 32);
    m_btnEmpty.SetSizeWH(600, 40, FALSE);
    m_btnEmpty.SetPos(kListX, kListY, 0.0f, FALSE);
    ShowEmptyText();
    m_spectrum.Initialize(IDC_PLAYING_INDICATOR, this, m_pTexManager, m_pText);
    m_spectrum.SetColor(kAccent, FALSE);
    m_spectrum.SetNotify(CPanelFade::ToPanel, this);
    m_spectrum.EnableNotify(TRUE);
    m_spectrum.SetVisible(FALSE, FALSE);
}

// Each value of m_idEmptyText other than 248 gives the no-file text, so an unset id still has a
// label.
void CPanelMediaLibrary::ShowEmptyText() {
    m_btnEmpty.SetCaption(m_idEmptyText == kTextNoItems ? Res(kTextNoItems) : Res(kTextNoFile));
}

// Device 0 is refused because the blank filler rows carry id 0 and a lookup could find one of
// them. A device that has no row is passed over silently.
void CPanelMediaLibrary::SetDeviceMark(int device, BOOL bCurrent) {
    const int index = m_listDevice.GetIndexById(device);
    CListItemGL* row = device && index >= 0 ? m_listDevice.GetItem(index) : nullptr;
    if (row)
        row->SetIcons(bCurrent ? &m_imgMarkCurrent : &m_imgMarkOther, nullptr,
                      -14.0f * static_cast<float>(ScreenScaleX), 0.0f);
}

void CPanelMediaLibrary::RebuildDeviceList() {
    if (!m_bScreenBuilt)
        return; // built with the screen
    m_listDevice.DeleteAllItems();
    for (const DeviceRow& d : kDeviceOrder) {
        // Indexed by the source number itself, so the array has to reach 14.
        if (!m_bAvailable[d.source])
            continue;
        auto* row = new CListItemGL(Res(d.idText), nullptr, nullptr, kDeviceCaptionX);
        m_listDevice.AddItem(row, d.source);
        CImageGL* icons = m_imgDevice[IconSlot(d.source)];
        row->SetIconImages(&icons[0], &icons[1], kDeviceIconX, 0.0f);
        row->SetLeftMargin(14.0f * static_cast<float>(ScreenScaleX));
        // Only now, as SetDeviceMark finds the row by its id in the list and would do nothing
        // before AddItem.
        SetDeviceMark(d.source, d.source == m_idCurDevice);
    }
    // Fills up to four rows with ones that cannot be clicked: two devices present give two blanks.
    while (m_listDevice.GetItemCount() < kDeviceRows) {
        auto* blank = new CListItemGL(u" ", nullptr, nullptr, 0.0f);
        blank->SetClickable(FALSE);
        m_listDevice.AddItem(blank, 0);
    }
    const int current = m_idCurDevice ? m_listDevice.GetIndexById(m_idCurDevice) : -1;
    if (current >= 0)
        m_listDevice.SelectItem(current, 0, FALSE);
    else
        m_listDevice.ClearSelection();
}

// The selected row, not m_idCurDevice, ends up with the current mark. The clearing comes first:
// when both are the same row, the other order would take its mark away. A blank row has id 0 and
// gets none.
void CPanelMediaLibrary::RefreshDeviceMarks() {
    SetDeviceMark(m_idCurDevice, FALSE);
    if (CListItemGL* row = m_listDevice.GetSelectedItem())
        SetDeviceMark(row->GetID(), TRUE);
}

void CPanelMediaLibrary::ShowCategoryTabs() {
    for (int i = 0; i < 3; ++i) {
        // Categories count from 1 and slots from 0: category 2 selects slot 1. A category outside
        // 1 to 3 leaves all three tabs normal.
        const BOOL bChosen = m_mediaCategory == i + 1;
        m_btnTop[i].SetStatus(bChosen ? CButtonGL::kSelected : CButtonGL::kNormal);
        m_btnTop[i].SetIcon(&m_imgTab[i][bChosen ? 1 : 0], &m_imgTab[i][1], 0.0f, 13.0f);
        m_btnTop[i].SetCaptionColor(kWhite, kWhite);
    }
}

// Mode 1 shows the folders icon and text 220; the other modes, search included, show a category
// icon and text 221. A device that is not storage has all five top buttons disabled.
void CPanelMediaLibrary::ShowViewControls() {
    const BOOL bStorage = IsStorage(m_idCurDevice);
    CButtonGL& view = m_btnTop[3];
    if (m_iViewMode == 1) {
        view.SetIcon(&m_imgFolders, &m_imgFolders, 0.0f, 13.0f);
        view.SetCaption(Res(220));
    } else {
        CImageGL& icon = m_imgTab[m_mediaCategory == 1 ? 0 : 1][0];
        view.SetIcon(&icon, &icon, 0.0f, 13.0f);
        view.SetCaption(Res(221));
    }
    for (int slot : {0, 2, 3, 4})
        m_btnTop[slot].SetEnable(bStorage);
    // Slot 1 is the video tab and needs m_bVideoAllowed besides a storage device, the same rule
    // EnableTouches applies to its touches.
    m_btnTop[1].SetEnable(bStorage && m_bVideoAllowed);
}
