// The library screen's frame: the auto return to the now-playing screen, which controls take touches,
// the background, the device column, the list of the view or the spinner while a scan runs, the
// spectrum bars beside the playing row and the top buttons.
#include <cmath>

#include "base/AppConfig.h"
#include "base/ScreenMetrics.h"
#include "gui/DrawGL.h"
#include "gui/ListItemGL.h"
#include "gui/TexManagerGL.h"
#include "PanelMediaLibrary.h"
#include "shell/PageRequests.h"
#include "shell/PanelClasses.h"

namespace {

constexpr DWORD kBusyFrameMs = 30;
constexpr DWORD kStillFrameMs = 100;
// A row whose position less this is not below the list's top stands under the top buttons.
constexpr float kRowTopGap = 39.0f;
constexpr float kListTop = 160.0f;
constexpr float kIndicatorInset = 35.0f;

} // namespace

BOOL CPanelMediaLibrary::ListsShown() const {
    return m_bPlayUIEnabled && !m_bScanning;
}

CListBoxGL& CPanelMediaLibrary::VisibleList() {
    return m_iViewMode == 1 ? m_listFolder : m_iViewMode == 2 ? m_listSearch : m_listTrack;
}

void CPanelMediaLibrary::CheckAutoReturn(BOOL bListsShown) {
    if (!m_bAutoReturnArmed || GetTickCount() - m_dwAutoReturnTick <= kAutoReturnMs || !bListsShown ||
        !m_bPlaying)
        return;
    m_bAutoReturnArmed = FALSE;
    if (IsStorage(m_idCurDevice) && (m_mediaCategory == 1 || m_mediaCategory == 2))
        SwitchPage(UI_CLASS_MEDIA, 0, 3, 0, nullptr, 0);
    else if (m_idCurDevice == 11)
        SwitchPage(UI_CLASS_BT, 2, 3, 0, nullptr, 0);
}

// While the list of the view shows its letter pad, nothing else takes touches.
void CPanelMediaLibrary::EnableTouches(BOOL bListsShown) {
    const BOOL bStorage = IsStorage(m_idCurDevice);
    CListBoxGL& visible = VisibleList();
    const BOOL bListTouch = bListsShown && bStorage;
    for (CListBoxGL* list : {&m_listTrack, &m_listFolder, &m_listSearch}) {
        const BOOL bLoading = list != &m_listSearch && m_bLoadingFile;
        list->EnableNotify(list == &visible && bListTouch && !bLoading);
    }
    const BOOL bPad = visible.IsLetterPadShown();
    const BOOL bColumn = bListsShown && !bPad;
    for (CControlGL* control :
         {static_cast<CControlGL*>(&m_listDevice), static_cast<CControlGL*>(&m_btnPlaying),
          static_cast<CControlGL*>(&m_btnHome)})
        control->EnableNotify(bColumn);
    const BOOL bTop = bColumn && bStorage;
    for (int slot : {0, 2, 3, 4})
        m_btnTop[slot].EnableNotify(bTop);
    m_btnTop[1].EnableNotify(bTop && m_bVideoAllowed);
    m_spectrum.EnableNotify(bTop);
}

void CPanelMediaLibrary::RenderBackground() {
    CAppConfig* config = m_pTexManager ? m_pTexManager->GetConfig() : nullptr;
    const float luminance = config ? config->GetData().fBackLuminance : 1.0f;
    const BOOL bBlur = config && config->GetData().bBlurEffect;
    const float back[4] = {m_fBrightness * luminance, m_fBrightness * luminance, m_fBrightness * luminance,
                           m_fAlpha};
    DrawPicture(Texture(bBlur ? 2000 : 2001), 0.0f, 0.0f, 800.0f, 480.0f, back);
}

void CPanelMediaLibrary::RenderObject(CObjectGL& object) {
    object.SetAlpha(m_fAlpha, FALSE);
    object.Render();
}

void CPanelMediaLibrary::RenderListArea(BOOL bListsShown) {
    const BOOL bBusy = m_mediaCategory == 2 ? !bListsShown : static_cast<BOOL>(m_bScanning);
    const BOOL bStorage = IsStorage(m_idCurDevice);
    {
        auto lock = LockLists();
        // An empty result leaves before the frame that would show its label.
        if (m_iViewMode == 2 && m_listSearch.GetItemCount() == 0 &&
            GetTickCount() - m_dwViewTick > kEmptySearchMs)
            SetViewMode(0);
        CListBoxGL& visible = VisibleList();
        if (!bBusy && bStorage)
            RenderObject(visible);
        const BOOL bEmpty = bStorage ? visible.GetItemCount() == 0 : TRUE;
        m_btnEmpty.SetVisible(bListsShown && bEmpty, FALSE);
        PlaceIndicator(bListsShown);
    }
    if (m_btnEmpty.IsVisible())
        RenderObject(m_btnEmpty);
    if (m_spectrum.IsVisible())
        RenderObject(m_spectrum);
    SetFrameInterval(bBusy ? kBusyFrameMs : kStillFrameMs);
    if (bBusy)
        RenderSpinner();
}

// Beside the selected row of the track or folder list while playing; a selected folder row has none.
void CPanelMediaLibrary::PlaceIndicator(BOOL bListsShown) {
    BOOL bShown = FALSE;
    CListBoxGL& list = m_iViewMode == 1 ? m_listFolder : m_listTrack;
    CListItemGL* row = list.GetSelectedItem();
    if (m_iViewMode != 2 && IsStorage(m_idCurDevice) && bListsShown && row) {
        const BOOL bFolderRow = m_iViewMode == 1 && list.GetSelectedItemId() == 0;
        const float rowY = list.GetSelectedItemPosY();
        bShown = !bFolderRow && m_bPlaying && row->IsDrawEnabled() && !list.IsLetterPadShown() &&
                 rowY - kRowTopGap < kListTop && list.IsVisible();
        if (bShown)
            m_spectrum.SetPos(400.0f - kIndicatorInset * static_cast<float>(ScreenScaleX), kListY + rowY,
                              0.0f, FALSE);
    }
    m_spectrum.SetVisible(bShown, FALSE);
}

void CPanelMediaLibrary::RenderSpinner() {
    m_fSpinnerAngle -= 5.0f;
    if (m_fSpinnerAngle < -360.0f)
        m_fSpinnerAngle = 0.0f;
    TransformGL tf;
    m_imgSpinner.GetTransform(tf);
    tf.fRotateZ = m_fSpinnerAngle;
    m_imgSpinner.SetTransform(tf);
    RenderObject(m_imgSpinner);
}

void CPanelMediaLibrary::Render() {
    if (!BeginRender())
        return;
    const BOOL bListsShown = ListsShown();
    CheckAutoReturn(bListsShown);
    EnableTouches(bListsShown);
    RenderBackground();
    RenderObject(m_listDevice);
    RenderObject(m_btnPlaying);
    RenderObject(m_btnHome);
    RenderListArea(bListsShown);
    if (IsStorage(m_idCurDevice))
        for (CButtonGL& button : m_btnTop)
            RenderObject(button);
    EndRender();
}
