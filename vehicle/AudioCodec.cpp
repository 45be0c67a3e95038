/*
 * Decides which source is heard and how loud, and passes the outcome to the chip through the
 * codec_ virtuals. Bus calls go to m_bus, and the chip is switched when another source becomes
 * current. Volume, mute and duck meet in SetMainVolume, which the fade thread calls too, one unit
 * per step. That thread and its callers share the duck target and the running and stop flags under
 * m_fadeLock, while the volumes are atomics.
 */
#include "AudioCodec.h"

#include "AspLib.h"
#include "shell/ShellCommands.h"
#include "shell/UIWndProcMessages.h"

CAudioCodec::CAudioCodec(CCommander* pCommander, HWND hNotifyWnd, int aspType)
    : m_pCommander(pCommander), m_hNotifyWnd(hNotifyWnd), m_iAspType(aspType) {
    // Manual reset: once set, the event stays set, so a fade step that begins its wait later still
    // ends at once.
    m_hFadeStopEvent = CreateEvent(nullptr, TRUE, FALSE, nullptr);
}

CAudioCodec::~CAudioCodec() {
    StopFade();
    if (m_pVoiceProcessor)
        AspDeinit();
    if (m_hFadeStopEvent)
        CloseHandle(m_hFadeStopEvent);
}

// Waits for the thread while handling the messages sent to this thread: a fade step may be asking
// the UI window (our own thread) for the manual mute.
void CAudioCodec::StopFade() {
    HANDLE hThread = nullptr;
    {
        std::lock_guard<std::mutex> g(m_fadeLock);
        // Not cleared again, so a later FadeTo records its target but starts no thread.
        m_bFadeStop = true;
        hThread = m_hFadeThread;
        m_hFadeThread = nullptr;
    }
    if (m_hFadeStopEvent)
        SetEvent(m_hFadeStopEvent);
    if (!hThread)
        return;
    MSG msg;
    while (WaitForSingleObject(hThread, 0) == WAIT_TIMEOUT) {
        // Even with PM_NOREMOVE this call delivers messages sent from other threads, and it leaves
        // posted ones in the queue. A plain blocking wait would deadlock with a fade step that is
        // sending to this thread.
        PeekMessage(&msg, nullptr, 0, 0, PM_NOREMOVE);
        Sleep(0);
    }
    CloseHandle(hThread);
}

void CAudioCodec::PostNotice(WPARAM code, LPARAM value) {
    if (m_hNotifyWnd)
        PostMessage(m_hNotifyWnd, WM_MSG_VOLUME_NOTIFY, code, value);
}

BOOL CAudioCodec::IniCodec() {
    NKDbgPrintfW(u"++++CAudioCodec::IniCodec+++++\r\n");
    if (m_iAspType == 1) {
        // With type 1 the codec is started as well, but the voice processor's result is the one
        // reported.
        codec_Ini();
        m_bInitialised = IniAsp();
    } else {
        m_bInitialised = codec_Ini();
    }
    NKDbgPrintfW(u"++++CAudioCodec::IniCodec, bRet=%d+++++\r\n", m_bInitialised);
    return m_bInitialised;
}

BOOL CAudioCodec::IniAsp() {
    if (m_pVoiceProcessor)
        return TRUE;
    NKDbgPrintfW(u"++++CAudioCodec::IniAsp, AspType=%d+++++\r\n", m_iAspType);
    if (m_iAspType == 1) {
        // Reset pin 61, I2C address 0x58 at 400 kHz, SPI at 20 MHz. The empty braces give null
        // tables and paths, which AspInit skips.
        AspInitConfig config = {1, 0, 0, 61, 0x58, 400000, 20000000, {}, {}, {}, {}};
        m_pVoiceProcessor = AspInit(&config);
    }
    return m_pVoiceProcessor != nullptr;
}

// Sources 3 and 10 switch the notices over: while one of them is selected, alternate volume
// changes are posted as 24 and main ones (23) are held back.
BOOL CAudioCodec::IsAltNoticeSource() const {
    DWORD src = m_idBusSource;
    return src == 3 || src == 10;
}

// A negative volume re-applies the stored one. The fade thread's own steps leave the user volume.
int CAudioCodec::SetMainVolume(int volume, BOOL bApply) {
    if (volume < 0)
        volume = m_iMainVolume;
    if (!bApply) {
        m_iMainVolume = volume;
        return 1;
    }
    if (!IsFadeRunning())
        m_iUserMainVolume = volume;
    // Volume 0 mutes the codec and a different value unmutes it; under a manual mute the codec's
    // mute state is left as it is.
    if (!IsManualMute())
        MuteCodec(volume == 0);
    codec_SetMainVol(volume);
    if (!IsAltNoticeSource())
        PostNotice(23, volume);
    m_iMainVolume = volume;
    return 0;
}

