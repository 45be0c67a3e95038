/*
 * Draws the equaliser page and turns touches on it into codec settings and saved values.
 * Initialize builds the controls, loads the stored User curve into the shared eq tables and starts
 * a timer that retries until the codec is ready, then applies the saved preset. Touches on the
 * wheel only move its target; RenderWheel steps the drawn position towards it and, once the chosen
 * button rests in the middle, calls SetEQType. Slider messages arrive through OnNotify and go to
 * ApplyBand, which rewrites the User curve. Both routes set the record's preset type before
 * calling SetBandPosition, which reads it.
 */
#include "PanelSettingAudioEQ.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "base/ScreenMetrics.h"
#include "gui/DrawGL.h"
#include "gui/TextGL.h"
#include "settings/EqWheel.h"
#include "settings/SettingsRowBuilder.h"
#include "shell/PageRequests.h"
#include "shell/ResString.h"
#include "shell/ShellCommands.h"
#include "shell/UIWndProcMessages.h"
#include "vehicle/AudioCodecAK7738.h"

using namespace settings_rows;

namespace {

constexpr int kTurkish = 17;
constexpr int kWheelZoneHeight = 120;
constexpr DWORD kDragAfterMs = 200;
constexpr int kDragAfterPixels = 30;
constexpr DWORD kTapAfterDragMs = 500;
const WCHAR* const kBandNames[eq::kBands] = {u"32", u"63", u"125", u"250", u"500",
                                             u"1K", u"2k", u"4K",  u"8K",  u"16K"};
const int kPresetTexts[eq::kPresets] = {344, 175, 172, 345, 171, 174, 348, 173, 349};
const float kSeparator[4] = {0.7421875f, 0.7421875f, 0.7421875f, 1.0f};
const float kZeroLine[4] = {0.5859375f, 0.5859375f, 0.5859375f, 0.6f};

// One equaliser page per process: the restore timer finds it here.
CPanelSettingAudioEQ* s_page = nullptr;

} // namespace

CPanelSettingAudioEQ::CPanelSettingAudioEQ() = default;

CPanelSettingAudioEQ::~CPanelSettingAudioEQ() {
    // The timer procedure reaches the page through s_page, so the timer and the pointer must both
    // go before the object does.
    if (s_page == this) {
        if (m_hWnd)
            KillTimer(m_hWnd, kRestoreTimerId);
        s_page = nullptr;
    }
}

int CPanelSettingAudioEQ::PageWidth() const {
    return ScreenWidth - static_cast<int>(kSideMenu * Sx());
}

// Turns a screen x into one counted from the page's left edge; a touch on the side menu comes out
// negative.
int CPanelSettingAudioEQ::PageX(int screenX) const {
    return screenX - static_cast<int>(kSideMenu * Sx());
}

BOOL CPanelSettingAudioEQ::Initialize(int id, CPanelGL* pParentPanel, CTexManagerGL* pTexManager,
                                      CTextGL* pText, HWND hWnd, HINSTANCE hInstance, HINSTANCE hPrevInstance,
                                      LPWSTR lpCmdLine, int nCmdShow) {
    CPanelGL::Initialize(id, pParentPanel, pTexManager, pText, hWnd, hInstance, hPrevInstance, lpCmdLine,
                         nCmdShow);
    s_page = this;
    const int W = ScreenWidth, H = ScreenHeight, P = PageWidth();
    BuildLabel(&m_btnBackground, this, pTexManager, nullptr, 0, 65, 65, nullptr, W, H, 93 * Sx(), 0.0f);
    m_btnBackground.SetEnable(FALSE);
    SetSizeWH(P, H, FALSE);
    EnableVerticalScroll(FALSE);
    m_btnBack.Initialize(IDC_SETTING_BTN_EQ_BACK, this, CTexManagerGL::TextureOf(pTexManager, 12), nullptr,
                         CTexManagerGL::TextureOf(pTexManager, 95));
    m_btnBack.SetScale(0.9f * Sx(), 0.9f * Sy(), 1.0f, FALSE);
    m_btnBack.SetTouchScale(2.0f, 1.5f);
    m_btnBack.SetPos(P / 2.0f - 40 * Sx(), H / 2.0f - 40 * Sy(), 0.0f, FALSE);
    m_btnBack.SetNotify(OnNotify, this);
    BuildBands();
    m_imgHighlight.Initialize(0, this, CTexManagerGL::TextureOf(pTexManager, 675));
    m_imgHighlight.SetScale(0.3f * Sx(), 0.3f * Sy(), 1.0f, FALSE);
    m_imgHighlight.SetPos(0.0f, 20 - static_cast<int>(200 * Sy()) / 2.0f - 140 * Sy(), 0.0f, FALSE);
    BuildPresets();
    // The User row has to be filled before the first restore: when User is the saved preset,
    // SetEQType writes the row's positions back to the record, so an unfilled row would overwrite
    // the stored curve.
    LoadUserRow();
    if (hWnd)
        SetTimer(hWnd, kRestoreTimerId, kRestoreTimerMs, RestoreTimerProc);
    return TRUE;
}

