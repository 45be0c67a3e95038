/*
 * Plays test voices through timers whose callbacks run off the GUI thread. The simulate button
 * arms a one-shot timer, and each callback asks the UI window to play the voice and then arms the
 * next. The prompt buttons stop that loop, play one file and report its end from a second timer.
 * Ids, flag and run count sit in a shared Timers block under its lock, which is released before
 * any send to the UI window.
 */
#include "PanelGuidanceVoice.h"

#include <utility>

#include "gui/TexManagerGL.h"
#include "PanelFade.h"
#include "shell/ShellCommands.h"
#include "shell/UIWndProcMessages.h"
#include "shell/WinMain.h"

namespace {

constexpr int kDesignH = 480;
constexpr int kUpTexture = 512;
constexpr int kDownTexture = 513;
constexpr float kButtonGap = 110.0f;
const float kWhite[4] = {1.0f, 1.0f, 1.0f, 1.0f};

constexpr const WCHAR* kVoiceFile = u"\\ResidentFlash\\Media\\navi_guidance.wav";
constexpr const WCHAR* kDuckingPrompt = u"\\ResidentFlash\\Media\\navi_guidance3.wav";
constexpr const WCHAR* kNoDuckingPrompt = u"\\ResidentFlash\\Media\\navi_guidance2.wav";
constexpr const WCHAR* kStartCaption = u"Start Simulating Guidance Voice";
constexpr const WCHAR* kStopCaption = u"Stop Simulating Guidance Voice";

constexpr int kSetSoundFileCommand = 12;
constexpr WPARAM kNaviAppKind = 1;
constexpr LPARAM kNaviAppOpened = 1;
constexpr WPARAM kPromptKind = 2;
constexpr LPARAM kPromptDucking = 0x10001;
constexpr LPARAM kPromptNoDucking = 1;
constexpr LPARAM kPromptOver = 0;
constexpr WPARAM kRingPlay = 0x10000;
constexpr LPARAM kRingVolume = 0xFFFF;
constexpr int kAndroidAutoNavigation = 3;

} // namespace

// The callbacks get only a raw pointer, so the block keeps a weak reference to itself from which
// they can take ownership. A strong one would be a cycle and the block would never be freed.
std::shared_ptr<CPanelGuidanceVoice::Timers> CPanelGuidanceVoice::MakeTimers() {
    auto timers = std::make_shared<Timers>();
    timers->self = timers;
    return timers;
}

CPanelGuidanceVoice::~CPanelGuidanceVoice() {
    UINT idRepeat = 0;
    UINT idPrompt = 0;
    {
        std::lock_guard<std::mutex> g(m_pTimers->lock);
        m_pTimers->bSimulating = FALSE;
        // A repeat callback that is sending right now finds the count changed and does not arm
        // another timer.
        ++m_pTimers->dwRun;
        idRepeat = std::exchange(m_pTimers->idRepeatTimer, 0);
        idPrompt = std::exchange(m_pTimers->idPromptTimer, 0);
    }
    // A callback that starts now finds its id gone and returns at once, so these waits are short; one
    // that began before holds the shared part itself.
    if (idRepeat)
        timeKillEvent(idRepeat);
    if (idPrompt)
        timeKillEvent(idPrompt);
}

BOOL CPanelGuidanceVoice::Initialize(int id, CPanelGL* pParentPanel, CTexManagerGL* pTexManager,
                                     CTextGL* pText, HWND hWnd, HINSTANCE hInstance, HINSTANCE hPrevInstance,
                                     LPWSTR lpCmdLine, int nCmdShow) {
    CPanelGL::Initialize(id, pParentPanel, pTexManager, pText, hWnd, hInstance, hPrevInstance, lpCmdLine,
                         nCmdShow);
    SetShowStatusBar(FALSE);
    auto texture = [pTexManager](int idTexture) {
        return pTexManager ? pTexManager->GetTexture(idTexture) : nullptr;
    };
    const struct {
        CButtonGL* button;
        int id;
        const WCHAR* caption;
    } buttons[] = {
        {&m_btnSimulate, IDC_SIMULATE, kStartCaption},
        {&m_btnDuckAllowed, IDC_DUCK_ALLOWED, u"Play Notification Allow Ducking"},
        {&m_btnDuckForbidden, IDC_DUCK_FORBIDDEN, u"Play Notification Not Allow Ducking"},
    };
    // The buttons stand at y = 170, 60 and -50; with a height of 100 and a step of 110, gaps of 10
    // remain.
    const float y0 = kDesignH / 2.0f - 70.0f;
    for (int i = 0; i < 3; ++i) {
        CButtonGL* b = buttons[i].button;
        b->Initialize(buttons[i].id, this, texture(kUpTexture), nullptr, texture(kDownTexture));
        b->SetTextObject(pText);
        b->SetCaption(buttons[i].caption);
        b->ShowCaption(TRUE);
        b->SetCaptionAlign(5);
        b->SetCaptionSize(28, 28);
        b->SetSubCaptionSize(22);
        b->SetCaptionColor(kWhite, kWhite);
        b->SetSizeWH(GetScreenW() - 40, 100, FALSE);
        b->SetPos(0.0f, y0 - kButtonGap * static_cast<float>(i), 0.0f, FALSE);
        b->SetNotify(CPanelFade::ToPanel, this);
    }
    return TRUE;
}

