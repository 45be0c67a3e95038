// The radio screen's state: what the tuner's items and the radio controller show on it, its buttons'
// radio commands, touches, gestures, entry and power-off.
#include "PanelRadioMain.h"

#include <algorithm>
#include <cstdio>
#include <string_view>

#include "base/AppConfig.h"
#include "base/ScreenMetrics.h"
#include "gui/TexManagerGL.h"
#include "home/PanelFade.h"
#include "home/SmartBarMedia.h"
#include "home/Widget.h"
#include "home/WidgetRadio.h"
#include "PanelRadioWrapper.h"
#include "radio/RadioRegionBand.h"
#include "shell/GUI_Quillon.h"
#include "shell/PageRequests.h"
#include "shell/ResString.h"
#include "shell/ShellCommands.h"
#include "shell/UITimers.h"
#include "shell/UIWndProcMessages.h"
#include "vehicle/CommanderEx.h"
#include "windebug.h"

namespace {

constexpr UINT kRadioWidget = 61;
// Compared with the high word of the current source id: 0x30001 >> 16 is 3.
constexpr DWORD kRadioClass = 3;
// Messages from this value up name one changed item, so 0x10084 is item 132; smaller values
// announce a whole package.
constexpr DWORD kItemPackage = 0x10000;
constexpr DWORD kScanListGapMs = 3000;

const WCHAR* Res(int id) {
    const WCHAR* text = GetResString(id, -1);
    return text ? text : u"";
}

} // namespace

CPanelRadioMain::CPanelRadioMain() {
    for (int i = 0; i < kQuickFavs; ++i) {
        m_QuickFavFM[i] = RadioStationRecord{};
        m_QuickFavAM[i] = RadioStationRecord{};
        // An empty AM slot still carries its band, since a zeroed record would read as FM.
        m_QuickFavAM[i].dwBand = 1;
    }
}

CPanelRadioMain::~CPanelRadioMain() = default;

// Null while there is no texture manager, so each caller tests the result.
CAppConfig* CPanelRadioMain::Config() const {
    return m_pTexManager ? m_pTexManager->GetConfig() : nullptr;
}

// Does nothing without a texture manager or its owner. What pData holds depends on the operation
// and control: a text, the address of a value or, for the widget type, the value itself.
void CPanelRadioMain::OperateWidget(int idControl, int idOperation, void* pData) {
    if (m_pTexManager && m_pTexManager->GetOwner())
        m_pTexManager->GetOwner()->OperateHomeWidget(kRadioWidget, static_cast<UINT>(idControl),
                                                     static_cast<LPARAM>(idOperation), pData);
}

BOOL CPanelRadioMain::RadioIsCurrentSource() const {
    CAppConfig* config = Config();
    return config && (config->GetData().idCurSRC >> 16) == kRadioClass;
}

// Takes Hz and picks the format by m_iBand, not by the frequency, so the band must be set first.
// FM 98500000 gives 98 and 50, shown as "98.50"; AM 1530000 gives 15 and 30, shown as "1530".
void CPanelRadioMain::FormatFrequency(DWORD dwFreq, WCHAR* pText, size_t cch) const {
    if (m_iBand == 1)
        swprintf(pText, cch, u"%d%02d", static_cast<int>(dwFreq / 100000),
                 static_cast<int>(dwFreq / 1000 % 100));
    else
        swprintf(pText, cch, u"%d.%02d", static_cast<int>(dwFreq / 1000000),
                 static_cast<int>(dwFreq / 10000 % 100));
}

// The button's caption is also the stored text: the smart bar, the home widget and the name
// button's sub-caption read it back, so it has to be updated before them.
void CPanelRadioMain::ShowFrequency(DWORD dwFreq) {
    WCHAR text[16];
    FormatFrequency(dwFreq, text, 16);
    m_btnFrequency.SetCaption(text);
}

// Region 14 and above keep the bands they had; above 16 nothing changes at all.
void CPanelRadioMain::SetRegion(int iRegion) {
    if (iRegion < 0 || iRegion > 16)
        return;
    m_iRegion = iRegion;
    // A region without bands of its own leaves the scale as it is. Only regions 0 and 2 have a
    // caption; in others the button keeps its last one.
    if (const RadioRegionBand* bands = RadioRegionBand::Find(iRegion))
        m_scale.SetBands(*bands);
    if (iRegion == 0)
        m_btnRegion.SetCaption(Res(191));
    else if (iRegion == 2)
        m_btnRegion.SetCaption(Res(193));
}

