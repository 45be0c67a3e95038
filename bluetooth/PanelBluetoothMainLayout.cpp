// The phone screen's controls on the 800 x 480 grid (centre origin, y up): the Home key and the page
// tabs in the left column, the page's content in the frame beside them. README "Where the controls are
// drawn" gives the same places in screen pixels.
#include "base/AppConfig.h"
#include "base/ScreenMetrics.h"
#include "gui/ListItemGL.h"
#include "gui/TexManagerGL.h"
#include "home/PanelFade.h"
#include "PanelBluetoothMain.h"
#include "shell/ResString.h"

namespace {

// Builds the phone screen's controls once and places them by their centres on a fixed grid.
// Initialize sets up the base panel, then the images and buttons, then the lists and the dial pad,
// and ends with SelectPage, which shows or hides what was built. The Build helpers give controls a
// common start: textures, the shared text object, colours, size and position, plus a notification
// route for those that take touches. Button and List turn a control id back into the member that
// holds it.
constexpr int kSpanish = 6;
constexpr int kItalian = 8;
constexpr int kRussian = 11;
const float kWhite[4] = {1.0f, 1.0f, 1.0f, 1.0f};
const float kAccent[4] = {0.18f, 0.77f, 0.9f, 1.0f};

// The content frame right of the tab column.
constexpr float kContentX = 100.0f;
constexpr float kContentY = -20.0f;
// Centred on (100, -20), the frame runs from x -190 to 390 and from y -230 to 190. The 180-wide
// left column ends at x -205, 15 short of it.
constexpr int kContentW = 580;
constexpr int kContentH = 420;
constexpr float kLeftColumnX = -295.0f;
constexpr int kRowHeight = 80;
// The dial keys' columns lie at 155, 295 and 435 from the content frame's left edge.
constexpr float kKeyColumnX[3] = {-35.0f, 105.0f, 245.0f};
// The rows are 66 apart, the same as kKeyH, so key frames touch vertically. The columns are 140
// apart for a width of 120, which leaves gaps of 20.
constexpr float kKeyRowY[4] = {74.0f, 8.0f, -58.0f, -124.0f};
constexpr int kKeyW = 120;
constexpr int kKeyH = 66;

// A missing string becomes an empty one, so callers can hand the result on without a null test.
const WCHAR* Res(int id) {
    const WCHAR* text = GetResString(id, -1);
    return text ? text : u"";
}

} // namespace

CTextureGL* CPanelBluetoothMain::Texture(int id) const {
    return CTexManagerGL::TextureOf(m_pTexManager, id);
}

// Gives 0 when there is no texture manager or no configuration, which matches none of the
// languages tested here.
int CPanelBluetoothMain::Language() const {
    CAppConfig* config = m_pTexManager ? m_pTexManager->GetConfig() : nullptr;
    return config ? static_cast<int>(config->GetData().idLanguage) : 0;
}

// Scales by the screen's horizontal factor alone and drops the fraction: 22 at a factor of 1.28 is
// 28.16 and gives 28. Sizes that skip this call stay the same on every screen.
int CPanelBluetoothMain::CaptionSize(int size) const {
    return static_cast<int>(static_cast<float>(size) * static_cast<float>(ScreenScaleX));
}

void CPanelBluetoothMain::BuildButton(CButtonGL* pButton, int idControl, int idUp, int idDown, float x,
                                      float y, int w, int h, int idSelected, int idFourth) {
    // With idSelected 0 the up face serves as the selected face too; with idFourth 0 the last face
    // is null.
    pButton->Initialize(idControl, this, Texture(idUp), nullptr, Texture(idDown), nullptr,
                        Texture(idSelected ? idSelected : idUp), nullptr,
                        idFourth ? Texture(idFourth) : nullptr);
    pButton->SetTextObject(m_pText);
    pButton->SetCaptionColor(kWhite, kWhite);
    pButton->SetSizeWH(w, h, FALSE);
    pButton->SetPos(x, y, 0.0f, FALSE);
    pButton->SetNotify(CPanelFade::ToPanel, this);
}