void CPanelSettingAudioEQ::BuildBands() {
    const int P = PageWidth(), S = P / 10;
    SliderParams params = {
        662, 661, 640, 0, 0, static_cast<DWORD>(16 * Sx()), static_cast<DWORD>(200 * Sy()), 0, 0, 0, 0, 2, 0};
    for (int b = 0; b < eq::kBands; ++b) {
        // Columns are a tenth of the page wide and counted from its centre. With a page 800 wide
        // and Sx() 1, S is 80, band 0 stands at -370 and band 9 at 350.
        const float x = static_cast<float>((b - 5) * S) + 30 * Sx();
        BuildSlider(&m_sliBands[b], this, m_pTexManager, IDC_SETTING_SLI_EQ_BAND + b, params, 0,
                    eq::kPositions - 1, eq::kFlatPosition);
        m_sliBands[b].SetStretchTrack(TRUE);
        m_sliBands[b].SetNotify(OnNotify, this);
        m_sliBands[b].SetPos(x, 20.0f, 0.0f, FALSE);
        BuildLabel(&m_btnBandLabels[b], this, m_pTexManager, m_pText, 0, 0, 0, kBandNames[b], P,
                   static_cast<int>(40 * Sy()), x, 20 - static_cast<int>(200 * Sy()) / 2.0f - 28 * Sy());
        m_btnBandLabels[b].SetScale(Sx(), Sy(), 1.0f, FALSE);
        m_btnBandLabels[b].SetCaptionAlign(5);
        m_btnBandLabels[b].SetCaptionSize(18, 14);
    }
}

void CPanelSettingAudioEQ::BuildPresets() {
    const int H = ScreenHeight;
    for (int i = 0; i < eq::kPresets; ++i) {
        // "Classical" is the one name that stays English in every language.
        const WCHAR* name = i == eq::kClassical ? u"Classical" : GetResString(kPresetTexts[i], -1);
        BuildLabel(&m_btnPresets[i], this, m_pTexManager, m_pText, 0, 0, 0, name, eq_wheel::kItemWidth,
                   static_cast<int>(60 * Sy()),
                   static_cast<float>(m_iWheelPos + (i - m_iWheelCentre) * eq_wheel::kItemWidth),
                   -H / 2.0f + 50 * Sy());
        m_btnPresets[i].SetCaptionAlign(5);
    }
}

// Copies the stored bytes into the User row of the shared tables, gains and positions together.
// ValidPosition comes first because its result indexes GainPerPosition.
void CPanelSettingAudioEQ::LoadUserRow() {
    const AppConfigData& data = Data(m_pTexManager);
    for (int b = 0; b < eq::kBands; ++b) {
        const int p = eq::ValidPosition(data.iGEQ[b]);
        eq::PresetGains[eq::kUser][b] = eq::GainPerPosition[p];
        eq::PresetPositions[eq::kUser][b] = static_cast<BYTE>(p);
    }
}

void CPanelSettingAudioEQ::OnEnterPanel(int iParam, AnimationId idAnimation, CObjectGL* pZoomTarget) {
    CPanelGL::OnEnterPanel(iParam, idAnimation, pZoomTarget);
    NKDbgPrintfW(u"MSG:PanelSettingAudioEQ::OnEnterPanel, iParam=%d\r\n", iParam);
    SetAlpha(0.1f, FALSE);
    SetAlpha(1.0f, TRUE);
    // Remembers who opened the page, because the back button returns by a different route in each
    // case.
    m_bFromAudioPage = iParam == 1;
}

void CPanelSettingAudioEQ::OnQuitPanel(int iParam, AnimationId idAnimation, CObjectGL* pZoomTarget) {
    CPanelGL::OnQuitPanel(iParam, idAnimation, pZoomTarget);
    SetAlpha(1.0f, FALSE);
    SetAlpha(0.0f, TRUE);
}

void CPanelSettingAudioEQ::OnPhoneCallState(int state, int) {
    m_bPhoneCallActive = state;
    NKDbgPrintfW(u"MSG:[%s]: m_bPhoneCallActive %d \r\n", u"CPanelSettingAudioEQ::OnPhoneCallState", state);
}