// m_iBand is set first because the calls below work from it. The scale is placed at m_dwCurFreq,
// which after a lone band item is still the old band's frequency; m_bScaleStale makes the next new
// frequency force the scale over.
void CPanelRadioMain::SetBand(BOOL bAM) {
    static const float kHighlight[4] = {0.015625f, 0.7421875f, 0.9921875f, 1.0f};
    static const float kWhite[4] = {1.0f, 1.0f, 1.0f, 1.0f};
    m_iBand = bAM ? 1 : 0;
    m_btnAM.SetCaptionColor(bAM ? kHighlight : kWhite, kHighlight);
    m_btnFM.SetCaptionColor(bAM ? kWhite : kHighlight, kHighlight);
    m_btnUnit.SetPos(bAM ? 72.0f * ScreenScaleX : 93.0f * ScreenScaleX, -13.0f * ScreenScaleY, 0.0f, FALSE);
    m_btnUnit.SetCaption(Res(bAM ? 337 : 336));
    int band = m_iBand;
    OperateWidget(CWidgetRadio::kBandControl, WIDGET_OP_SET_VALUE, &band);
    LabelScale(m_iBand);
    SetScaleFreq(m_dwCurFreq, TRUE);
    m_bScaleStale = TRUE;
    RefreshQuickFavButtons();
}

void CPanelRadioMain::SetStereo(BYTE value) {
    // Values other than 1 and 2 count as 0 and clear the caption.
    m_iStereo = value == 1 || value == 2 ? value : 0;
    m_btnStereo.SetCaption(m_iStereo == 1 ? Res(134) : m_iStereo == 2 ? Res(135) : u"");
}

// A scan's end opens the station list, unless the scan before it ended less than 3 s earlier.
void CPanelRadioMain::OnScanState(BYTE value) {
    m_bScanning = value == 3 || value == 4;
    // An end is any step from state 3 to another, 4 included, although 4 still counts as scanning.
    // Each end restarts the 3 s: after ends at 10000 and 12000 ms, the second opens no list and
    // the next must come after 15000.
    if (m_byLastTunerState == 3 && value != 3) {
        DWORD now = GetTickCount();
        m_bOpenListAfterScan = now - m_dwScanEndTick > kScanListGapMs;
        m_dwScanEndTick = now;
    } else {
        // A further report that ends nothing withdraws a request still standing.
        m_bOpenListAfterScan = FALSE;
    }
    m_byLastTunerState = value;
}

void CPanelRadioMain::OnNewFrequency(DWORD dwFreq) {
    if (dwFreq == m_dwCurFreq)
        return;
    m_dwCurFreq = dwFreq;
    ShowFrequency(dwFreq);
    m_bShowName = FALSE;
    if (m_pMediaSmartBar && RadioIsCurrentSource()) {
        m_pMediaSmartBar->SetTitle(m_btnFrequency.GetCaption());
        m_pMediaSmartBar->KeepAlive();
    }
    // The band's own frequency comes after the band: the scale goes there even when it is the one it
    // showed before the band was left.
    SetScaleFreq(dwFreq, m_bScaleStale);
    m_bScaleStale = FALSE;
    m_dwFreqChangeTick = GetTickCount();
    // The timer is started once for a run of changes. Later ones only move m_dwFreqChangeTick, so
    // the running timer is not put off while OnUpdateRadioPlayInfo() measures the pause from the
    // latest change.
    if (!m_bPlayInfoPending && m_hWnd)
        SetTimer(m_hWnd, TIMER_RADIO_PLAY_INFO, TIMER_RADIO_PLAY_INFO_MS, nullptr);
    m_bPlayInfoPending = TRUE;
    // The debug texts belong to the frequency just left.
    ClearDebugData();
}