int CAudioCodec::SetAltVolume(int volume, BOOL bApply) {
    if (volume < 0)
        volume = m_iAltVolume;
    if (!bApply) {
        m_iAltVolume = volume;
        return 1;
    }
    codec_SetAltVol(volume);
    if (IsAltNoticeSource())
        PostNotice(24, volume);
    m_iAltVolume = volume;
    return 0;
}

// Sets the starting volumes without a chip call or a notice. Without bSetCurrent the applied
// volume keeps its old value.
BOOL CAudioCodec::InitMainVolume(int volume, BOOL bSetCurrent) {
    m_iUserMainVolume = volume;
    m_iSavedVolume = volume;
    {
        std::lock_guard<std::mutex> g(m_fadeLock);
        m_iDuckTarget = volume;
    }
    if (bSetCurrent)
        m_iMainVolume = volume;
    return TRUE;
}

int CAudioCodec::MuteCodec(BOOL bMute) {
    bMute = bMute ? 1 : 0;
    // The exchange turns a repeated request into a no-op, so notice 0 is posted once per change to
    // mute, whichever thread asks.
    if (m_bCodecMuted.exchange(bMute) == bMute)
        return 0;
    if (bMute)
        PostNotice(0, 0);
    return codec_MuteCodec(bMute);
}

void CAudioCodec::SelectSource(DWORD idSrc) {
    // Stored before the chip call; the volume notices and the end of a duck go by this value.
    m_idBusSource = idSrc;
    codec_SelectAudioSrc(idSrc);
}

int CAudioCodec::RequestAudioBus(DWORD idSrc, int value) {
    BOOL bSelect = FALSE;
    CAudioBus::Result result = m_bus.Request(idSrc, value, &bSelect);
    if (bSelect)
        SelectSource(m_bus.Current());
    return result;
}

// Example: source 11 interrupts source 0, which goes on the stack; releasing 11 makes 0 current
// again and selects it on the chip. With nothing to return to, the released source stays current
// and the chip is not touched.
DWORD CAudioCodec::ReleaseAudioBus(DWORD idSrc) {
    BOOL bSelect = FALSE, bHeld = FALSE;
    DWORD current = m_bus.Release(idSrc, &bSelect, &bHeld);
    if (!bHeld)
        NKDbgPrintfW(u"MSG:[%s]: ReleaseAudioBus FAILED! idSrc:%d, current src is %d\r\n",
                     u"CAudioCodec::ReleaseAudioBus", idSrc, current);
    if (bSelect)
        SelectSource(current);
    return current;
}

BOOL CAudioCodec::IsFadeRunning() {
    std::lock_guard<std::mutex> g(m_fadeLock);
    return m_bFadeRunning;
}

// Ending and starting are decided under one lock: a target set while the thread ends starts a new one.
void CAudioCodec::FadeTo(int target) {
    HANDLE hOld = nullptr;
    {
        std::lock_guard<std::mutex> g(m_fadeLock);
        m_iDuckTarget = target;
        if (m_bFadeRunning || m_bFadeStop)
            return;
        // Set before the thread exists, so that a second caller sees a running fade and leaves its
        // target to it.
        m_bFadeRunning = true;
        hOld = m_hFadeThread;
        m_hFadeThread = nullptr;
    }
    // An ended thread has left the lock for good and sends nothing more.
    if (hOld) {
        WaitForSingleObject(hOld, INFINITE);
        CloseHandle(hOld);
    }
    HANDLE hThread = CreateThread(nullptr, 0, FadeThreadProc, this, 0, nullptr);
    std::lock_guard<std::mutex> g(m_fadeLock);
    // The flag must fall when no thread was created, or later calls would hand their targets to a
    // fade that is not there.
    if (!hThread)
        m_bFadeRunning = false;
    m_hFadeThread = hThread;
}

DWORD WINAPI CAudioCodec::FadeThreadProc(LPVOID pParam) {
    static_cast<CAudioCodec*>(pParam)->FadeLoop();
    return 0;
}

