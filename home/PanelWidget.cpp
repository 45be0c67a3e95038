/*
 * Builds the home page's tiles from a layout table and keeps them in a list keyed by widget id,
 * which also serves for drawing, hit testing and lookup. Clicks come back through WidgetNotify to
 * HandleControlMSG, which picks a page from the widget id. That choice depends on the call,
 * CarPlay and Android Auto values stored by OnPhoneCallState and OnAvailableSourceChanged.
 * Operations for a tile go through OperateWidget, which ignores ids that are not on the page.
 */
#include "PanelWidget.h"

#include <iterator>

#include "base/AppConfig.h"
#include "gui/TexManagerGL.h"
#include "PanelFade.h"
#include "shell/PageRequests.h"
#include "shell/PanelClasses.h"
#include "Widget.h"
#include "WidgetMediaCore.h"
#include "WidgetRadio.h"

namespace {

constexpr int kZoomFromTile = 7;
constexpr int kDesignW = 800;
constexpr int kDesignH = 480;

// The home page: the media and radio tiles on the left, a grid of small tiles on the right. This unit
// has the CAN box, so the vehicle tile takes the grid's otherwise empty bottom-right cell.
const WidgetLayoutEntry kHomeLayout[] = {
    {60, 399, 210, -201, 85, 1}, {61, 399, 210, -201, -126, 1}, {71, 133, 140, 65, -21, 1},
    {70, 133, 140, 331, -21, 1}, {80, 133, 140, 198, -161, 1},  {62, 133, 140, 65, 119, 1},
    {63, 133, 140, 65, -161, 1}, {74, 133, 140, 198, 119, 1},   {73, 133, 140, 198, -21, 1},
    {68, 133, 140, 331, 119, 1}, {65, 133, 140, 331, -161, 1},
};

// A missing texture manager or configuration counts as Bluetooth off.
BOOL BluetoothOn(CTexManagerGL* tex) {
    CAppConfig* config = tex ? tex->GetConfig() : nullptr;
    return config && config->GetData().bBluetoothPowerOn;
}

} // namespace

CPanelWidget::~CPanelWidget() {
    // Each widget leaves this panel's child list as it goes.
    while (m_listWidget.MoveFirst()) {
        // The pointer is read before its node is removed, and removing the first node each time is
        // what brings the loop to its end.
        auto* widget = static_cast<CWidget*>(m_listWidget.GetCurData());
        m_listWidget.RemoveAt(0);
        delete widget;
    }
}

BOOL CPanelWidget::Initialize(int id, CPanelGL* pParentPanel, CTexManagerGL* pTexManager, CTextGL* pText,
                              HWND hWnd, HINSTANCE hInstance, HINSTANCE hPrevInstance, LPWSTR lpCmdLine,
                              int nCmdShow) {
    CPanelGL::Initialize(id, pParentPanel, pTexManager, pText, hWnd, hInstance, hPrevInstance, lpCmdLine,
                         nCmdShow);
    SetSizeWH(kDesignW, GetScreenH(), FALSE);
    // Only a screen narrower than the 800 design pixels needs to scroll sideways.
    EnableHorizontalScroll(GetScreenW() < kDesignW);
    InitializeWidget(kHomeLayout, static_cast<int>(std::size(kHomeLayout)));
    // The tiles are created while the panel has the screen's height; afterwards it takes the fixed
    // design height of 480.
    SetSizeWH(kDesignW, kDesignH, FALSE);
    return TRUE;
}

BOOL CPanelWidget::InitializeWidget(const WidgetLayoutEntry* pTable, int count) {
    if (!pTable || count == 0) {
        NKDbgPrintfW(u"ERR:[%s]: Param check failed.\r\n", u"CPanelWidget::InitializeWidget");
        return FALSE;
    }
    for (int i = 0; i < count; ++i) {
        // Positions are tile centres: entry 60, 399 wide at x -201, spans -400.5 to -1.5, and the
        // small columns at 65, 198 and 331 lie one tile width of 133 apart. Table order also
        // becomes the order of drawing and of hit testing.
        const WidgetLayoutEntry& e = pTable[i];
        CreateWidget(e.id, e.width, e.height, static_cast<float>(e.x), static_cast<float>(e.y), e.visible);
    }
    return TRUE;
}

BOOL CPanelWidget::CreateWidget(int id, int width, int height, float x, float y, BOOL bVisible) {
    // An id without a class adds nothing, and InitializeWidget goes on with the next entry.
    CWidget* widget = MakeWidget(id);
    if (!widget)
        return FALSE;
    widget->Initialize(id, width, height, this, m_pTexManager, m_pText, m_hWnd);
    widget->SetNotify(WidgetNotify, this);
    widget->SetPos(x, y, 0.0f, FALSE);
    widget->SetVisible(bVisible, FALSE);
    // A hidden tile is disabled as well.
    widget->SetEnable(bVisible);
    // From here the list owns the widget, and the destructor deletes it.
    m_listWidget.Add(widget, id);
    return TRUE;
}

