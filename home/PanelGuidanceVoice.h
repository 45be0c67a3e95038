// The guidance-voice test screen 0x180000: stands in for a native navigation program that speaks. One
// button starts and stops a guidance voice repeated every 10 s (the ring-tone player plays it), two play
// a single navigation prompt that lets the other audio duck or not. The repeat and prompt timers run on
// the multimedia-timer thread; their ids and the simulation flag are shared with the GUI thread under a
// lock, and a stop never waits for a timer callback that waits for the GUI thread.
#pragma once

#include <memory>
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

    // Kills both timers; a repeat callback still sending to the GUI thread is left to end on its own.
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
    // What the panel shares with its timer callbacks on the timer thread, under lock. A repeat callback
    // that is still sending to the GUI thread holds it, so it may outlive the panel.
    struct Timers {
        std::mutex lock;
        BOOL bSimulating = FALSE;
        UINT idPromptTimer = 0;
        UINT idRepeatTimer = 0;
        // Counts starts and stops, so a repeat callback sees a stop that came while it was sending.
        DWORD dwRun = 0;
        std::weak_ptr<Timers> self;
    };

    void StopSimulating();
    void PlayPrompt(const WCHAR* pszFile, LPARAM promptState);
    static void CALLBACK RepeatTimerProc(UINT id, UINT, DWORD_PTR dwUser, DWORD_PTR, DWORD_PTR);
    static void CALLBACK PromptTimerProc(UINT id, UINT, DWORD_PTR dwUser, DWORD_PTR, DWORD_PTR);
    static UINT StartRepeatTimer(Timers* pTimers, DWORD dwMs);

    CButtonGL m_btnSimulate;
    CButtonGL m_btnDuckAllowed;
    CButtonGL m_btnDuckForbidden;
    std::shared_ptr<Timers> m_pTimers = MakeTimers();

    static std::shared_ptr<Timers> MakeTimers();
};
