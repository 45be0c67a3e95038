// The phone screen's pages: which controls each page shows, the entry and the quit, and the drawing.
#include "base/AppConfig.h"
#include "gui/DrawGL.h"
#include "gui/ListItemGL.h"
#include "gui/TexManagerGL.h"
#include "gui/TextGL.h"
#include "home/PanelFade.h"
#include "PanelBluetoothMain.h"
#include "shell/ResString.h"

namespace {

// Decides which controls are visible on each page and draws them frame by frame. SelectPage is the
// central switch: it stores m_nPage, marks the tab and sets visibility, and Render later picks the
// drawing method by the same m_nPage. The drawing methods set some visibility again from the
// download, search and popup state, since these change without a page change. They also choose the
// frame interval, short while a spinner turns and long otherwise.
constexpr int kPersian = 12;
constexpr float kContentX = 100.0f;
constexpr float kContentY = -20.0f;
constexpr DWORD kBusyFrameMs = 30;
constexpr DWORD kIdleFrameMs = 500;

// The letter pad's shown state as the last drawn frame found it, for all phone screens alike.
BOOL s_bLetterPadSeen = FALSE;

// Hidden controls are skipped. The alpha is set before every draw so that each control fades
// together with the panel.
void DrawShown(CObjectGL& object, float alpha) {
    if (!object.IsVisible())
        return;
    object.SetAlpha(alpha, FALSE);
    object.Render();
}

} // namespace

void CPanelBluetoothMain::MarkCurrentTab(int page) {
    for (int i = 0; i < m_listPages.GetItemCount(); ++i) {
        CListItemGL* row = m_listPages.GetItem(i);
        // Every row is set, not just the new one, so the former current tab loses its mark.
        row->SetIcons(row->GetID() == page ? &m_imgTabCurrent : &m_imgTabOther, nullptr, -16.0f, 0.0f);
    }
}

// Phonebook state 0 shows Download, state 1 Cancel, and state 2 the search field with Sync. On
// another page all four are hidden. It reads m_nPage, so SelectPage stores the page before calling
// it.
void CPanelBluetoothMain::ShowContactButtons() {
    const BOOL contacts = m_nPage == kPageContacts;
    m_btnDownload.SetVisible(contacts && m_nPhonebookState == 0, FALSE);
    m_btnCancel.SetVisible(contacts && m_nPhonebookState == 1, FALSE);
    m_btnSearchContact.SetVisible(contacts && m_nPhonebookState == 2, FALSE);
    m_btnSync.SetVisible(contacts && m_nPhonebookState == 2, FALSE);
}

void CPanelBluetoothMain::HideNumberPopup() {
    m_dwNumberListTick = GetTickCount();
    m_listNumbers.SetVisible(FALSE, FALSE);
}

// A page outside kPageDevices to kPageDial is ignored and the current one stays.
void CPanelBluetoothMain::SelectPage(int page) {
    if (page < kPageDevices || page > kPageDial)
        return;
    MarkCurrentTab(page);
    m_nPage = page;
    SetEnterParam(page);
    HideNumberPopup();
    m_btnSearch.SetVisible(m_bModuleReady && page == kPageDevices, FALSE);
    m_listDevices.SetVisible(page == kPageDevices, FALSE);
    m_listCallLog.SetVisible(page == kPageHistory, FALSE);
    // The contacts appear only once the phonebook is in state 2, and give way to the results in
    // search mode.
    m_listContacts.SetVisible(page == kPageContacts && m_nPhonebookState == 2 && !m_bSearchMode, FALSE);
    m_listSearch.SetVisible(page == kPageContacts && m_bSearchMode, FALSE);
    ShowContactButtons();
    const BOOL dial = page == kPageDial;
    for (CButtonGL* b : {&m_btnDialBack, &m_btnDialDisplay, &m_btnCall})
        b->SetVisible(dial, FALSE);
    for (int i = 0; i < kKeyCount; ++i) {
        m_btnKeys[i].SetVisible(dial, FALSE);
        m_btnKeyLetters[i].SetVisible(dial, FALSE);
    }
    for (CButtonGL& frame : m_btnKeyFrames)
        frame.SetVisible(dial, FALSE);
    m_btnDelete.SetVisible(dial && !m_dial.IsEmpty(), FALSE);
    const int row = m_listPages.GetIndexById(page);
    // A page may have no tab row, as BuildLists adds only the devices tab; the selection is then
    // left alone.
    if (row >= 0) {
        m_listPages.ScrollToRow(row, 0);
        m_listPages.SetCurSel(row);
    }
}