// A package re-reads the whole state and refreshes the widget by force, whatever the source; a
// single item goes to its own handler. A null lParam falls back on the link kept from an earlier
// message, and without one nothing happens.
void CPanelRadioMain::OnMCUCmd(WPARAM wParam, LPARAM lParam) {
    auto* link = reinterpret_cast<CCommanderEx*>(lParam);
    if (link)
        m_pCommander = link;
    if (!m_pCommander)
        return;
    CCommanderEx* c = m_pCommander;
    // Joins the two halves of the frequency into Hz, the reverse of FormatFrequency(): on FM 98
    // and 50 give 98500000, on AM 15 and 30 give 1530000. Item 129 tells the bands apart.
    auto freqOfItems = [c]() -> DWORD {
        DWORD high = c->GetItem(131), low = c->GetItem(132);
        return c->GetItem(129) ? high * 100000 + low * 1000 : high * 1000000 + low * 10000;
    };
    if (wParam < kItemPackage) {
        NKDbgPrintfW(u"MSG:RADIO:RadioMain: update data package:%x\r\n", static_cast<unsigned>(wParam));
        SetRegion(c->GetItem(16));
        // The order matters: SetBand() places the scale at m_dwCurFreq, so the frequency comes
        // before it, and ShowFrequency() formats by m_iBand, so it comes after.
        m_dwCurFreq = freqOfItems();
        SetBand(c->GetItem(129) != 0);
        NKDbgPrintfW(u"MSG:RADIO:RadioMain:OnMCUCmd: (package)channeltitle[%s]\r\n",
                     m_strPS.GetLength() ? m_strPS.GetBuffer() : u"");
        ShowFrequency(m_dwCurFreq);
        NKDbgPrintfW(u"MSG:RADIO:RadioMain:OnMCUCmd: (package)curFreq[%s]\r\n", m_btnFrequency.GetCaption());
        const WCHAR* name = GetFreqPS(m_dwCurFreq);
        if (name) {
            m_btnName.SetCaption(name);
            m_btnName.SetSubCaption(m_btnFrequency.GetCaption());
        }
        ShowPSForCurrentFreq(name != nullptr, TRUE);
        // Set directly and not through OnScanState(), so a package never counts as the end of a
        // scan and opens no list.
        m_bScanning = c->GetItem(9) == 3 || c->GetItem(9) == 4;
        SetStereo(c->GetItem(19));
        m_bLoc = c->GetItem(20) != 0;
        LabelScale(m_iBand);
        return;
    }
    if (wParam - kItemPackage > 0xff)
        return;
    const BYTE value = c->GetItem(static_cast<int>(wParam - kItemPackage));
    switch (wParam - kItemPackage) {
    case 9:
        OnScanState(value);
        break;
    case 16:
        SetRegion(value);
        break;
    case 19:
        SetStereo(value);
        break;
    case 20:
        m_bLoc = value != 0;
        break;
    // The item is inverted for the smart bar: zero means playing.
    case 60:
        if (m_pMediaSmartBar && RadioIsCurrentSource())
            m_pMediaSmartBar->SetPlaying(!value);
        break;
    case 129:
        SetBand(value != 0);
        break;
    // Item 131 has no case of its own. The pair is read when 132 is announced, so the high half
    // must already be in the link by then.
    case 132:
        OnNewFrequency(freqOfItems());
        break;
    default:
        break;
    }
}

// Name and frequency share the display, one visible at a time, and the counter and favourite
// button shift to suit. The widget's station text is emptied even when radio is not the source;
// filling its texts needs bForce or radio as the current source.
void CPanelRadioMain::ShowPSForCurrentFreq(BOOL bShow, BOOL bForce) {
    NKDbgPrintfW(u"####: ShowPSForCurrentFreq: %d\r\n", bShow);
    m_bShowName = bShow;
    m_btnFrequency.SetVisible(!bShow, FALSE);
    m_btnName.SetVisible(bShow, FALSE);
    const float h2 = 240.0f * ScreenScaleY;
    m_btnCounter.SetPos(0.0f, h2 - (bShow ? 168.0f : 176.0f) * ScreenScaleY, 0.0f, FALSE);
    m_btnFavorite.SetPos(0.0f, (bShow ? -74.0f : -62.0f) * ScreenScaleY, 0.0f, FALSE);
    if (!bShow)
        OperateWidget(CWidgetRadio::kStationControl, WIDGET_OP_SET_TEXT, const_cast<WCHAR*>(u""));
    if (bForce || (m_bRadioIsSource && RadioIsCurrentSource())) {
        if (bShow)
            OperateWidget(CWidgetRadio::kStationControl, WIDGET_OP_SET_TEXT,
                          const_cast<WCHAR*>(m_btnName.GetCaption()));
        OperateWidget(CWidgetRadio::kFrequencyControl, WIDGET_OP_SET_TEXT,
                      const_cast<WCHAR*>(m_btnFrequency.GetCaption()));
        OperateWidget(CWidgetRadio::kUnitControl, WIDGET_OP_SET_TEXT,
                      const_cast<WCHAR*>(Res(m_iBand == 1 ? 337 : 336)));
    }
}