// Moves one unit per step and reads the target afresh, so it can turn round midway. From 20 to 10
// at 50 ms it takes ten steps, about half a second.
void CAudioCodec::FadeLoop() {
    for (;;) {
        int next = 0;
        {
            std::lock_guard<std::mutex> g(m_fadeLock);
            int current = m_iMainVolume;
            if (m_bFadeStop || m_iDuckTarget == current) {
                m_bFadeRunning = false;
                return;
            }
            next = current + (m_iDuckTarget > current ? 1 : -1);
        }
        // Called with the lock released: SetMainVolume takes it again through IsFadeRunning, and
        // std::mutex is not recursive.
        SetMainVolume(next, TRUE);
        // The step's delay and the stop signal in one wait, so teardown need not sit out a long
        // step.
        if (WaitForSingleObject(m_hFadeStopEvent, static_cast<DWORD>(m_iFadeStep.load())) == WAIT_OBJECT_0) {
            std::lock_guard<std::mutex> g(m_fadeLock);
            m_bFadeRunning = false;
            return;
        }
    }
}

// The target is the fade thread's as soon as it is known, so a running fade heads for it whatever
// the branch below decides.
void CAudioCodec::DuckMainAudio(BOOL bDuck, int level, BOOL bFade, int stepMs) {
    m_iFadeStep = stepMs < 5 ? 5 : stepMs;
    int target = 0;
    if (bDuck) {
        m_iDuckLevel = level;
        if (!m_bDucked) {
            m_bDucked = 1;
            // Taken on the first duck, so a second one scales the original volume: 20 at level 5
            // gives 5 * 20 / 10 = 10, and level 3 after that gives 6, not 3.
            m_iSavedVolume = m_iUserMainVolume;
        }
        target = level * m_iSavedVolume / 10;
        BOOL bRunning = SetDuckTarget(target);
        if (m_iMainVolume > m_iUserMainVolume) {
            NKDbgPrintfW(u"MSG:[%s]: current main volume is invalid: %d, direct set to :%d\r\n",
                         u"CAudioCodec::DuckMainAudio", m_iMainVolume.load(), target);
            SetMainVolume(target, TRUE);
        }
        if (target >= m_iMainVolume || bRunning)
            return;
    } else {
        if (!m_bDucked)
            return;
        // While source 3 is selected, ending a duck goes to half the user volume and stays ducked;
        // a later call restores the saved volume.
        if (m_idBusSource == 3) {
            m_iDuckLevel = 5;
            target = 5 * m_iUserMainVolume / 10;
        } else {
            target = m_iSavedVolume;
            m_bDucked = 0;
        }
        BOOL bRunning = SetDuckTarget(target);
        if (bRunning)
            return;
        if (target <= m_iMainVolume) {
            // There is nothing to raise. With no fade running, this also makes the applied volume
            // the user volume.
            SetMainVolume(m_iMainVolume, TRUE);
            return;
        }
    }
    if (bFade)
        FadeTo(target);
    else
        SetMainVolume(target, TRUE);
}

BOOL CAudioCodec::SetDuckTarget(int target) {
    std::lock_guard<std::mutex> g(m_fadeLock);
    m_iDuckTarget = target;
    return m_bFadeRunning;
}

BOOL CAudioCodec::DuckAudio(BOOL bDuck, BOOL bFade, BOOL bFadeOnTimeout, int timeoutMs, int stepMs) {
    if (!bDuck) {
        DuckMainAudio(FALSE, 0, bFade, stepMs);
        return TRUE;
    }
    // Level 0 makes the target 0. A timeout of -1 sets no timer, so the duck lasts until it is
    // ended by a call.
    DuckMainAudio(TRUE, 0, bFade, stepMs);
    if (m_bDuckTimer)
        KillTimer(m_hNotifyWnd, kDuckTimerId);
    if (timeoutMs != -1) {
        m_bFadeOnTimeout = bFadeOnTimeout;
        m_bDuckTimer = 1;
        SetTimer(m_hNotifyWnd, kDuckTimerId, static_cast<UINT>(timeoutMs), nullptr);
    }
    return TRUE;
}

void CAudioCodec::OnDuckTimer() {
    // A window timer repeats until it is killed.
    KillTimer(m_hNotifyWnd, kDuckTimerId);
    m_bDuckTimer = 0;
    DuckMainAudio(FALSE, 0, m_bFadeOnTimeout, 50);
}

BOOL CAudioCodec::ChangeWorkMode(int mode) {
    if (mode == m_iWorkMode)
        return TRUE;
    // Stays TRUE when neither branch applies, so the mode is just recorded. A failed change is not
    // recorded and can be asked for again.
    int result = TRUE;
    if (m_iAspType == 2)
        result = codec_ChangeWorkMode(mode);
    else if (m_pVoiceProcessor)
        result = AspChangeWorkMode(mode);
    if (result)
        m_iWorkMode = mode;
    return result;
}

BOOL CAudioCodec::SetSpeechFlag(BOOL bFlag) {
    m_bSpeechFlag = bFlag;
    return TRUE;
}