void CALLBACK CPanelSettingAudioEQ::OnNotify(int id, int msg, int para, LPARAM lParam, void* pContext) {
    NKDbgPrintfW(u"CPanelSettingAudioEQ::OnNotify id:%d,msg:%d,para:%d,lpUserPara:%x\r\n", id, msg, para,
                 static_cast<unsigned>(lParam));
    if (pContext)
        static_cast<CPanelSettingAudioEQ*>(pContext)->HandleControlMSG(id, msg, para, lParam);
}

void CPanelSettingAudioEQ::HandleControlMSG(int idControl, int, int wPara, LPARAM) {
    if (idControl == IDC_SETTING_BTN_EQ_BACK) {
        if (m_bFromAudioPage)
            SwitchPage(10, -1, 0, 2, nullptr, 0);
        else if (m_hWnd)
            PostMessage(m_hWnd, WM_MSG_RETURN_TO_PREV_PANEL, 0, 0);
        m_bFromAudioPage = 0;
    } else if (idControl >= IDC_SETTING_SLI_EQ_BAND && idControl < IDC_SETTING_SLI_EQ_BAND + eq::kBands) {
        // The slider value becomes an index into GainPerPosition, so it is held to the table's
        // range first.
        ApplyBand(idControl - IDC_SETTING_SLI_EQ_BAND, std::clamp(wPara, 0, eq::kPositions - 1));
    } else {
        // Returning here keeps unknown controls from making the click sound.
        return;
    }
    PlaySoundEffect(0);
}

// The curve becomes User: it takes the shown preset's positions, then the moved band. All ten User
// gains and stored bytes follow the positions, so the sliders, the record and the next start agree;
// the codec gets only the moved band.
void CPanelSettingAudioEQ::ApplyBand(int band, int position) {
    AppConfigData& data = Data(m_pTexManager);
    const int current = eq::ValidPreset(data.iEQType);
    // When User is already current, this copies the row onto itself. PresetQ is not copied, so the
    // User row keeps its own Q values whichever preset the curve starts from.
    for (int b = 0; b < eq::kBands; ++b) {
        eq::PresetPositions[eq::kUser][b] = eq::PresetPositions[current][b];
        eq::PresetGains[eq::kUser][b] = eq::GainPerPosition[eq::PresetPositions[eq::kUser][b]];
    }
    // The type must be User before the SetBandPosition loop below, since a band is stored in iGEQ
    // only for that type.
    data.iEQType = eq::kUser;
    // The wheel glides to User without raising m_bApplyAtRest, so this move does not itself ask
    // for a full SetEQType on arrival.
    SetWheelTarget(static_cast<float>(eq_wheel::OffsetOf(eq::kUser)), TRUE);
    eq::PresetGains[eq::kUser][band] = eq::GainPerPosition[position];
    eq::PresetPositions[eq::kUser][band] = static_cast<BYTE>(position);
    for (int b = 0; b < eq::kBands; ++b)
        SetBandPosition(b, eq::PresetPositions[eq::kUser][b]);
    SaveSoon(m_pTexManager);
    if (m_pAudioCodec)
        m_pAudioCodec->SetEQActual(band, eq::PresetGains[eq::kUser][band], eq::PresetQ[eq::kUser][band]);
}

// Moves one slider and, for User, records the byte in iGEQ. It touches neither the preset tables
// nor the codec, and it does not check position, so callers must pass one from the tables' range.
void CPanelSettingAudioEQ::SetBandPosition(int band, int position) {
    if (band < 0 || band >= eq::kBands)
        return;
    AppConfigData& data = Data(m_pTexManager);
    if (data.iEQType == eq::kUser)
        data.iGEQ[band] = static_cast<BYTE>(position);
    m_sliBands[band].SetValue(position, FALSE);
}

// Makes a preset current: the record first, then the codec's preset, then slider, gain and Q band
// by band. Without a codec the record and the sliders still change.
void CPanelSettingAudioEQ::SetEQType(int t) {
    NKDbgPrintfW(u"CPanelSettingAudioEQ::SetEQType  %d\r\n", t);
    t = eq::ValidPreset(t);
    Data(m_pTexManager).iEQType = t;
    if (m_pAudioCodec)
        m_pAudioCodec->SetEQPreset(t & 0xFF);
    for (int b = 0; b < eq::kBands; ++b) {
        SetBandPosition(b, eq::PresetPositions[t][b]);
        if (m_pAudioCodec)
            m_pAudioCodec->SetEQActual(b, eq::PresetGains[t][b], eq::PresetQ[t][b]);
    }
    SaveSoon(m_pTexManager);
}