// Null means the name is gone, and only the first null after a name changes anything. A text is
// shown and also filed under the current frequency, which is how GetFreqPS() is asked for it
// elsewhere.
void CPanelRadioMain::SetPS(const WCHAR* pText) {
    if (!pText) {
        if (m_strPS.GetLength()) {
            NKDbgPrintfW(u"####: CPanelRadioMain::SetPS: NULL\r\n");
            m_strPS = u"";
            ShowPSForCurrentFreq(FALSE, FALSE);
        }
        return;
    }
    NKDbgPrintfW(u"####: CPanelRadioMain::SetPS: %s\r\n", pText);
    m_strPS = pText;
    m_btnName.SetCaption(pText);
    m_btnName.SetSubCaption(m_btnFrequency.GetCaption());
    SetFreqPS(m_dwCurFreq, pText, 0);
    ShowPSForCurrentFreq(TRUE, FALSE);
}

void CPanelRadioMain::SetRT(const WCHAR* pText) {
    if (!pText) {
        if (m_strRadioText.GetLength()) {
            NKDbgPrintfW(u"####: CPanelRadioMain::SetRT: NULL\r\n");
            m_strRadioText = u"";
            m_btnRadioText.SetCaption(u"");
            m_btnRadioText.SetVisible(FALSE, FALSE);
            m_bScrolling = FALSE;
        }
        return;
    }
    // The same text arriving again must not throw the scrolling back to its start.
    if (m_strRadioText.GetLength() && std::u16string_view(m_strRadioText.GetBuffer()) == pText)
        return;
    NKDbgPrintfW(u"####: CPanelRadioMain::SetRT: %s\r\n", pText);
    m_strRadioText = pText;
    m_iScrollPos = 0;
    m_dwScrollInterval = 3000;
    m_dwScrollTick = GetTickCount();
    BOOL cut = FALSE;
    // The button reports through cut whether the text was too long, and only then does it scroll.
    m_btnRadioText.SetCaption(pText, TRUE, &cut);
    m_bScrolling = cut;
    m_btnRadioText.SetCaptionAlign(cut ? 2 : 5);
    m_btnRadioText.SetVisible(TRUE, FALSE);
}

// One character on at a time; a pause at the start.
void CPanelRadioMain::ScrollRadioText() {
    if (!m_bScrolling || GetTickCount() - m_dwScrollTick < m_dwScrollInterval)
        return;
    m_dwScrollTick = GetTickCount();
    const WCHAR* text = m_strRadioText.GetBuffer();
    int length = m_strRadioText.GetLength();
    BOOL cut = FALSE;
    // Shows the text from m_iScrollPos on. While the rest is still cut the position moves up by
    // one; once the tail fits it returns to 0. Positions 0 and 1 therefore stay 3 s each, the
    // following ones 200 ms, and the fitting tail 3 s again before the text starts over.
    m_btnRadioText.SetCaption(text + (m_iScrollPos < length ? m_iScrollPos : 0), TRUE, &cut);
    m_iScrollPos = cut ? m_iScrollPos + 1 : 0;
    m_dwScrollInterval = m_iScrollPos < 2 ? 3000 : 200;
}

void CPanelRadioMain::SetPTY(int iType) {
    // Types outside 0 to 31 are kept as -1.
    m_iLastPTY = iType >= 0 && iType <= 31 ? iType : -1;
}

void CPanelRadioMain::SetStationCounter(const WCHAR* pText) {
    m_btnCounter.SetCaption(pText ? pText : u"");
    // Mode 4 is the one OnEnterPanel() sets for the radio; in another mode the bar's info line is
    // left alone.
    if (m_pMediaSmartBar && m_pMediaSmartBar->GetMode() == 4)
        m_pMediaSmartBar->SetInfo(pText ? pText : u"");
}

void CPanelRadioMain::SetFavoriteMark(BOOL bFavorite) {
    m_btnFavorite.SetStatus(bFavorite ? CButtonGL::kSelected : CButtonGL::kNormal);
}