void CPanelBluetoothMain::OnEnterPanel(int iParam, AnimationId idAnimation, CObjectGL* pZoomTarget) {
    CPanelFade::EnterFadeIn(this, iParam, idAnimation, pZoomTarget);
    if (iParam != 0) {
        // The parameter packs two values: 0x00020001 means source 2 and page 1. Zero asks for no
        // particular page.
        m_nEnterSource = iParam >> 16;
        SelectPage(iParam & 0xFFFF);
        if ((iParam & 0xFFFF) != kPageDevices)
            return;
    } else {
        // If neither case below applies, the page selected last stays.
        m_nEnterSource = 0;
        if (m_bSearchMode) {
            SelectPage(kPageContacts);
            return;
        }
        if (m_nHfpState == 2) {
            SelectPage(kPageDial);
            return;
        }
    }
    // With devices listed the caption is left as it is. Text 57 is the one on the Cancel button,
    // 120 the one set at build time.
    if (m_listDevices.GetItemCount() == 0)
        m_btnSearch.SetCaption(GetResString(m_bSearching ? 57 : 120, -1));
}

void CPanelBluetoothMain::OnQuitPanel(int iParam, AnimationId idAnimation, CObjectGL* pZoomTarget) {
    if (m_nPage == kPageContacts) {
        HideNumberPopup();
        // An open pad would keep the tabs and Home disabled, since Render ties them to it.
        if (m_listContacts.IsLetterPadShown())
            m_listContacts.SetLetterPad(FALSE, nullptr);
        DeleteDialChars(-1);
    }
    CPanelFade::QuitFadeOut(this, iParam, idAnimation, pZoomTarget);
}

// Adds the lists of the current page to the panel's own state. A hidden list is not waited for,
// because DrawShown does not draw it.
BOOL CPanelBluetoothMain::IsReady() {
    BOOL ready = CPanelGL::IsReady();
    if (m_nPage == kPageHistory)
        return ready && (!m_listCallLog.IsVisible() || m_listCallLog.IsReady());
    // The popup too: its flip is drawn at the animation's frame rate, not the page's.
    if (m_nPage == kPageContacts)
        return ready && (!m_listContacts.IsVisible() || m_listContacts.IsReady()) &&
               (!m_listSearch.IsVisible() || m_listSearch.IsReady()) &&
               (!m_listNumbers.IsVisible() || m_listNumbers.IsReady());
    return ready;
}

void CPanelBluetoothMain::DrawSpinner(float x, float y) {
    m_fSpinnerAngle -= 5.0f;
    // The angle goes down to -360, and the next step, -365, becomes 0. A turn thus takes 73
    // frames, about 2.2 s at 30 ms each.
    if (m_fSpinnerAngle < -360.0f)
        m_fSpinnerAngle = 0.0f;
    TransformGL tf;
    // Reads the present transform and replaces only angle and place, which keeps the scale set in
    // Initialize.
    m_imgSpinner.GetTransform(tf);
    tf.fRotateZ = m_fSpinnerAngle;
    tf.fTranslateX = x;
    tf.fTranslateY = y;
    m_imgSpinner.SetTransform(tf);
    m_imgSpinner.SetAlpha(m_fAlpha, FALSE);
    m_imgSpinner.Render();
}

void CPanelBluetoothMain::DrawHint(int idText, float scale, float y) {
    const WCHAR* text = GetResString(idText, -1);
    if (!text || !m_pText || !m_pText->IsInitialized())
        return;
    const float white[4] = {1.0f, 1.0f, 1.0f, 1.0f};
    // The text object is shared with the buttons and lists, so parent, colour, alpha and scale are
    // all set anew here.
    m_pText->SetParent(this);
    m_pText->SetColor(white, FALSE);
    m_pText->SetAlpha(m_fAlpha, FALSE);
    m_pText->SetText(text);
    m_pText->SetScale(scale, scale);
    int size[2] = {};
    m_pText->GetTextSize(size);
    // Centres the text on x 110: a width of 200 starts at 10. The size must be read after the text
    // and scale are set.
    m_pText->SetPos(110.0f - static_cast<float>(size[0]) / 2.0f, y, 0.0f, FALSE);
    m_pText->Render();
}

