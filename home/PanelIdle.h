// The idle clock 0x100000: an analog clock (mode 1) or a large digital clock with the date and the
// day of the week (mode 2). It draws only; the controller takes a touch on it as the way back.
#pragma once

#include "gui/ClockGL.h"
#include "gui/PanelGL.h"

class CPanelIdle : public CPanelGL {
public:
    static constexpr int kAnalog = 1;
    static constexpr int kDigital = 2;

    // The digital clock's texts for a local time.
    struct DigitalTexts {
        WCHAR time[16];
        const WCHAR* ampm; // null in 24-hour mode
        WCHAR date[24];
    };
    static DigitalTexts TextsFor(const SYSTEMTIME& st, BOOL bTwelveHour);

#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Woverloaded-virtual"
    BOOL Initialize(int id, CPanelGL* pParentPanel, CTexManagerGL* pTexManager, CTextGL* pText, HWND hWnd,
                    HINSTANCE hInstance, HINSTANCE hPrevInstance, LPWSTR lpCmdLine, int nCmdShow) override;
#pragma GCC diagnostic pop
    void Render() override;
    BOOL OnTouchDown(const TouchPoint*) override {
        return FALSE;
    }
    BOOL OnTouchUp(const TouchPoint*) override {
        return FALSE;
    }
    BOOL OnTouchMove(const TouchPoint*) override {
        return FALSE;
    }
    void OnEnterPanel(int iParam, AnimationId idAnimation, CObjectGL* pZoomTarget) override;
    void OnQuitPanel(int iParam, AnimationId idAnimation, CObjectGL* pZoomTarget) override;
    void OnBack() override;

    int GetMode() const {
        return m_nMode;
    }

private:
    void RenderDigital();
    // Returns the text's width.
    int DrawText(const WCHAR* text, float x, float y, BOOL bCentred);

    CClockGL m_clock;
    int m_nMode = kDigital;
};