// Returns 1 only when the information was brought up to date. A return of 0 leaves the timer
// running, so a frequency changed 200 ms ago is looked at again on a later tick.
BOOL CPanelRadioMain::OnUpdateRadioPlayInfo() {
    NKDbgPrintfW(u"#### CPanelRadioMain::OnUpdateRadioPlayInfo\r\n");
    if (!m_bPlayInfoPending)
        return 0;
    // Stations passed in quick succession are skipped until one has stood for 500 ms. A frequency
    // already marked as favourite does not wait.
    if (GetTickCount() - m_dwFreqChangeTick < 500 && m_btnFavorite.GetStatus() != CButtonGL::kSelected)
        return 0;
    m_bPlayInfoPending = FALSE;
    SendRadioCommand(RADIO_CMD_UPDATE_STATION_INDEX, static_cast<int>(m_dwCurFreq));
    if (m_hWnd) {
        PostMessage(m_hWnd, WM_MSG_RADIO_INFO, 0, 0);
        KillTimer(m_hWnd, TIMER_RADIO_PLAY_INFO);
    }
    const WCHAR* name = GetFreqPS(m_dwCurFreq);
    if (name) {
        m_btnName.SetCaption(name);
        m_btnName.SetSubCaption(m_btnFrequency.GetCaption());
    }
    ShowPSForCurrentFreq(name != nullptr, FALSE);
    return 1;
}

// Releases whichever of the four tuning buttons is held, as if the finger had been lifted at point
// 0, 0. Both parameters are ignored.
void CPanelRadioMain::StopPlayNextFFStatus(int, int) {
    NKDbgPrintfW(u"MSG:[%s]\r\n", u"CPanelRadioMain::StopPlayNextFFStatus");
    TouchPoint none{};
    for (CButtonGL* b : {&m_btnPrev, &m_btnNext, &m_btnStepDown, &m_btnStepUp})
        if (b->GetStatus() == CButtonGL::kPressed || b->GetStatus() == CButtonGL::kSelected)
            b->OnTouchUp(&none);
}

void CPanelRadioMain::OnNotify(int idControl, int wMsg, int wPara, LPARAM lpPara, void* pContext) {
    NKDbgPrintfW(u"CPanelRadioMain OnNotify id:%d,msg:%d,para:%d\r\n", idControl, wMsg, wPara);
    // The context is cast unchecked, so controls must register a CPanelRadioMain with this
    // function.
    if (pContext)
        static_cast<CPanelRadioMain*>(pContext)->HandleControlMSG(idControl, wMsg, wPara, lpPara);
}

// Leaving the switch by break ends in the click sound; return stays silent and marks a press that
// did nothing.
void CPanelRadioMain::HandleControlMSG(int idControl, int code, int, LPARAM) {
    switch (idControl) {
    case IDC_HOME:
        SwitchPage(1, -1, 1, 0, nullptr, 0);
        break;
    case IDC_FREQUENCY:
        ShowQuickFav(!m_bQuickFavShown, TRUE);
        break;
    case IDC_NEXT:
    case IDC_PREV:
        // Code 2 seeks along the band, code 1 moves through the found stations, and other codes
        // are ignored.
        if (code == 2)
            SendRadioCommand(RADIO_CMD_SEEK, idControl == IDC_NEXT ? kRadioSeekUp : kRadioSeekDown);
        else if (code == 1)
            SendRadioCommand(idControl == IDC_NEXT ? RADIO_CMD_NEXT_STATION : RADIO_CMD_PREV_STATION, 0);
        else
            return;
        break;
    case IDC_STEP_UP:
    case IDC_STEP_DOWN:
        SendRadioCommand(RADIO_CMD_STEP, idControl == IDC_STEP_UP ? kRadioSeekUp : kRadioSeekDown);
        break;
    case IDC_FM:
    case IDC_AM:
        SendRadioCommand(RADIO_CMD_SET_BAND, idControl == IDC_AM);
        break;
    case IDC_SCAN:
        SendRadioCommand(RADIO_CMD_AUTO_SEARCH, 1);
        break;
    case IDC_SETTINGS:
        SwitchPage(10, -1, 1, 4, nullptr, 0);
        break;
    case IDC_REGION:
        // Toggles between regions 0 and 2 and does nothing in others. The caption does not change
        // here but when the tuner reports its new region and SetRegion() runs.
        if (CAppConfig* config = Config()) {
            if (m_iRegion == 0) {
                config->GetData().idRadioRegion = 15;
                SendRadioCommand(RADIO_CMD_SET_REGION, 0x10002);
            } else if (m_iRegion == 2) {
                config->GetData().idRadioRegion = 4;
                SendRadioCommand(RADIO_CMD_SET_REGION, 0x10000);
            }
        }
        break;
    case IDC_FAVORITE:
        SendRadioCommand(RADIO_CMD_TOGGLE_FAVORITE, static_cast<int>(m_dwCurFreq));
        break;
    case IDC_LIST:
        if (m_bScanning)
            return;
        // The user opens the list now, so a request left from a scan must not open it a second
        // time.
        m_bOpenListAfterScan = FALSE;
        SwitchPage(3, 1, 1, 0, nullptr, 0);
        break;
    case IDC_DAB:
        SwitchPage(21, 0, 0, 0, nullptr, 0);
        break;
    default:
        if (idControl < IDC_QUICK_FAV_FIRST || idControl > IDC_QUICK_FAV_LAST)
            return;
        // Quick favourite ids run without gaps, so the distance from the first one is the slot.
        OnQuickFavPress(idControl - IDC_QUICK_FAV_FIRST, code);
        break;
    }
    PlaySoundEffect(0);
}

