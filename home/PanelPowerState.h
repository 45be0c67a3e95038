// The black screen shown while the unit changes its power state (0x210000, class 33). Its
// power-manager thread posts the pre-power message 50 ms and the power message 1200 ms after entry;
// the panel cannot be left before the second one.
#pragma once

#include <atomic>

#include "gui/PanelGL.h"

class CPanelPowerState : public CPanelGL {
public:
    static constexpr DWORD kPreDelayMs = 50;
    static constexpr DWORD kStateDelayMs = 1200;
    static constexpr int kThreadPriority = 230;

    CPanelPowerState() = default;
    ~CPanelPowerState() override;

#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Woverloaded-virtual"
    BOOL Initialize(int id, CPanelGL* pParentPanel, CTexManagerGL* pTexManager, CTextGL* pText, HWND hWnd,
                    HINSTANCE hInstance, HINSTANCE hPrevInstance, LPWSTR lpCmdLine, int nCmdShow) override;
#pragma GCC diagnostic pop
    void Render() override;
    void OnEnterPanel(int iParam, AnimationId idAnimation, CObjectGL* pZoomTarget) override;
    void OnQuitPanel(int iParam, AnimationId idAnimation, CObjectGL* pZoomTarget) override;

    BOOL StartPowerManager();
    // TRUE once the power message has gone.
    BOOL PowerManagerRun();
    BOOL IsPrePending() const {
        return m_bPrePending;
    }
    BOOL IsStatePending() const {
        return m_bStatePending;
    }

private:
    static DWORD WINAPI PowerManagerThreadPro(LPVOID pParam);
    // Ends the running thread and waits for it, so that no two threads share the flags.
    void EndPowerManager();

    std::atomic<DWORD> m_dwEnterTick{0};
    std::atomic<BOOL> m_bPrePending{0};
    std::atomic<BOOL> m_bStatePending{0};
    HANDLE m_hPowerManagerEndEvt = nullptr;
    HANDLE m_hPowerManagerThread = nullptr;
    std::atomic<BOOL> m_bPowerManagerEnd{1};
};
