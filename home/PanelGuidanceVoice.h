// The guidance-voice test screen 0x180000: stands in for a native navigation program that speaks. One
// button starts and stops a guidance voice repeated every 10 s (the ring-tone player plays it), two play
// a single navigation prompt that lets the other audio duck or not. The repeat and prompt timers run on
// the multimedia-timer thread; their ids and the simulation flag are shared with the GUI thread under a
// lock, and a stop never waits for a timer callback that waits for the GUI thread.
#pragma once

#include <condition_variable>
#include <mutex>

#include "gui/ButtonGL.h"
#include "gui/PanelGL.h"

class CPanelGuidanceVoice : public CPanelGL {
public:
    static constexpr int IDC_SIMULATE = 0;
    static constexpr int IDC_DUCK_ALLOWED = 1;
    static constexpr int IDC_DUCK_FORBIDDEN = 2;
    static constexpr DWORD kFirstVoiceMs = 3000;
    static constexpr DWORD kRepeatVoiceMs = 10000;
    static constexpr DWORD kPromptMs = 2000;

    // Kills both timers and waits for a repeat callback still sending to the GUI thread.
    ~CPanelGuidanceVoice() override;

#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Woverloaded-virtual"
    BOOL Initialize(int id, CPanelGL* pParentPanel, CTexManagerGL* pTexManager, CTextGL* pText, HWND hWnd,
                    HINSTANCE hInstance, HINSTANCE hPrevInstance, LPWSTR lpCmdLine, int nCmdShow) override;
#pragma GCC diagnostic pop
    void Render() override;
    void OnEnterPanel(int iParam, AnimationId idAnimation, CObjectGL* pZoomTarget) override;
    void OnQuitPanel(int iParam, AnimationId idAnimation, CObjectGL* pZoomTarget) override;
    void HandleControlMSG(int idControl, int wMsg, int wPara, LPARAM lpPara) override;

    // Every Android Auto notification: the phone taking over navigation (3, non-zero) stops the voice.
    void OnAndroidAutoMsg(int msg, int value);

    BOOL IsSimulating();
    CButtonGL& GetButton(int idControl);

private:
    void StopSimulating();
    void PlayPrompt(const WCHAR* pszFile, LPARAM promptState);
    static void CALLBACK RepeatTimerProc(UINT id, UINT, DWORD_PTR dwUser, DWORD_PTR, DWORD_PTR);
    static void CALLBACK PromptTimerProc(UINT id, UINT, DWORD_PTR dwUser, DWORD_PTR, DWORD_PTR);
    void OnRepeatTimer(UINT id);
    void OnPromptTimer(UINT id);

    CButtonGL m_btnSimulate;
    CButtonGL m_btnDuckAllowed;
    CButtonGL m_btnDuckForbidden;
    // Below: shared with the timer thread under m_timerLock.
    BOOL m_bSimulating = FALSE;
    UINT m_idPromptTimer = 0;
    UINT m_idRepeatTimer = 0;
    std::mutex m_timerLock;
    // Counts starts and stops, so a repeat callback sees a stop that came while it was sending.
    DWORD m_dwRun = 0;
    BOOL m_bRepeatRunning = FALSE;
    std::condition_variable m_repeatDone;
};
