/*
 * Draws a row of controls along the top of the screen and turns touches on two areas of it into
 * page changes. The setters push new state into members and child controls; Render then steps the
 * pulse, refreshes the clock's caption and draws. Initialize has to run before the first Render,
 * since it gives the controls their textures, sizes and places. Positions count from the middle of
 * the screen, touch areas from its top left corner, and both are scaled from an 800 × 480 grid.
 */
#include "StatusBarEx.h"

#include <cmath>

#include "base/AppConfig.h"
#include "gui/TexManagerGL.h"
#include "gui/TextGL.h"
#include "shell/PageRequests.h"
#include "shell/ShellCommands.h"

namespace {

constexpr DWORD kClockUpdateMs = 1000;
constexpr DWORD kPulseStepMs = 40;
constexpr int kIdleClass = 16;
constexpr int kSettingsClass = 10;
constexpr int kEqualiserPage = 27;
constexpr int kTwelveHour = 1;
const float kWhite[4] = {1.0f, 1.0f, 1.0f, 1.0f};

// Factor from the grid's width to the screen's: 1024 pixels give 1.28.
float ScaleX() {
    return static_cast<float>(CObjectGL::GetScreenW()) / 800.0f;
}

float ScaleY() {
    return static_cast<float>(CObjectGL::GetScreenH()) / 480.0f;
}

float HalfW() {
    return static_cast<float>(CObjectGL::GetScreenW() / 2);
}

// A null caption leaves the text unset: the AM/PM button gets its text from UpdateClock, in
// 12-hour mode only.
void Caption(CButtonGL* button, CTextGL* text, int width, int height, int size, const WCHAR* caption) {
    button->Initialize(0, nullptr, nullptr);
    button->SetTextObject(text);
    button->SetSizeWH(width, height, FALSE);
    if (caption)
        button->SetCaption(caption);
    button->SetCaptionSize(size);
    button->ShowBackground(FALSE);
    button->SetCaptionAlign(5);
    button->SetCaptionColor(kWhite, kWhite);
}

} // namespace

// At 480 high this is 240 - 25 = 215 above the centre, which is 25 below the top edge.
float CStatusBarEx::RowY() const {
    return static_cast<float>(GetScreenH() / 2) - 25.0f * ScaleY();
}

BOOL CStatusBarEx::Initialize(DWORD id, void*, CTexManagerGL* pTexManager, CTextGL* pText, HWND hWnd,
                              HINSTANCE hInstance, HINSTANCE hPrevInstance, LPWSTR lpCmdLine, int nCmdShow) {
    // The base is given the texture manager and the text object first; InitializeControls reads
    // both from the members.
    CControlGL::Initialize(static_cast<int>(id), nullptr, pTexManager, pText, hWnd, hInstance, hPrevInstance,
                           lpCmdLine, nCmdShow);
    InitializeControls();
    m_bInitialized = TRUE;
    return TRUE;
}