// Drops the fraction and clamps the offset, so 700 becomes 480 with the limits set in the header.
// Unless bAnimate is set, the drawn position jumps there at once.
void CPanelSettingAudioEQ::SetWheelTarget(float offset, BOOL bAnimate) {
    const int v = std::clamp(static_cast<int>(offset), m_iWheelMin, m_iWheelMax);
    m_iWheelTarget = v;
    if (bAnimate) {
        m_bWheelAnimating = 1;
        // The wheel advances only when RenderWheel runs, so a moving wheel needs frames often.
        SetFrameInterval(30);
    } else {
        m_iWheelPos = v;
    }
}

// Returns 0 while the codec is absent or not initialised, which leaves the timer running for
// another try. Success sets the wheel as well as the sound, so both follow the saved preset.
BOOL CPanelSettingAudioEQ::RestoreGEQSetting() {
    if (!m_pAudioCodec || !m_pTexManager || !m_pAudioCodec->IsInitialised())
        return 0;
    AppConfigData& data = Data(m_pTexManager);
    NKDbgPrintfW(u"MSG:[%s]: iEQType[%d] \r\n", u"CPanelSettingAudioEQ::RestoreGEQSetting", data.iEQType);
    // A stored preset outside the tables starts as Close.
    const int t = eq::ValidPreset(data.iEQType);
    SetEQType(t);
    SetWheelTarget(static_cast<float>(eq_wheel::OffsetOf(t)), TRUE);
    return 1;
}

void CALLBACK CPanelSettingAudioEQ::RestoreTimerProc(HWND hWnd, UINT, UINT_PTR idEvent, DWORD) {
    if (idEvent != kRestoreTimerId || !s_page)
        return;
    if (s_page->RestoreGEQSetting())
        KillTimer(hWnd, kRestoreTimerId);
}

BOOL CPanelSettingAudioEQ::OnTouchDown(const TouchPoint* pt) {
    BOOL r = CPanelGL::OnTouchDown(pt);
    if (!pt)
        return r;
    m_dwWheelTouchDownTick = GetTickCount();
    m_bWheelTouch = 0;
    m_bWheelDrag = 0;
    const int x = PageX(pt->x);
    m_iTouchDownX = x;
    m_iTouchDownWheelPos = m_iWheelPos;
    // Touch y grows downwards while panel y grows upwards, so this strip at the bottom covers the
    // buttons placed near -H / 2. Testing x keeps the side menu out.
    if (pt->y > ScreenHeight - kWheelZoneHeight && x > 0) {
        m_bWheelTouch = 1;
        PlaySoundEffect(0);
    }
    return r;
}

BOOL CPanelSettingAudioEQ::OnTouchMove(const TouchPoint* pt) {
    BOOL r = CPanelGL::OnTouchMove(pt);
    if (!pt || !m_bWheelTouch)
        return r;
    const int x = PageX(pt->x);
    // Either limit makes a drag: 12 px after 250 ms does, 12 px after 100 ms does not, so a
    // slightly unsteady tap stays a tap. The unsigned tick difference also holds when the tick
    // count wraps to zero.
    if (!m_bWheelDrag && (GetTickCount() - m_dwWheelTouchDownTick > kDragAfterMs ||
                          std::abs(x - m_iTouchDownX) > kDragAfterPixels)) {
        m_bWheelDrag = 1;
        for (CButtonGL& b : m_btnPresets)
            b.SetStatus(CButtonGL::kSelected);
    }
    if (m_bWheelDrag) {
        m_dwLastDragTick = GetTickCount();
        // The target is the wheel's position at touch-down plus the finger's travel: from 0, a
        // finger going from 300 to 250 gives -50.
        SetWheelTarget(static_cast<float>(m_iTouchDownWheelPos + x - m_iTouchDownX), TRUE);
    }
    return r;
}

BOOL CPanelSettingAudioEQ::OnTouchUp(const TouchPoint* pt) {
    BOOL r = CPanelGL::OnTouchUp(pt);
    if (pt && m_bWheelTouch) {
        const int x = PageX(pt->x);
        BOOL settle = TRUE;
        int v = 0;
        if (m_bWheelDrag) {
            for (CButtonGL& b : m_btnPresets)
                b.SetStatus(CButtonGL::kNormal);
            // The target already follows the finger and is clamped, while m_iWheelPos may still
            // lag behind it.
            v = m_iWheelTarget;
        } else if (GetTickCount() - m_dwLastDragTick <= kTapAfterDragMs) {
            settle = FALSE; // a tap right after a drag is the drag's tail
        } else {
            // Shifts the tapped point to the middle: on a page 800 wide, a tap at 520 with the
            // wheel at 0 gives 400 - 520 + 0 = -120.
            v = PageWidth() / 2 - x + m_iTouchDownWheelPos;
        }
        if (settle) {
            // The target must be a button's exact stop, as RenderWheel applies a preset only at x
            // == 0. Waiting for rest keeps presets that merely pass the middle from being sent to
            // the codec.
            SetWheelTarget(static_cast<float>(eq_wheel::Snap(v)), TRUE);
            m_bApplyAtRest = 1;
        }
    }
    m_bWheelDrag = 0;
    m_bWheelTouch = 0;
    return r;
}