void CPanelWidget::WidgetNotify(int idControl, int wMsg, int wPara, LPARAM lpPara, void* pContext) {
    static_cast<CPanelWidget*>(pContext)->HandleControlMSG(idControl, wMsg, wPara, lpPara);
}

CWidget* CPanelWidget::GetWidget(int idWidget) const {
    return static_cast<CWidget*>(m_listWidget.PeekByKey(idWidget));
}

void CPanelWidget::OperateWidget(int idWidget, int idControl, int idOperation, LPARAM lParam) {
    if (CWidget* widget = GetWidget(idWidget))
        widget->OperateControl(idControl, idOperation, lParam);
}

BOOL CPanelWidget::IsReady() {
    return CPanelGL::IsReady();
}

CWidget* CPanelWidget::FocusedWidget() const {
    for (const CNodeList::Node* p = m_listWidget.GetHead(); p; p = p->pNext)
        if (static_cast<CWidget*>(p->pData)->IsOnFocus())
            return static_cast<CWidget*>(p->pData);
    return nullptr;
}

// Collects the ordinary visible tiles that are on screen, then the touched one, then the focused
// one, so the last id is drawn on top. With tiles 60, 61 and 71 in the list, 61 touched and 60
// focused, the result is 71, 61, 60. A tile that is both touched and focused is added once. Ids
// beyond max are dropped, which would cost the top tiles first.
int CPanelWidget::GetDrawOrder(int* pIds, int max) const {
    CWidget* focused = FocusedWidget();
    int n = 0;
    auto add = [&](CWidget* widget) {
        if (n < max && widget && widget->IsVisible())
            pIds[n++] = widget->GetID();
    };
    for (const CNodeList::Node* p = m_listWidget.GetHead(); p; p = p->pNext) {
        auto* widget = static_cast<CWidget*>(p->pData);
        if (widget != m_pTouchedWidget && widget != focused && widget->IsOnScreen())
            add(widget);
    }
    add(m_pTouchedWidget);
    if (focused != m_pTouchedWidget)
        add(focused);
    return n;
}

void CPanelWidget::Render() {
    if (!BeginRender())
        return;
    // One slot for each id from 60 to 81, 22 in all, which is enough while an id occurs once in
    // the list.
    int ids[kLastWidget - kFirstWidget + 1];
    int n = GetDrawOrder(ids, static_cast<int>(std::size(ids)));
    for (int i = 0; i < n; ++i) {
        CWidget* widget = GetWidget(ids[i]);
        // The panel's alpha is handed down every frame, so the tiles fade together with the panel.
        widget->SetAlpha(m_fAlpha, FALSE);
        widget->Render();
    }
    EndRender();
}

BOOL CPanelWidget::OnTouchDown(const TouchPoint* pt) {
    BOOL taken = CPanelGL::OnTouchDown(pt);
    m_pTouchedWidget = nullptr;
    // The first hit in list order wins. A null point or a miss leaves no touched tile, and the
    // choice then stands until the next touch down. The return value is the base class's and does
    // not depend on the hit.
    for (const CNodeList::Node* p = m_listWidget.GetHead(); p && pt; p = p->pNext) {
        auto* widget = static_cast<CWidget*>(p->pData);
        if (widget->HitTest(pt)) {
            m_pTouchedWidget = widget;
            break;
        }
    }
    return taken;
}

void CPanelWidget::OnEnterPanel(int iParam, AnimationId idAnimation, CObjectGL* pZoomTarget) {
    CPanelFade::EnterFadeIn(this, iParam, idAnimation, pZoomTarget);
}

void CPanelWidget::OnQuitPanel(int iParam, AnimationId idAnimation, CObjectGL* pZoomTarget) {
    CPanelFade::QuitFadeOut(this, iParam, idAnimation, pZoomTarget);
}

void CPanelWidget::OnAvailableSourceChanged(int index, DWORD_PTR value) {
    if (index == 6) {
        m_niPod = value;
    } else if (index == 11) {
        // Bluetooth music: the Bluetooth tile is plugged while a phone's A2DP is up, so a tap on it
        // opens the music page.
        int flag = value != 0;
        // The flag is a local passed by address, so the widget has to read it during this call.
        OperateWidget(74, 0, WIDGET_OP_PLUGIN, reinterpret_cast<LPARAM>(&flag));
    } else if (index == 16) {
        m_nCarPlay = value;
    } else if (index == 21) {
        m_nAndroidAuto = value;
        int flag = value != 0;
        OperateWidget(80, 0, WIDGET_OP_PLUGIN, reinterpret_cast<LPARAM>(&flag));
    }
}

// The media widget's play and pause buttons are off during a call.
void CPanelWidget::OnPhoneCallState(int state, int) {
    // Stored before the tile is looked up, because the click handler needs the state even on a
    // page without the media tile.
    m_nPhoneCallState = state;
    if (!GetWidget(60))
        return;
    int enable = state == 0;
    OperateWidget(60, CWidgetMediaCore::kPlayControl, WIDGET_OP_ENABLE, reinterpret_cast<LPARAM>(&enable));
    OperateWidget(60, CWidgetMediaCore::kPauseControl, WIDGET_OP_ENABLE, reinterpret_cast<LPARAM>(&enable));
}

