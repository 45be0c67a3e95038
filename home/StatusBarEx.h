// The status bar over the panels: the clock on the right, drawn by a panel that shows the bar, and the
// clock and equaliser touch areas. Its Bluetooth icons and the rest of its slots come with the chrome.
#pragma once

#include "gui/ControlGL.h"
#include "windows.h"

class CTexManagerGL;
class CTextGL;

class CStatusBarEx : public CControlGL {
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
    void Render() override;
    BOOL OnTouchDown(const TouchPoint* pt) override;
    BOOL OnTouchUp(const TouchPoint* pt) override;
    BOOL OnTouchMove(const TouchPoint*) override {
        return FALSE;
    }
    BOOL OnMessage(void*) override {
        return FALSE;
    }

    // While the indicator state is 1 the bar is not ready, so frames keep coming.
    void SetIndicatorState(int state);
    // The volume number, the MCU's mute mode and the call's EQ icon; they come with the shell chrome.
    void SetVolume(int) {}
    void SetMuteState(int) {}
    void SetEQStatus(BOOL) {}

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
    // The caption the clock shows.
    const WCHAR* GetClockText() const {
        return m_szClock;
    }

    // The clock's caption size and the bar's row height on the 800 × 480 grid.
    static constexpr int kClockFontSize = 26;
    static constexpr int kRowHeight = 40;

private:
    void UpdateClock();
    void ComputeTouchAreas();

    BOOL m_bInitialized = FALSE;
    BOOL m_bClockTouched = FALSE;
    BOOL m_bEQTouched = FALSE;
    BOOL m_bAreasComputed = FALSE;
    RECT m_rcClock = {};
    RECT m_rcEQ = {};
    int m_nIndicatorState = 0;
    DWORD m_dwClockTick = 0;
    BOOL m_bClockSet = FALSE;
    WCHAR m_szClock[8] = u"00:00";
};