// Each control is placed on the row line in the screen's centred coordinates.
void CStatusBarEx::InitializeControls() {
    const float sx = ScaleX(), sy = ScaleY(), row = RowY(), half = HalfW();
    CTexManagerGL* tex = m_pTexManager;
    auto texture = [tex](int idTexture) { return tex ? tex->GetTexture(idTexture) : nullptr; };
    Caption(&m_btnAmPm, m_pText, kAmPmWidth, 40, 16, nullptr);
    m_btnAmPm.SetPos(half - kAmPmX * sx, row - 5.0f, 0.0f, FALSE);
    Caption(&m_btnClock, m_pText, kClockWidth, 33, kClockFontSize, u"00:00");
    m_btnClock.SetPos(half - kClockX24 * sx, row, 0.0f, FALSE);
    m_imgEQ.Initialize(0, nullptr, texture(1515));
    m_imgEQ.SetUniformScale(0.6f * sx);
    m_imgBluetooth.Initialize(952, nullptr, texture(142));
    m_imgBluetooth.SetVisible(FALSE, FALSE);
    m_imgBluetooth.SetScale(sx, sy, 1.0f, FALSE);
    m_imgPhone.Initialize(0, nullptr, texture(35));
    m_imgPhone.SetVisible(FALSE, FALSE);
    m_imgPhone.SetScale(sx, sy, 1.0f, FALSE);
    SliderParams battery = {37, 38, 0, 0, 0, 34, 32, 0, 0, 0, 0, 0, 0};
    m_sliderBattery.Initialize(950, nullptr, &battery, tex);
    m_sliderBattery.SetShowThumb(FALSE);
    m_sliderBattery.SetRange(0, 5);
    m_sliderBattery.SetValue(3, FALSE);
    m_sliderBattery.SetScale(0.6875f * sx, sy, 1.0f, FALSE);
    m_sliderBattery.SetVisible(FALSE, FALSE);
    // The signal slider takes the battery's parameters except for the track and fill textures.
    SliderParams signal = battery;
    signal.idTrackTexture = 141;
    signal.idFillTexture = 135;
    m_sliderSignal.Initialize(951, nullptr, &signal, tex);
    m_sliderSignal.SetShowThumb(FALSE);
    m_sliderSignal.SetUniformScale(0.9f);
    m_sliderSignal.SetRange(0, 5);
    m_sliderSignal.SetValue(3, FALSE);
    m_sliderSignal.SetVisible(FALSE, FALSE);
    m_sliderSignal.SetScale(sx, sy, 1.0f, FALSE);
    // The row is laid out from the scaled sizes, so this has to follow the scaling above.
    PlacePhoneRow();
    CAppConfig* config = tex ? tex->GetConfig() : nullptr;
    // Without a configuration the member decides; it starts at 2, which gives the 24-hour layout.
    SetTimeMode(config ? static_cast<int>(config->GetData().idTimeMode) : m_nTimeMode);
}

// Signal, phone, battery and the Bluetooth icon side by side from the left edge, each its own width
// apart: placed where the design grid puts them, the phone's battery lay over the phone and the
// Bluetooth icon touched both.
void CStatusBarEx::PlacePhoneRow() {
    const float sx = ScaleX(), row = RowY();
    float left = -HalfW() + kRowMargin * sx;
    for (CObjectGL* o :
         {static_cast<CObjectGL*>(&m_sliderSignal), static_cast<CObjectGL*>(&m_imgPhone),
          static_cast<CObjectGL*>(&m_sliderBattery), static_cast<CObjectGL*>(&m_imgBluetooth)}) {
        int size[2] = {};
        o->GetScaledSize(size);
        // SetPos takes the centre, so half the width is added. At 800 wide, a first picture 40
        // wide starts at -392 and is centred on -372, and the next one starts at -346.
        o->SetPos(left + static_cast<float>(size[0]) / 2, row, 0.0f, FALSE);
        left += static_cast<float>(size[0]) + kRowGap * sx;
    }
}

void CStatusBarEx::SetTimeMode(int timeMode) {
    m_nTimeMode = timeMode;
    const float sx = ScaleX(), row = RowY(), half = HalfW();
    BOOL twelve = timeMode == kTwelveHour;
    // 12-hour mode moves the clock left to make room for AM/PM. On the grid its centre goes from
    // 750 to 712, so its 96-pixel box ends at 760, and the AM/PM box, 34 wide around 781, starts
    // at 764.
    m_btnClock.SetPos(half - (twelve ? kClockX12 : kClockX24) * sx, row, 0.0f, FALSE);
    m_imgEQ.SetPos(half - (twelve ? 177.0f : 145.0f) * sx, row, 0.0f, FALSE);
}

// State 1 is connecting, 2 is connected, and 0 hides the phone's row. A signal, battery or service
// of -1 keeps the last value.
void CStatusBarEx::SetBTStatus(int state, int signal, int battery, int service) {
    // Only the change to 0 clears the stored levels; a repeated 0 does not.
    if (state == 0 && state != m_nBTState) {
        NKDbgPrintfW(u"<%s>:: reset status\r\n", u"CStatusBarEx::SetBTStatus");
        m_nBattery = 0;
        m_nSignal = 0;
    }
    m_bConnecting = state == 1;
    if (service != -1)
        m_bService = service;
    m_nBTState = state;
    if (battery != -1) {
        m_nBattery = battery;
        m_sliderBattery.SetValue(battery, FALSE);
    }
    if (signal != -1)
        m_nSignal = signal;
    // Without service the slider shows 0, but m_nSignal keeps the level: with 4 stored, a later
    // call with service 1 and signal -1 shows 4 again.
    m_sliderSignal.SetValue(m_bService ? m_nSignal : 0, FALSE);
    m_imgBluetooth.SetVisible(state != 0, FALSE);
    BOOL connected = state == 2;
    m_sliderBattery.SetVisible(connected, FALSE);
    m_sliderSignal.SetVisible(connected, FALSE);
    m_imgPhone.SetVisible(connected, FALSE);
}