// Ten touches in a row with x and y both below 60 turn the debug display on; a touch elsewhere
// starts the count again. The flag keeps the command from being sent at every further tap.
void CPanelRadioMain::CountDebugTap(const TouchPoint* pt) {
    if (pt->x < 60 && pt->y < 60) {
        ++m_iDebugTaps;
        NKDbgPrintfW(u"MSG:RADIO:RadioMain:DebugClickRef: %d\r\n", m_iDebugTaps);
        if (m_iDebugTaps >= 10 && !m_bDebugDisplay) {
            m_bDebugDisplay = TRUE;
            SendRadioCommand(RADIO_CMD_SET_DEBUG, 1);
        }
    } else {
        m_iDebugTaps = 0;
    }
}

void CPanelRadioMain::SetTAOverlay(BOOL bShow) {
    m_bTAOverlay = bShow;
    if (bShow) {
        CWideString caption(GetResString(57, -1) ? GetResString(57, -1) : u"");
        caption.Append(u" TA");
        m_btnTAOverlay.SetCaption(caption.GetBuffer());
        m_btnTAOverlay.SetStatus(CButtonGL::kNormal);
    }
    m_btnTAOverlay.SetVisible(bShow, FALSE);
}

BOOL CPanelRadioMain::OnTouchDown(const TouchPoint* pt) {
    // While the overlay is up it swallows every touch, so neither the controls nor the scale below
    // react.
    if (m_bTAOverlay)
        return m_btnTAOverlay.HitTest(pt) ? m_btnTAOverlay.OnTouchDown(pt) : TRUE;
    CountDebugTap(pt);
    BOOL handled = CPanelGL::OnTouchDown(pt);
    // Tested after the controls have had the touch, so a change they made to either flag counts.
    // The scale gets the touch even when a control handled it.
    if (!m_bQuickFavShown && !m_bTAOverlay)
        m_scale.TouchDown(pt->x, pt->y, static_cast<int>(800 * ScreenScaleX),
                          static_cast<int>(480 * ScreenScaleY), GetTickCount());
    return handled;
}

BOOL CPanelRadioMain::OnTouchMove(const TouchPoint* pt) {
    if (m_bTAOverlay)
        return TRUE;
    BOOL handled = CPanelGL::OnTouchMove(pt);
    if (m_bQuickFavShown)
        return handled;
    BOOL wasDragging = m_scale.Dragging();
    if (m_scale.TouchMove(pt->x, GetTickCount())) {
        // The ticks light up once, on the move that turns the touch into a drag; OnTouchUp() puts
        // them back.
        if (!wasDragging)
            for (CButtonGL& tick : m_btnTicks)
                tick.SetStatus(CButtonGL::kSelected);
        ShowScaleFrequency();
    }
    return handled;
}

BOOL CPanelRadioMain::OnTouchUp(const TouchPoint* pt) {
    if (m_bTAOverlay) {
        // The hit is tested first and the button reset either way, so sliding off it before
        // lifting cancels nothing.
        const BOOL inside = m_btnTAOverlay.HitTest(pt);
        m_btnTAOverlay.SetStatus(CButtonGL::kNormal);
        if (inside) {
            SendRadioCommand(RADIO_CMD_CANCEL_TA, 0);
            PlaySoundEffect(0);
        }
        return TRUE;
    }
    BOOL handled = CPanelGL::OnTouchUp(pt);
    if (m_bQuickFavShown)
        return handled;
    // Read before TouchUp() finishes the gesture, because afterwards the drag could no longer be
    // told from a tap. The ticks are reset only after a drag, but a tap can move the scale too and
    // is then shown and tuned alike.
    BOOL dragged = m_scale.Dragging();
    if (m_scale.TouchUp(pt->x, static_cast<int>(800 * ScreenScaleX), GetTickCount())) {
        if (dragged)
            for (CButtonGL& tick : m_btnTicks)
                tick.SetStatus(CButtonGL::kNormal);
        ShowScaleFrequency();
        ApplyCurrentScaleFreq();
    }
    return handled;
}