// Reports the navigation app as opened on each entry, with a post, so entering does not wait for
// the handler.
void CPanelGuidanceVoice::OnEnterPanel(int iParam, AnimationId idAnimation, CObjectGL* pZoomTarget) {
    CPanelFade::EnterAlwaysFadeIn(this, iParam, idAnimation, pZoomTarget);
    PostMessage(g_hUIWnd, WM_MSG_NAVI_APP_STATE, kNaviAppKind, kNaviAppOpened);
}

// Hides the panel at once instead of fading. The timers are not touched here.
void CPanelGuidanceVoice::OnQuitPanel(int iParam, AnimationId idAnimation, CObjectGL* pZoomTarget) {
    CPanelGL::OnQuitPanel(iParam, idAnimation, pZoomTarget);
    SetAlpha(0.0f, FALSE);
}

void CPanelGuidanceVoice::Render() {
    if (!BeginRender())
        return;
    for (CButtonGL* b : {&m_btnSimulate, &m_btnDuckAllowed, &m_btnDuckForbidden}) {
        // The panel's alpha changes during a fade, so it is handed to the buttons on each frame.
        b->SetAlpha(GetAlpha(), FALSE);
        b->Render();
    }
    CControlGL::EndRender();
}

void CPanelGuidanceVoice::HandleControlMSG(int idControl, int, int, LPARAM) {
    switch (idControl) {
    case IDC_SIMULATE:
        // IsSimulating gives the lock back before StopSimulating takes it; std::mutex is not
        // recursive, so calling either with the lock held would hang.
        if (IsSimulating()) {
            StopSimulating();
            break;
        }
        // The file is set before the timer is armed, so it is in place when the first play request
        // goes out 3 s later.
        SendMediaCommand(kSetSoundFileCommand, reinterpret_cast<LPARAM>(kVoiceFile));
        {
            std::lock_guard<std::mutex> g(m_pTimers->lock);
            m_pTimers->bSimulating = TRUE;
            // A new count cuts off a callback left over from an earlier run. If that one began at
            // count 1, a stop makes it 2 and this start 3, so it will not arm a second loop beside
            // the new one.
            ++m_pTimers->dwRun;
            if (!m_pTimers->idRepeatTimer)
                m_pTimers->idRepeatTimer = StartRepeatTimer(m_pTimers.get(), kFirstVoiceMs);
        }
        m_btnSimulate.SetStatus(CButtonGL::kSelected);
        m_btnSimulate.SetCaption(kStopCaption);
        break;
    case IDC_DUCK_ALLOWED:
        PlayPrompt(kDuckingPrompt, kPromptDucking);
        break;
    case IDC_DUCK_FORBIDDEN:
        PlayPrompt(kNoDuckingPrompt, kPromptNoDucking);
        break;
    default:
        break;
    }
}

// Only message 3 with a non-zero value stops the voice; 3 with 0 changes nothing.
void CPanelGuidanceVoice::OnAndroidAutoMsg(int msg, int value) {
    if (msg == kAndroidAutoNavigation && value)
        StopSimulating();
}

BOOL CPanelGuidanceVoice::IsSimulating() {
    std::lock_guard<std::mutex> g(m_pTimers->lock);
    return m_pTimers->bSimulating;
}

// An id that is neither of the two prompt buttons gives the simulate button.
CButtonGL& CPanelGuidanceVoice::GetButton(int idControl) {
    return idControl == IDC_DUCK_ALLOWED     ? m_btnDuckAllowed
           : idControl == IDC_DUCK_FORBIDDEN ? m_btnDuckForbidden
                                             : m_btnSimulate;
}