// A picture or caption that takes no touch.
void CPanelBluetoothMain::BuildPlain(CButtonGL* pButton, int idTexture, float x, float y, int w, int h) {
    // Plain controls all carry id 0. They are disabled below, so no id is needed to tell their
    // notifications apart.
    pButton->Initialize(0, this, Texture(idTexture));
    // Without a texture only the caption is to be seen.
    if (!idTexture)
        pButton->ShowBackground(FALSE);
    pButton->SetTextObject(m_pText);
    pButton->SetCaptionColor(kWhite, kWhite);
    pButton->SetSizeWH(w, h, FALSE);
    pButton->SetPos(x, y, 0.0f, FALSE);
    pButton->SetEnable(FALSE);
}

void CPanelBluetoothMain::BuildList(CListBoxGL* pList, int idControl, float x, float y, int w, int h,
                                    int rowHeight, BOOL bLetterPad) {
    // Zeroed first, so each style field not set below is 0.
    ListBoxStyle style = {};
    style.iWidth = style.iBackgroundWidth = w;
    style.iHeight = style.iBackgroundHeight = h;
    style.iRowHeight = rowHeight;
    style.iTextAlignment = 1;
    style.bNoBackground = 1;
    style.bNoSeparators = 1;
    style.bLetterPad = bLetterPad;
    pList->Initialize(idControl, this, &style, m_pTexManager);
    pList->SetTextObject(m_pText);
    pList->SetTextColors(kWhite, kAccent, kAccent);
    pList->SetPos(x, y, 0.0f, FALSE);
    pList->SetNotify(CPanelFade::ToPanel, this);
    pList->EnableNotify(TRUE);
}

// key is the page number. MarkCurrentTab compares it with the row's id and SelectPage looks the
// row up by it, so it must be one of the kPage values and used for one row only.
void CPanelBluetoothMain::AddTab(int idText, int key, int idBackground, int idPressed) {
    auto* row = new CListItemGL(Res(idText), nullptr, nullptr, 30.0f);
    m_listPages.AddItem(row, key);
    row->SetBackgrounds(Texture(idBackground), Texture(idPressed), Texture(idPressed));
    row->SetLeftMargin(16.0f);
    row->SetIcons(&m_imgTabOther, nullptr, -16.0f, 0.0f);
    // The devices caption gets its own size by language. Russian (16) and Italian (17) are fixed
    // sizes, while Spanish (17) and the rest (20) scale with the screen.
    if (key == kPageDevices) {
        const int language = Language();
        const int size = language == kRussian   ? 16
                         : language == kItalian ? 17
                                                : CaptionSize(language == kSpanish ? 17 : 20);
        row->SetFontSizes(size, 0, 0);
    }
}

void CPanelBluetoothMain::BuildLists() {
    // Four rows of 80 centred on y -40 reach from 120 down to -200. That puts the top 8 below the
    // Home key, which ends at 128.
    BuildList(&m_listPages, IDC_BT_LIST_PAGES, kLeftColumnX, -40.0f, 180, 4 * kRowHeight, kRowHeight, FALSE);
    m_listPages.SetFontSizes(CaptionSize(20), 0, 0);
    m_listPages.SetTextColors(kWhite, kWhite, kWhite); // over the accent face of the current tab
    m_listPages.EnableSwipe(FALSE);
    AddTab(140, kPageDevices, 1211, 1212);
    // Runs from y 180 to -140, which leaves 20 above the Search button's top edge at -160.
    BuildList(&m_listDevices, IDC_BT_LIST_DEVICES, kContentX, 20.0f, 560, 4 * kRowHeight, kRowHeight, FALSE);
    m_listDevices.SetFontSizes(CaptionSize(22), CaptionSize(20), CaptionSize(14));
    m_listDevices.SetTextOffsets(-20.0f, 0.0f, 50.0f);
    // The only list with a letter pad. Its top at y 110 stays 10 below the search field and the
    // Sync button, which both end at 120.
    BuildList(&m_listContacts, IDC_BT_LIST_CONTACTS, kContentX, -50.0f, 560, 4 * kRowHeight, kRowHeight,
              TRUE);
    m_listContacts.SetFontSizes(CaptionSize(22), 0, 0);
    // Lies exactly over the contacts list. RenderContacts shows one or the other by m_bSearchMode,
    // so a change to this place or size belongs in both.
    BuildList(&m_listSearch, IDC_BT_LIST_SEARCH_RESULT, kContentX, -50.0f, 560, 4 * kRowHeight, kRowHeight,
              FALSE);
    m_listSearch.SetSortMode(0);
    m_listSearch.SetFontSizes(CaptionSize(22), 0, 0);
    m_listSearch.SetVisible(FALSE, FALSE);
    // Five rows make 400, so the list fills the 420-high frame with 10 left above and below.
    BuildList(&m_listCallLog, IDC_BT_LIST_CALL_LOG, kContentX, kContentY, 560, 5 * kRowHeight, kRowHeight,
              FALSE);
    m_listCallLog.SetSortMode(0);
    m_listCallLog.SetFontSizes(CaptionSize(22), CaptionSize(20), CaptionSize(18));
    m_listCallLog.SetTextOffsets(-20.0f, 0.0f, 50.0f);
    // A popup of four rows of 70 over the contacts or search list. RenderContacts draws it after
    // the list below, which keeps it on top.
    BuildList(&m_listNumbers, IDC_BT_LIST_NUMBERS, kContentX, -30.0f, 400, 4 * 70, 70, FALSE);
    m_listNumbers.SetSortMode(0);
    m_listNumbers.EnableSwipe(FALSE);
    m_listNumbers.SetVisible(FALSE, FALSE);
}