void CPanelSettingAudioEQ::RenderTitles() {
    if (!m_pText)
        return;
    const int P = PageWidth(), H = ScreenHeight;
    // Turkish takes a fixed title set 20 px lower and has no English line beneath it.
    const BOOL turkish = Data(m_pTexManager).idLanguage == kTurkish;
    const float x = -P / 2.0f + 10 * Sx();
    DrawTitle(this, m_pText, turkish ? u"Ses Ayarları" : GetResString(170, -1), x,
              H / 2.0f - 6 * Sy() - (turkish ? 20 : 0), m_fAlpha);
    m_pText->SetScale(0.4f * Sx(), 0.4f * Sy());
    if (!turkish)
        DrawTitle(this, m_pText, u"Audio Effect Settings", x, H / 2.0f - 44 * Sy(), m_fAlpha);
}

void CPanelSettingAudioEQ::RenderWheel() {
    if (m_iWheelPos != m_iWheelTarget) {
        m_iWheelPos = eq_wheel::Step(m_iWheelPos, m_iWheelTarget);
        if (m_iWheelPos == m_iWheelTarget)
            m_bWheelAnimating = 0;
    }
    m_imgHighlight.SetAlpha(m_fAlpha, FALSE);
    m_imgHighlight.Render();
    const int H = ScreenHeight;
    const double half = PageWidth() / 2.0;
    const BOOL atRest = m_iWheelPos == m_iWheelTarget;
    for (int i = 0; i < eq::kPresets; ++i) {
        CButtonGL& b = m_btnPresets[i];
        // The button at index m_iWheelCentre stands at m_iWheelPos itself, so a positive position
        // brings lower-numbered presets towards the middle.
        const int x = m_iWheelPos + (i - m_iWheelCentre) * eq_wheel::kItemWidth;
        b.SetPos(static_cast<float>(x), -H / 2.0f + 50 * Sy(), 0.0f, FALSE);
        const double a = std::abs(x);
        // Buttons fade with distance from the middle: with half at 400, a = 200 gives 0.475, and
        // zero is reached near 381. The page's own alpha caps the result, so the wheel fades along
        // with the page.
        b.SetAlpha(static_cast<float>(std::min<double>(m_fAlpha, std::max(0.0, 1.0 - 1.05 * a / half))),
                   FALSE);
        b.SetVisible(a < half, FALSE);
        const int size = x == 0 && atRest ? static_cast<int>(22 * Sy()) : static_cast<int>(18 * Sy());
        b.SetCaptionSize(size, size * 8 / 10);
        b.Render();
        if (x == 0 && atRest && m_bApplyAtRest) {
            // Cleared first so that one gesture applies one preset, not one per frame.
            m_bApplyAtRest = 0;
            SetEQType(i);
        }
    }
}

void CPanelSettingAudioEQ::Render() {
    // When BeginRender refuses, the wheel does not advance and a waiting preset is not applied
    // either.
    if (!BeginRender())
        return;
    const int W = ScreenWidth, H = ScreenHeight;
    m_btnBackground.SetAlpha(m_fAlpha, FALSE);
    m_btnBackground.Render();
    DrawColorRect(0.0f, H / 2.0f - 80 * Sy(), W - 196 * Sx(), 1.0f, kSeparator);
    DrawColorRect(0.0f, 20.0f, W - 196 * Sx(), 1.0f, kZeroLine);
    RenderTitles();
    m_btnBack.SetAlpha(m_fAlpha, FALSE);
    m_btnBack.Render();
    for (int b = 0; b < eq::kBands; ++b) {
        m_sliBands[b].SetAlpha(m_fAlpha, FALSE);
        m_sliBands[b].Render();
        m_btnBandLabels[b].SetAlpha(m_fAlpha, FALSE);
        m_btnBandLabels[b].Render();
    }
    RenderWheel();
    SetFrameInterval(m_bWheelAnimating ? 30 : 500);
    EndRender();
}