// Only a scroll faster than 1000 in direction 2 or 4 is taken, for the next and previous station;
// other gestures return FALSE so they can be handled elsewhere.
BOOL CPanelRadioMain::OnMessage(void* pMessage) {
    if (!pMessage || m_bTAOverlay)
        return FALSE;
    const GESTUREINFO* g = static_cast<const GESTUREINFO*>(pMessage);
    const DWORD direction = GID_SCROLL_DIRECTION(g->ullArguments);
    if (g->dwID != GID_SCROLL || GID_SCROLL_VELOCITY(g->ullArguments) <= 1000 ||
        (direction != 2 && direction != 4))
        return FALSE;
    SendRadioCommand(direction == 2 ? RADIO_CMD_NEXT_STATION : RADIO_CMD_PREV_STATION, 0);
    PlaySoundEffect(0);
    return TRUE;
}

void CPanelRadioMain::OnGestureMsg(WPARAM wParam, LPARAM) {
    if (m_bTAOverlay)
        return;
    if (wParam == 52)
        SwitchPage(1, -1, 3, 0, nullptr, 0);
    else if (wParam == 60)
        SwitchPage(3, 1, 2, 0, nullptr, 0);
}

void CPanelRadioMain::OnEnterPanel(int iParam, AnimationId idAnimation, CObjectGL* pZoomTarget) {
    CPanelFade::EnterFadeIn(this, iParam, idAnimation, pZoomTarget);
    // A scan that ended while another page was shown opens no list when the radio page comes later.
    m_bOpenListAfterScan = FALSE;
    m_bRadioIsSource = TRUE;
    if (GetCurrentAudioSRC() != 0) {
        SendRadioCommand(RADIO_CMD_SELECT_SOURCE, 0);
        NKDbgPrintfW(u"MSG:[CPanelRadioMain::OnEnterPanel]: Switch to Radio audio SRC \r\n");
    }
    SendRadioCommand(RADIO_CMD_PLAY_PAUSE, 0);
    // The parameter's high word travels with this command. 0x10000 sends 1 and, not being below
    // 0x10000, also leaves the smart bar untouched further down.
    SendRadioCommand(RADIO_CMD_TA_RETURN, static_cast<int>(static_cast<DWORD>(iParam) >> 16));
    SendRadioCommand(RADIO_CMD_UPDATE_STATION_INDEX, static_cast<int>(m_dwCurFreq));
    if (m_hWnd)
        PostMessage(m_hWnd, WM_MSG_SOURCE_INFO, 1, 1);
    if (m_pMediaSmartBar && static_cast<DWORD>(iParam) < 0x10000) {
        m_pMediaSmartBar->SetMode(4);
        m_pMediaSmartBar->SetTitle(m_btnFrequency.GetCaption());
        m_pMediaSmartBar->KeepAlive();
        m_pMediaSmartBar->SetInfo(m_btnCounter.GetCaption() ? m_btnCounter.GetCaption() : u"");
        m_pMediaSmartBar->SetPlaying(1);
    }
    // Stays 0 if no widget answers. A widget that showed another type is switched to radio and its
    // texts are then filled by force.
    int type = 0;
    OperateWidget(CWidgetRadio::kTypeControl, WIDGET_OP_GET_VALUE, &type);
    NKDbgPrintfW(u"MSG:[CPanelRadioMain::OnEnterPanel]: idWidgetType=%d \r\n", type);
    if (type != CWidgetRadio::kTypeRadio) {
        // The type is passed in the pointer itself, unlike the band in SetBand(), which goes by
        // address.
        OperateWidget(CWidgetRadio::kTypeControl, WIDGET_OP_SET_VALUE,
                      reinterpret_cast<void*>(static_cast<intptr_t>(CWidgetRadio::kTypeRadio)));
        ShowPSForCurrentFreq(m_bShowName, TRUE);
    }
    if (m_hWnd)
        SetTimer(m_hWnd, TIMER_RADIO_PLAY_INFO, TIMER_RADIO_PLAY_INFO_MS, nullptr);
    // Set although the frequency has not changed, because OnUpdateRadioPlayInfo() returns at once
    // without it and the name would not be looked up on entry.
    m_bPlayInfoPending = TRUE;
}