// Builds the pad's backdrop, display and keys. Visibility is left to SelectPage, and RenderDial
// decides what covers what.
void CPanelBluetoothMain::BuildDialPad() {
    // The display ends at x 300 and the delete key starts at 310, so the two do not overlap.
    BuildPlain(&m_btnDialDisplay, 66, 60.0f, 150.0f, 480, 60);
    m_btnDialDisplay.SetCaptionAlign(5);
    m_btnDialDisplay.SetCaptionSize(CaptionSize(kDialDigitsSize), CaptionSize(kDialDigitsSize));
    BuildPlain(&m_btnDialBack, 65, kContentX, -25.0f, 560, 330);
    BuildButton(&m_btnDelete, IDC_BT_BTN_DIAL_DELETE, 1104, 1103, 345.0f, 150.0f, 70, 50);
    // Holding the key goes on deleting; each repeat reaches HandleControlMSG and takes one
    // character.
    m_btnDelete.SetAutoRepeat(TRUE);
    m_btnDelete.SetTouchScale(78.0f / 70.0f, 58.0f / 50.0f); // four pixels round the key
    BuildButton(&m_btnCall, IDC_BT_BTN_CALL, 1101, 1102, 105.0f, -192.0f, 400, 56);
    m_imgCallIcon.Initialize(1105, nullptr, Texture(1105));
    m_btnCall.SetIcon(&m_imgCallIcon, &m_imgCallIcon);
    static const WCHAR* const kCaptions[kKeyCount] = {u"1", u"2", u"3", u"4", u"5", u"6",
                                                      u"7", u"8", u"9", u"0", u"*", u"#"};
    static const WCHAR* const kLetters[kKeyCount] = {u"",     u"ABC", u"DEF",  u"GHI", u"JKL", u"MNO",
                                                     u"PQRS", u"TUV", u"WXYZ", u"+",   u"",    u""};
    // 1-9 in rows, then * 0 #.
    static const int kCell[kKeyCount] = {0, 1, 2, 3, 4, 5, 6, 7, 8, 10, 9, 11};
    for (int i = 0; i < kKeyCount; ++i) {
        // kCell gives the grid place: key 9 ("0") has cell 10, so column 10 % 3 = 1 and row 10 / 3
        // = 3, at (105, -124). Key 10 ("*") has cell 9 and lands in column 0.
        const float x = kKeyColumnX[kCell[i] % 3], y = kKeyRowY[kCell[i] / 3];
        // Only the digits 1 to 9 have a frame, so m_btnKeyFrames is indexed by i for the first
        // nine keys alone.
        if (i < 9)
            BuildPlain(&m_btnKeyFrames[i], 289, x, y, kKeyW, kKeyH);
        // The key is 8 narrower and 6 lower than its frame, which leaves a rim of 4 at the sides
        // and 3 above and below. The id is counted up from IDC_BT_BTN_DIAL_1, as OnDialKey and
        // Button expect.
        BuildButton(&m_btnKeys[i], IDC_BT_BTN_DIAL_1 + i, 68, 43, x, y, kKeyW - 8, kKeyH - 6);
        // OnDialKey types on NOTIFY_PRESSED, not on a click, so the keys need press notifications
        // switched on.
        m_btnKeys[i].EnableNotifyPress(TRUE);
        m_btnKeys[i].EnableLongPress(i >= 9 && i <= 10); // 0 and *
        m_btnKeys[i].SetCaption(kCaptions[i]);
        m_btnKeys[i].SetCaptionSize(28, 28);
        m_btnKeys[i].SetCaptionAlign(5, 0, i == 10 ? 4 : 10);
        // The letters are a separate control over the lower part of the key. It is disabled, so it
        // takes no touch itself.
        BuildPlain(&m_btnKeyLetters[i], 606, x, y - 20.0f, 50, 20);
        m_btnKeyLetters[i].SetCaption(kLetters[i]);
        m_btnKeyLetters[i].SetCaptionSize(12, 12);
        m_btnKeyLetters[i].SetCaptionAlign(5);
        // 1, * and # have no letters; hiding the background avoids an empty patch on those keys.
        m_btnKeyLetters[i].ShowBackground(kLetters[i][0] != 0);
    }
}