void CStatusBarEx::SetEQStatus(BOOL bPhoneCallActive) {
    m_bPhoneCallActive = bPhoneCallActive;
    NKDbgPrintfW(u"MSG:[%s]: m_bPhoneCallActive %d \r\n", u"CStatusBarEx::SetEQStatus", bPhoneCallActive);
    m_imgEQ.SetEnable(!bPhoneCallActive);
}

void CStatusBarEx::SetTitle(const WCHAR* pszText) {
    m_btnTitle.SetCaption(pszText);
}

void CStatusBarEx::SetVolume(int volume) {
    m_nVolume = volume;
    WCHAR text[16] = {};
    swprintf(text, 16, u"%02d", volume);
    m_btnVolume.SetCaption(text);
}

void CStatusBarEx::SetMuteState(int value) {
    if (value == 0)
        m_btnMute.SetCaption(u"");
}

void CStatusBarEx::SetIndicatorState(int state) {
    if (!m_bIndicatorEnabled)
        return;
    m_nIndicatorState = state;
    static const float kGrey[4] = {0.1f, 0.1f, 0.1f, 1.0f}, kGreen[4] = {0.0f, 1.0f, 0.0f, 1.0f};
    m_imgIndicator.SetVisible(state != 1, FALSE);
    m_imgIndicator.SetLightColor(state == 2 ? kGreen : kGrey);
}

void CStatusBarEx::EnableIndicator(BOOL bEnable, int) {
    // The reset comes before the flag is cleared, because SetIndicatorState ignores calls once the
    // flag is off, and a state left at 1 would hold IsReady at FALSE.
    if (!bEnable)
        SetIndicatorState(0);
    m_bIndicatorEnabled = bEnable;
}

void CStatusBarEx::SetLightState(int state) {
    m_nLightState = state;
    static const float kColours[3][4] = {
        {0.1f, 0.1f, 0.1f, 1.0f}, {1.0f, 1.0f, 1.0f, 1.0f}, {0.0f, 1.0f, 0.0f, 1.0f}};
    // Any other number is stored but keeps the last colour, as the table has three rows.
    if (state >= 0 && state <= 2)
        m_imgLight.SetLightColor(kColours[state]);
}

// While the indicator state is 1 or a phone connects the bar is not ready: frames keep coming, which
// the pulse needs.
BOOL CStatusBarEx::IsReady() {
    return CControlGL::IsReady() && m_nIndicatorState != 1 && !m_bConnecting;
}

void CStatusBarEx::SetVisible(BOOL bVisible, BOOL) {
    CObjectGL::SetVisible(bVisible, FALSE);
}

void CStatusBarEx::UpdateClock() {
    DWORD now = GetTickCount();
    // m_bClockSet lets the first call through whatever the tick count is. The unsigned difference
    // stays right when the tick count wraps.
    if (m_bClockSet && now - m_dwClockTick <= kClockUpdateMs)
        return;
    m_bClockSet = TRUE;
    m_dwClockTick = now;
    SYSTEMTIME st = {};
    GetLocalTime(&st);
    int hour = st.wHour;
    CAppConfig* config = m_pTexManager ? m_pTexManager->GetConfig() : nullptr;
    // The mode comes from the configuration here, while the clock's place follows SetTimeMode, so
    // a change of mode needs that call too.
    if (config && config->GetData().idTimeMode == kTwelveHour) {
        // AM or PM is chosen while hour still runs to 23. Then 0 becomes 12 AM, 12 stays 12 PM and
        // 13 becomes 1 PM.
        m_btnAmPm.SetCaption(hour >= 12 ? u"PM" : u"AM");
        hour %= 12;
        if (hour == 0)
            hour = 12;
    }
    WCHAR text[8] = {};
    swprintf(text, 8, u"%02d:%02d", hour, st.wMinute);
    m_btnClock.SetCaption(text);
}