int CPanelWidget::MediaSource() {
    // Stays 0 when there is no media tile to fill it in.
    int source = 0;
    OperateWidget(60, CWidgetMediaCore::kSourceControl, WIDGET_OP_GET_VALUE,
                  reinterpret_cast<LPARAM>(&source));
    return source;
}

void CPanelWidget::TapMedia(CWidget* pWidget, int value) {
    // The value uses the same numbers as the source indexes above: 11 for Bluetooth music, 6 for
    // the iPod.
    if (value == 11)
        SwitchPage(UI_CLASS_BT, 2, kZoomFromTile, -1, pWidget, 1);
    else if (value == 6)
        SwitchPage(UI_CLASS_IPOD, 0, kZoomFromTile, -1, pWidget, 1);
    else
        SwitchPage(UI_CLASS_MEDIA, 0, kZoomFromTile, -1, pWidget, 1);
}

void CPanelWidget::TapBluetooth(CWidget* pWidget, int value) {
    // With Bluetooth off, the settings page opens whatever the value says.
    if (!BluetoothOn(m_pTexManager))
        SwitchPage(UI_CLASS_SETTING, -1, kZoomFromTile, 5, pWidget, 1);
    else if (value)
        SwitchPage(UI_CLASS_BT, 2, kZoomFromTile, 0, pWidget, 1);
    else
        SwitchPage(UI_CLASS_BT, 0, kZoomFromTile, 0x20001, pWidget, 1);
}

// A widget's click: the page it stands for, when the unit's state allows it.
void CPanelWidget::HandleControlMSG(int idControl, int, int wPara, LPARAM) {
    // Also the zoom target of the page switch, which makes the new page grow out of the tapped
    // tile.
    CWidget* widget = GetWidget(idControl);
    const BOOL idle = m_nPhoneCallState == 0;
    auto open = [widget](int idClass, int idPanel, int para) {
        SwitchPage(idClass, idPanel, kZoomFromTile, para, widget, 1);
    };
    switch (idControl) {
    case 60:
        if (idle)
            TapMedia(widget, wPara);
        break;
    case 61:
        if (!idle)
            break;
        // The cast relies on MakeWidget creating a CWidgetRadio for id 61.
        if (static_cast<CWidgetRadio*>(widget)->GetRadioType() == CWidgetRadio::kTypeDAB)
            open(UI_CLASS_DAB, 0, 0);
        else
            open(UI_CLASS_RADIO, 0, 0);
        break;
    case 62:
        // With a CarPlay value of exactly 1 and Bluetooth off, the tap does nothing instead of
        // leading to the Bluetooth settings.
        if (m_nCarPlay == 1 && !BluetoothOn(m_pTexManager))
            break;
        if (!BluetoothOn(m_pTexManager))
            open(UI_CLASS_SETTING, -1, 5);
        else
            open(UI_CLASS_BT, idle ? 0 : 1, 0);
        break;
    case 63:
        open(UI_CLASS_APP, 0, 0);
        break;
    case 65:
        open(UI_CLASS_VEHICLE, -1, 0);
        break;
    case 68:
        open(UI_CLASS_SETTING, -1, 0);
        break;
    case 71:
        // Opens only while the source value is nonzero, and unlike the media tiles it does so
        // during a call as well.
        if (m_nCarPlay)
            open(UI_CLASS_CARPLAY, -1, 0);
        break;
    case 72:
        if (idle)
            open(UI_CLASS_MEDIA, 0, MediaSource() == 15 ? 15 : 9);
        break;
    case 73:
        if (idle)
            open(UI_CLASS_MEDIA, 0, MediaSource() == 14 ? 14 : 8);
        break;
    case 74:
        if (idle && !m_nAndroidAuto && !m_nCarPlay)
            TapBluetooth(widget, wPara);
        break;
    case 79:
        // No tile is passed as zoom target here, unlike the other clicks.
        if (idle)
            SwitchPage(UI_CLASS_SETTING, -1, 1, 2, nullptr, 0);
        break;
    case 80:
        if (m_nAndroidAuto)
            open(UI_CLASS_ANDROIDAUTO, -1, 0);
        break;
    default:
        if (!idle)
            break;
        // The tiles that open one page when no call is in progress.
        static const struct {
            int id, idClass, idPanel, para;
        } plain[] = {{64, UI_CLASS_VANTRELL, -1, 0}, {66, UI_CLASS_DVD, -1, 0},
                     {67, UI_CLASS_MHL, 0, 0},       {69, UI_CLASS_TV, -1, 0},
                     {70, UI_CLASS_IPOD, 0, 6},      {75, UI_CLASS_EASYCONNECTED, -1, 0},
                     {76, UI_CLASS_AUX, -1, 0},      {77, 20, 0, 0},
                     {78, UI_CLASS_DAB, 0, 0},       {81, UI_CLASS_WEBLINK, -1, 0}};
        // Ids are unique in the table, so at most one page opens, and an unknown id opens none.
        for (const auto& p : plain)
            if (p.id == idControl)
                open(p.idClass, p.idPanel, p.para);
        break;
    }
}