void CPanelRadioMain::OnQuitPanel(int iParam, AnimationId idAnimation, CObjectGL* pZoomTarget) {
    // Finishes a scale movement under way before the ticks are laid out, so the page is not left
    // with the scale halfway. At a vertical factor of 1 the ticks go to y -174.
    m_scale.SnapToTarget();
    LayoutTicks(-240.0f * ScreenScaleY + 66.0f * (480.0f * ScreenScaleY / 480.0f), 1.3f);
    CPanelFade::QuitFadeOut(this, iParam, idAnimation, pZoomTarget);
    if (m_bQuickFavShown)
        ShowQuickFav(FALSE, FALSE);
}

void CPanelRadioMain::OnSystemPowerStatePrepare(int iState) {
    CPanelGL::OnSystemPowerStatePrepare(iState);
    if (iState == 0) {
        SaveQuickFavData();
        SaveRdsListData();
    }
}

// Keeps one channel's 18-byte record, then rebuilds the text from the stored channel list. The
// record is kept even when that list is empty, so it is there once a list names the channel.
void CPanelRadioMain::SetDebugRadioSignalData(int iIndex, const BYTE* pRecord) {
    if (iIndex < 0 || iIndex >= kDebugChannels || !pRecord)
        return;
    std::copy(pRecord, pRecord + 18, m_debugSignal[iIndex]);
    // Low byte first: 0x34, 0x12 gives 0x1234. The value at offset 4 is then taken as signed.
    auto u16 = [](const BYTE* p) { return static_cast<int>(p[0] | p[1] << 8); };
    NKDbgPrintfW(u"***SetDebugRadioSignalData: %d, %X, s=%d\n", iIndex + 875, u16(pRecord),
                 static_cast<int>(static_cast<short>(u16(pRecord + 4))));
    if (!m_debugAF[1])
        return;
    WCHAR text[257] = {};
    size_t at = 0;
    // Byte 1 holds the count and the channels start at byte 2, so the 27 bytes have room for 25.
    for (int i = 0; i < m_debugAF[1] && i < 25 && at < 256; ++i) {
        int channel = m_debugAF[2 + i];
        const BYTE* rec = m_debugSignal[channel];
        at += static_cast<size_t>(swprintf(text + at, 257 - at, u"AF%d:%d,%X,%d,%d\n", i + 1, channel + 875,
                                           u16(rec), static_cast<int>(static_cast<short>(u16(rec + 4))),
                                           u16(rec + 16)));
    }
    m_btnDebugAF.SetCaption(text);
}

// pList must hold 27 bytes. The text does not change here but with the next signal record.
void CPanelRadioMain::SetDebugAFList(const BYTE* pList) {
    if (pList)
        std::copy(pList, pList + 27, m_debugAF);
}

void CPanelRadioMain::SetDebugPIData(DWORD dwPI, DWORD dwUserPI) {
    // A repeated PI leaves the caption as it is, even if dwUserPI differs.
    if (dwPI == m_wLastDebugPI)
        return;
    m_wLastDebugPI = static_cast<WORD>(dwPI);
    NKDbgPrintfW(u"***SetDebugPIData: %X, userPI: %X\n", static_cast<unsigned>(dwPI),
                 static_cast<unsigned>(dwUserPI));
    WCHAR text[64];
    if (dwPI == 0 || dwPI == 0xFFFF)
        swprintf(text, 64, u"INVALID PI, USER = %X", static_cast<unsigned>(dwUserPI));
    else
        swprintf(text, 64, u"PI = %X, USER = %X", static_cast<unsigned>(dwPI),
                 static_cast<unsigned>(dwUserPI));
    m_btnDebugPI.SetCaption(text);
}

void CPanelRadioMain::ClearDebugData() {
    // A zero count stops SetDebugRadioSignalData() from building text until a new list arrives;
    // the signal records stay. Forgetting the last PI lets the same one be shown again on the new
    // frequency.
    std::fill(std::begin(m_debugAF), std::end(m_debugAF), 0);
    m_wLastDebugPI = 0;
    m_btnDebugPI.SetCaption(u"");
    m_btnDebugAF.SetCaption(u"");
}