// Does nothing when no simulation runs, so callers need not check first. The flag and count change
// before the silence request goes out: a callback whose play request arrives after it then notices
// the stop and silences again.
void CPanelGuidanceVoice::StopSimulating() {
    UINT idRepeat = 0;
    {
        std::lock_guard<std::mutex> g(m_pTimers->lock);
        if (!m_pTimers->bSimulating)
            return;
        m_pTimers->bSimulating = FALSE;
        ++m_pTimers->dwRun;
        // A callback already running cleared the id itself; killing it would wait for its send to us.
        idRepeat = std::exchange(m_pTimers->idRepeatTimer, 0);
    }
    SendMessage(g_hUIWnd, WM_MSG_RING_TONE, 0, 0);
    m_btnSimulate.SetCaption(kStartCaption);
    m_btnSimulate.SetStatus(CButtonGL::kNormal);
    if (idRepeat)
        timeKillEvent(idRepeat);
}

void CPanelGuidanceVoice::PlayPrompt(const WCHAR* pszFile, LPARAM promptState) {
    // The simulation ends even if the prompt is then refused because an earlier one is still
    // within its 2 s.
    StopSimulating();
    {
        std::lock_guard<std::mutex> g(m_pTimers->lock);
        if (m_pTimers->idPromptTimer)
            return;
    }
    // A file that cannot be started leaves no prompt state and no timer behind.
    if (!sndPlaySound(pszFile, SND_ASYNC))
        return;
    PostMessage(g_hUIWnd, WM_MSG_NAVI_APP_STATE, kPromptKind, promptState);
    // The lock is held until the id is stored. A callback that fires early waits here, and would
    // otherwise compare its id with the old value and return without reporting the end.
    std::lock_guard<std::mutex> g(m_pTimers->lock);
    m_pTimers->idPromptTimer = timeSetEvent(kPromptMs, 1, PromptTimerProc,
                                            reinterpret_cast<DWORD_PTR>(m_pTimers.get()), TIME_ONESHOT);
}

// Call with the lock held, for the id must be stored before the callback can look at it. The timer
// fires once, so the next wait of 10 s begins after a play request has been answered and requests
// of one run never overlap.
UINT CPanelGuidanceVoice::StartRepeatTimer(Timers* pTimers, DWORD dwMs) {
    return timeSetEvent(dwMs, 1, RepeatTimerProc, reinterpret_cast<DWORD_PTR>(pTimers), TIME_ONESHOT);
}

// On the timer thread. The send waits for the GUI thread, so it is made outside the lock, holding the
// shared part: the panel may go meanwhile.
void CALLBACK CPanelGuidanceVoice::RepeatTimerProc(UINT id, UINT, DWORD_PTR dwUser, DWORD_PTR, DWORD_PTR) {
    auto* pTimers = reinterpret_cast<Timers*>(dwUser);
    // Declared outside the locked block, so the last reference cannot destroy the mutex while it
    // is locked.
    std::shared_ptr<Timers> held;
    DWORD run = 0;
    {
        std::lock_guard<std::mutex> g(pTimers->lock);
        if (id != pTimers->idRepeatTimer || !pTimers->bSimulating)
            return; // killed or replaced after it was due
        pTimers->idRepeatTimer = 0;
        held = pTimers->self.lock();
        run = pTimers->dwRun;
    }
    SendMessage(g_hUIWnd, WM_MSG_RING_TONE, kRingPlay, kRingVolume);
    BOOL bStoppedMeanwhile = FALSE;
    {
        std::lock_guard<std::mutex> g(pTimers->lock);
        // The flag alone would not do: after a stop and a restart it is TRUE again, while the
        // count has moved on by two.
        bStoppedMeanwhile = run != pTimers->dwRun;
        if (!bStoppedMeanwhile)
            pTimers->idRepeatTimer = StartRepeatTimer(pTimers, kRepeatVoiceMs);
    }
    // A stop answered while this waited came before the play it asked for: silence that play too.
    if (bStoppedMeanwhile)
        SendMessage(g_hUIWnd, WM_MSG_RING_TONE, 0, 0);
}

void CALLBACK CPanelGuidanceVoice::PromptTimerProc(UINT id, UINT, DWORD_PTR dwUser, DWORD_PTR, DWORD_PTR) {
    auto* pTimers = reinterpret_cast<Timers*>(dwUser);
    std::shared_ptr<Timers> held; // outlives the lock below
    {
        std::lock_guard<std::mutex> g(pTimers->lock);
        if (id != pTimers->idPromptTimer)
            return;
        // Clearing the id lets PlayPrompt accept the next prompt.
        pTimers->idPromptTimer = 0;
        held = pTimers->self.lock();
    }
    // Ends the state PlayPrompt reported. A post returns at once, so this callback never waits for
    // the GUI thread.
    PostMessage(g_hUIWnd, WM_MSG_NAVI_APP_STATE, kPromptKind, kPromptOver);
}
