// The status bar over the panels: on the right the clock (with AM/PM in 12-hour mode) and the
// equaliser shortcut, on the left the Bluetooth phone's state (a pulsing icon while it connects, the
// phone with its battery and signal once connected). The clock opens the idle clock, the equaliser
// icon the equaliser page.
#pragma once

#include "gui/ButtonGL.h"
#include "gui/ContainerGL.h"
#include "gui/ImageGL.h"
#include "gui/SliderGL.h"
#include "windows.h"

class CTexManagerGL;
class CTextGL;

class CStatusBarEx : public CContainerGL {
public:
    CStatusBarEx() = default;
    ~CStatusBarEx() override = default;

    // A status bar is initialised once, without a parent: hiding the control's Initialize is meant.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Woverloaded-virtual"
    BOOL Initialize(DWORD id, void* pParent, CTexManagerGL* pTexManager, CTextGL* pText, HWND hWnd,
                    HINSTANCE hInstance, HINSTANCE hPrevInstance, LPWSTR lpCmdLine, int nCmdShow);
#pragma GCC diagnostic pop

    BOOL IsReady() override;
    void SetVisible(BOOL bVisible, BOOL bAnimated) override;
    void Render() override;
    BOOL OnTouchDown(const TouchPoint* pt) override;
    BOOL OnTouchUp(const TouchPoint* pt) override;
    BOOL OnTouchMove(const TouchPoint*) override {
        return FALSE;
    }
    BOOL OnMessage(void*) override {
        return FALSE;
    }

    void SetTitle(const WCHAR* pszText) override;
    void SetBTStatus(int state, int signal, int battery, int service) override;
    void SetOperatorName(int, int) override {}
    void SetIndicatorState(int state) override;
    void EnableIndicator(BOOL bEnable, int value) override;
    void SetIndicatorValue(int value) override {
        m_nIndicatorValue = value;
    }
    void SetLightState(int state) override;
    void SetTimeMode(int timeMode) override;

    // While a call is active the equaliser icon is drawn at half alpha and its touch does nothing.
    void SetEQStatus(BOOL bPhoneCallActive);
    void SetVolume(int volume);
    void SetMuteState(int value);
    void SetMuteMode(int mode) {
        m_nMuteMode = mode;
    }

    BOOL IsInitialized() const {
        return m_bInitialized;
    }
    CTextGL* GetText() const {
        return m_pText;
    }
    BOOL IsClockTouched() const {
        return m_bClockTouched;
    }
    BOOL IsEQTouched() const {
        return m_bEQTouched;
    }
    const WCHAR* GetClockText() const {
        return m_btnClock.GetCaption();
    }
    const WCHAR* GetAmPmText() const {
        return m_btnAmPm.GetCaption();
    }
    int GetBTState() const {
        return m_nBTState;
    }
    int GetBattery() const {
        return m_nBattery;
    }
    int GetSignal() const {
        return m_nSignal;
    }
    const CImageGL& GetBluetoothIcon() const {
        return m_imgBluetooth;
    }
    const CImageGL& GetPhoneIcon() const {
        return m_imgPhone;
    }
    const CImageGL& GetEQIcon() const {
        return m_imgEQ;
    }
    const CSliderGL& GetBatterySlider() const {
        return m_sliderBattery;
    }
    const CSliderGL& GetSignalSlider() const {
        return m_sliderSignal;
    }
    const CButtonGL& GetClockButton() const {
        return m_btnClock;
    }
    // The alpha the Bluetooth icon was last drawn with.
    float GetPulseAlpha() const {
        return m_fPulseAlpha;
    }

    // The clock's caption size and the bar's row height on the 800 × 480 grid.
    static constexpr int kClockFontSize = 26;
    static constexpr int kRowHeight = 40;
    // The clock's box holds "00:00" at its size, and AM/PM its own box right of it: the grid's 70 px
    // clock box was narrower than its text, and the 170 px AM/PM box lay over the minutes.
    static constexpr int kClockWidth = 96;
    static constexpr int kAmPmWidth = 34;
    static constexpr float kClockX24 = 50.0f;
    static constexpr float kClockX12 = 88.0f;
    static constexpr float kAmPmX = 19.0f;
    // The phone's row: its margin from the left edge and the gap between its pictures.
    static constexpr float kRowMargin = 8.0f;
    static constexpr float kRowGap = 6.0f;

    // Rebuilds the clock's caption from the local time, at most once a second; Render calls it.
    void UpdateClock();

private:
    void StepPulse();
    void PlacePhoneRow();
    void ComputeTouchAreas();
    float RowY() const;
    void InitializeControls();

    CImageGL m_imgBluetooth;
    CImageGL m_imgIndicator;
    CImageGL m_imgLight;
    CImageGL m_imgPhone;
    CSliderGL m_sliderBattery;
    CSliderGL m_sliderSignal;
    CButtonGL m_btnTitle;
    CButtonGL m_btnAmPm;
    CButtonGL m_btnClock;
    CImageGL m_imgEQ;
    CButtonGL m_btnVolume;
    CButtonGL m_btnMute;

    BOOL m_bInitialized = FALSE;
    BOOL m_bConnecting = FALSE;
    int m_nBTState = 0;
    BOOL m_bService = TRUE;
    int m_nBattery = 0;
    int m_nSignal = 0;
    int m_nTimeMode = 2;
    int m_nMuteMode = 0;
    int m_nVolume = 0;
    int m_nIndicatorState = 0;
    BOOL m_bIndicatorEnabled = TRUE;
    int m_nIndicatorValue = 0;
    int m_nLightState = 0;
    BOOL m_bClockTouched = FALSE;
    BOOL m_bEQTouched = FALSE;
    BOOL m_bPhoneCallActive = FALSE;

    BOOL m_bAreasComputed = FALSE;
    RECT m_rcClock = {};
    RECT m_rcEQ = {};
    DWORD m_dwClockTick = 0;
    BOOL m_bClockSet = FALSE;
    float m_fPulseAngle = 0.0f;
    DWORD m_dwPulseTick = 0;
    float m_fPulseAlpha = 1.0f;
};