void CStatusBarEx::StepPulse() {
    // Outside connecting the icon is drawn at full alpha, and the next pulse starts from angle 0.
    if (!m_bConnecting) {
        m_fPulseAngle = 0.0f;
        m_fPulseAlpha = 1.0f;
        return;
    }
    DWORD now = GetTickCount();
    // One call makes at most one step, so a full turn takes 24 steps, at least 960 ms; slow frames
    // stretch the pulse instead of skipping angles.
    if (now - m_dwPulseTick >= kPulseStepMs) {
        m_dwPulseTick = now;
        m_fPulseAngle += 15.0f;
        if (m_fPulseAngle >= 360.0f)
            m_fPulseAngle = 0.0f;
    }
    m_fPulseAlpha = static_cast<float>(std::sin(static_cast<double>(m_fPulseAngle) * 0.017453292));
}

void CStatusBarEx::Render() {
    if (!BeginRender())
        return;
    // The bar has no size of its own: its controls stand where they are placed.
    if (m_bVisible) {
        StepPulse();
        m_imgBluetooth.SetAlpha(m_fPulseAlpha, FALSE);
        m_imgBluetooth.Render();
        for (CObjectGL* o : {static_cast<CObjectGL*>(&m_imgPhone), static_cast<CObjectGL*>(&m_sliderBattery),
                             static_cast<CObjectGL*>(&m_sliderSignal)}) {
            o->SetBrightness(m_fBrightness);
            o->SetAlpha(m_fAlpha, FALSE);
            o->Render();
        }
        UpdateClock();
        m_btnClock.SetAlpha(m_fAlpha, FALSE);
        m_btnClock.Render();
        CAppConfig* config = m_pTexManager ? m_pTexManager->GetConfig() : nullptr;
        if (config && config->GetData().idTimeMode == kTwelveHour) {
            m_btnAmPm.SetAlpha(m_fAlpha, FALSE);
            m_btnAmPm.Render();
        }
        m_imgEQ.SetAlpha(m_bPhoneCallActive ? 0.5f : m_fAlpha, FALSE);
        m_imgEQ.Render();
    }
    EndRender();
}

void CStatusBarEx::ComputeTouchAreas() {
    float sx = ScaleX(), sy = ScaleY();
    auto px = [](float v) { return static_cast<LONG>(v); };
    // PtInRect leaves out the right and bottom edges: at 800 × 480 the clock takes x 700 to 799,
    // the equaliser x 620 to 689, and both y 0 to 39.
    m_rcClock = RECT{px(700 * sx), 0, px(800 * sx), px(kRowHeight * sy)};
    m_rcEQ = RECT{px(620 * sx), 0, px(690 * sx), px(kRowHeight * sy)};
    m_bAreasComputed = TRUE;
}

BOOL CStatusBarEx::OnTouchDown(const TouchPoint* pt) {
    if (!pt)
        return FALSE;
    // The areas are worked out at the first touch, from the screen size of that moment, and then
    // kept.
    if (!m_bAreasComputed)
        ComputeTouchAreas();
    POINT p = {pt->x, pt->y};
    m_bClockTouched = PtInRect(&m_rcClock, p);
    m_bEQTouched = PtInRect(&m_rcEQ, p);
    return m_bClockTouched || m_bEQTouched;
}

// The release position is not tested: the touch-down decided. Every release clears both flags, so a
// later release without a touch-down on the bar opens nothing.
BOOL CStatusBarEx::OnTouchUp(const TouchPoint*) {
    BOOL bClock = m_bClockTouched, bEQ = m_bEQTouched;
    m_bClockTouched = m_bEQTouched = FALSE;
    if (bClock) {
        SwitchPage(kIdleClass, 0, 0, 2, nullptr, 0);
        PlaySoundEffect(0);
        return TRUE;
    }
    // During a call the touch-down is still taken, but its release falls through to FALSE.
    if (bEQ && !m_bPhoneCallActive) {
        SwitchPage(kSettingsClass, 0xFFFF, 1, kEqualiserPage, nullptr, 0);
        PlaySoundEffect(0);
        return TRUE;
    }
    return FALSE;
}