BOOL CPanelBluetoothMain::Initialize(int id, CPanelGL* pParentPanel, CTexManagerGL* pTexManager,
                                     CTextGL* pText, HWND hWnd, HINSTANCE hInstance, HINSTANCE hPrevInstance,
                                     LPWSTR lpCmdLine, int nCmdShow) {
    // Comes first because the steps below read the texture manager and the text object through the
    // panel's members.
    CPanelGL::Initialize(id, pParentPanel, pTexManager, pText, hWnd, hInstance, hPrevInstance, lpCmdLine,
                         nCmdShow);
    SetPanelFlag(0);
    BuildPlain(&m_btnContentBack, 65, kContentX, kContentY, kContentW, kContentH);
    m_imgTabCurrent.Initialize(83, nullptr, Texture(83));
    // The dial key's face (68) reads as an empty box beside a tab.
    m_imgTabOther.Initialize(kTexTabOther, nullptr, Texture(kTexTabOther));
    for (CImageGL* icon : {&m_imgTabCurrent, &m_imgTabOther})
        icon->SetUniformScale(0.8f);
    m_imgPaired.Initialize(1401, nullptr, Texture(1401));
    m_imgConnected.Initialize(1402, nullptr, Texture(1402));
    m_imgSpinner.Initialize(713, nullptr, Texture(713));
    m_imgSpinner.SetUniformScale(1.2f);
    // The last argument is the selected face; no fourth face is given, so that one is null.
    BuildButton(&m_btnHome, IDC_BT_BTN_HOME, 285, 242, kLeftColumnX, 158.0f, 180, 60, 241);
    m_btnHome.SetCaption(Res(118));
    m_btnHome.SetCaptionAlign(2, 58, 0);
    m_btnHome.SetCaptionSize(CaptionSize(20), CaptionSize(20));
    BuildButton(&m_btnSearch, IDC_BT_BTN_SEARCH_DEVICE, 1101, 1102, kContentX, -190.0f, 240, 60);
    m_btnSearch.SetCaption(Res(120));
    m_btnSearch.SetCaptionAlign(2, 80, 0);
    m_btnSearch.SetCaptionSize(CaptionSize(22), CaptionSize(22));
    m_imgSearchIcon.Initialize(272, nullptr, Texture(272));
    // The icon stands clear of the caption, which starts 80 px in from the left edge.
    m_btnSearch.SetIcon(&m_imgSearchIcon, &m_imgSearchIcon, -84.0f, 0.0f);
    // Both buttons sit in the same place. ShowContactButtons shows Download in phonebook state 0
    // and Cancel in state 1, never both.
    for (CButtonGL* b : {&m_btnDownload, &m_btnCancel}) {
        BuildButton(b, b == &m_btnDownload ? IDC_BT_BTN_DOWNLOAD_PB : IDC_BT_BTN_CANCEL_DOWNLOAD, 1101, 1102,
                    kContentX, 40.0f, 240, 60);
        b->SetCaption(Res(b == &m_btnDownload ? 139 : 57));
        b->SetCaptionAlign(5);
        b->SetCaptionSize(CaptionSize(22), CaptionSize(22));
    }
    m_btnCancel.SetVisible(FALSE, FALSE);
    m_imgSearchFieldIcon.Initialize(13, nullptr, Texture(13));
    BuildButton(&m_btnSearchContact, IDC_BT_BTN_SEARCH_CONTACT, 1101, 1102, 0.0f, 150.0f, 360, 60);
    m_btnSearchContact.SetIcon(&m_imgSearchFieldIcon, &m_imgSearchFieldIcon);
    m_btnSearchContact.SetCaptionAlign(5);
    m_btnSearchContact.SetCaptionSize(CaptionSize(22), CaptionSize(22));
    m_btnSearchContact.SetVisible(FALSE, FALSE);
    // Spans x 200 to 380, beside the search field that ends at 180. Both are shown in phonebook
    // state 2.
    BuildButton(&m_btnSync, IDC_BT_BTN_SYNC, 282, 242, 290.0f, 150.0f, 180, 60, 241, 282);
    m_btnSync.SetCaption(Res(302));
    m_btnSync.SetCaptionAlign(5);
    // The Russian caption has a fixed 16; the others scale from 22.
    m_btnSync.SetCaptionSize(Language() == kRussian ? 16 : CaptionSize(22), 0);
    m_btnSync.SetVisible(FALSE, FALSE);
    BuildLists();
    BuildDialPad();
    // Must stay last: it sets the visibility of the controls built above and looks up the tab row
    // that BuildLists added.
    SelectPage(kPageDevices);
    return TRUE;
}