void CPanelBluetoothMain::RenderContacts() {
    const BOOL padShown = m_listContacts.IsLetterPadShown();
    // The Sync caption is changed only when the pad opens or closes, not on each frame.
    if (padShown != s_bLetterPadSeen) {
        s_bLetterPadSeen = padShown;
        m_btnSync.SetCaption(GetResString(padShown ? 303 : 302, -1));
    }
    // Unsigned subtraction stays right when the tick count wraps: 0x100 minus 0xFFFFFF00 gives 512
    // ms.
    const BOOL popupExpired = GetTickCount() - m_dwNumberListTick > kNumberPopupMs;
    if (m_bSearchMode) {
        m_listSearch.SetVisible(TRUE, FALSE);
        m_listContacts.SetVisible(FALSE, FALSE);
        m_btnSync.SetVisible(m_nPhonebookState == 2, FALSE);
        if (popupExpired)
            m_listNumbers.SetVisible(FALSE, FALSE);
        // While the popup is up, the list beneath sends no notifications, so a touch cannot choose
        // a contact through it.
        m_listSearch.EnableNotify(!m_listNumbers.IsVisible());
        DrawShown(m_listSearch, m_fAlpha);
        DrawShown(m_listNumbers, m_fAlpha);
        DrawShown(m_btnSearchContact, m_fAlpha);
        DrawShown(m_btnSync, m_fAlpha);
        return;
    }
    // Set again on each frame because a download can start or end while the page stays the same.
    m_listContacts.SetVisible(m_nPhonebookState == 2, FALSE);
    ShowContactButtons();
    // Opening the letter pad closes the popup at once, before its time is up.
    if (popupExpired || padShown)
        m_listNumbers.SetVisible(FALSE, FALSE);
    m_listContacts.EnableNotify(!m_listNumbers.IsVisible());
    DrawShown(m_btnSearchContact, m_fAlpha);
    DrawShown(m_btnSync, m_fAlpha);
    DrawShown(m_listContacts, m_fAlpha);
    DrawShown(m_listNumbers, m_fAlpha);
    DrawShown(m_btnDownload, m_fAlpha);
    DrawShown(m_btnCancel, m_fAlpha);
    SetFrameInterval(m_nPhonebookState == 1 ? kBusyFrameMs : kIdleFrameMs);
    if (m_nPhonebookState == 1)
        DrawSpinner(kContentX, kContentY - 55.0f);
}

void CPanelBluetoothMain::RenderDial() {
    // Drawn from back to front: backdrop, frames, keys, then letters. Another order would hide the
    // letters behind their keys.
    DrawShown(m_btnDialBack, m_fAlpha);
    for (CButtonGL& frame : m_btnKeyFrames)
        DrawShown(frame, m_fAlpha);
    m_btnDelete.SetVisible(!m_dial.IsEmpty(), FALSE);
    DrawShown(m_btnDelete, m_fAlpha);
    DrawShown(m_btnDialDisplay, m_fAlpha);
    for (CButtonGL& key : m_btnKeys)
        DrawShown(key, m_fAlpha);
    DrawShown(m_btnCall, m_fAlpha);
    for (CButtonGL& letters : m_btnKeyLetters)
        DrawShown(letters, m_fAlpha);
}

void CPanelBluetoothMain::RenderDevices() {
    const BOOL busy = m_bSearching || !m_bModuleReady;
    SetFrameInterval(busy ? kBusyFrameMs : kIdleFrameMs);
    DrawShown(m_listDevices, m_fAlpha);
    DrawShown(m_btnSearch, m_fAlpha);
    if (busy) {
        // The spinner sits at y 20 during a search and at -20 while the module is not ready.
        DrawSpinner(kContentX, kContentY + (m_bModuleReady ? 40.0f : 0.0f));
    } else if (m_listDevices.GetItemCount() == 0) {
        DrawHint(143, 1.0f, 130.0f);
        DrawHint(142, Language() == kPersian ? 0.65f : 0.8f, 40.0f);
    }
}

void CPanelBluetoothMain::RenderHistory() {
    // The spinner takes the list's place during the download.
    m_listCallLog.SetVisible(!m_bCallLogDownloading, FALSE);
    SetFrameInterval(m_bCallLogDownloading ? kBusyFrameMs : kIdleFrameMs);
    DrawShown(m_listCallLog, m_fAlpha);
    if (m_bCallLogDownloading)
        DrawSpinner(kContentX, kContentY);
}

void CPanelBluetoothMain::Render() {
    // When nothing is to be drawn, return before EndRender, which pairs with a successful
    // BeginRender only.
    if (!BeginRender())
        return;
    const float frame[4] = {m_fLightColor[0], m_fLightColor[1], m_fLightColor[2],
                            m_fLightColor[3] * m_fAlpha};
    // Four pixels less than the screen, centred, leaves a margin of two on each side.
    DrawNinePatchTexture(Texture(604), 0.0f, 0.0f, static_cast<float>(GetScreenW() - 4),
                         static_cast<float>(GetScreenH() - 4), 2.0f, frame, TRUE,
                         static_cast<float>(GL_MODULATE), TRUE);
    DrawShown(m_btnContentBack, m_fAlpha);
    // On the contacts page an open letter pad disables the tabs and Home. They are still drawn.
    const BOOL leftColumn = m_nPage != kPageContacts || !m_listContacts.IsLetterPadShown();
    m_listPages.SetEnable(leftColumn);
    m_btnHome.SetEnable(leftColumn);
    DrawShown(m_listPages, m_fAlpha);
    DrawShown(m_btnHome, m_fAlpha);
    switch (m_nPage) {
    case kPageContacts:
        RenderContacts();
        break;
    case kPageDial:
        RenderDial();
        break;
    case kPageDevices:
        RenderDevices();
        break;
    case kPageHistory:
        RenderHistory();
        break;
    default:
        break;
    }
    EndRender();
}