// Never returns null. An id that matches no button gives the dial display, so a wrong id goes
// unnoticed by the caller.
CButtonGL* CPanelBluetoothMain::Button(int idControl) {
    switch (idControl) {
    case IDC_BT_BTN_HOME:
        return &m_btnHome;
    case IDC_BT_BTN_SEARCH_DEVICE:
        return &m_btnSearch;
    case IDC_BT_BTN_DOWNLOAD_PB:
        return &m_btnDownload;
    case IDC_BT_BTN_CANCEL_DOWNLOAD:
        return &m_btnCancel;
    case IDC_BT_BTN_SEARCH_CONTACT:
        return &m_btnSearchContact;
    case IDC_BT_BTN_SYNC:
        return &m_btnSync;
    case IDC_BT_BTN_DIAL_DELETE:
        return &m_btnDelete;
    case IDC_BT_BTN_CALL:
        return &m_btnCall;
    default:
        break;
    }
    // Relies on consecutive dial ids in the order in which BuildDialPad filled m_btnKeys.
    if (idControl >= IDC_BT_BTN_DIAL_1 && idControl <= IDC_BT_BTN_DIAL_POUND)
        return &m_btnKeys[idControl - IDC_BT_BTN_DIAL_1];
    return &m_btnDialDisplay;
}

const CButtonGL& CPanelBluetoothMain::GetButton(int idControl) const {
    // The const is cast away only to share Button's mapping; Button changes nothing, and the
    // result is const again.
    return *const_cast<CPanelBluetoothMain*>(this)->Button(idControl);
}

CListBoxGL& CPanelBluetoothMain::List(int idControl) {
    switch (idControl) {
    case IDC_BT_LIST_PAGES:
        return m_listPages;
    case IDC_BT_LIST_CONTACTS:
        return m_listContacts;
    case IDC_BT_LIST_SEARCH_RESULT:
        return m_listSearch;
    case IDC_BT_LIST_CALL_LOG:
        return m_listCallLog;
    case IDC_BT_LIST_NUMBERS:
        return m_listNumbers;
    default:
        // Serves IDC_BT_LIST_DEVICES and any id not named above.
        return m_listDevices;
    }
}

const CListBoxGL& CPanelBluetoothMain::GetList(int idControl) const {
    // Shares List's mapping in the same way as GetButton does with Button.
    return const_cast<CPanelBluetoothMain*>(this)->List(idControl);
}
