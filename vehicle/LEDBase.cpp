/*
 * Drives the LED strip from two sides: state changes run on the caller's thread, long animations
 * on a thread of its own. A state change stores a command and a wait in atomics and signals
 * m_hEvent; the thread wakes, or times out after that wait, and runs the stored command through
 * the derived class's virtual methods. A command thus repeats at its wait until another replaces
 * it, while an INFINITE wait runs it once per signal. Both sides end in Control, which sends one
 * driver request at a time. The derived destructor has to call StopThread before its own part
 * goes.
 */
#include "LEDBase.h"

#include <cstring>
#include <new>

CLEDBase::CLEDBase() {
    m_hDevice = CreateFile(u"LED1:", GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                           nullptr, OPEN_EXISTING, 0x10000000, nullptr);
    if (m_hDevice == INVALID_HANDLE_VALUE || !m_hDevice) {
        m_hDevice = INVALID_HANDLE_VALUE;
        NKDbgPrintfW(u"ERR: Open LED device error!\r\n");
    }
    m_pLock = new (std::nothrow) CRITICAL_SECTION;
    if (m_pLock)
        InitializeCriticalSection(m_pLock);
    m_hEvent = CreateEvent(nullptr, FALSE, FALSE, nullptr);
    // Manual reset, so once signalled it stays so and each later Pause returns at once; m_hEvent
    // resets itself after waking the thread.
    m_hQuitEvent = CreateEvent(nullptr, TRUE, FALSE, nullptr);
    // Started last because the thread uses the events at once. It then sleeps on an INFINITE wait,
    // so no pure virtual method is called before the derived constructor's body issues a command.
    m_hThread = CreateThread(nullptr, 0, LedAnimationThread, this, 0, nullptr);
}

CLEDBase::~CLEDBase() {
    StopThread();
    if (m_hDevice != INVALID_HANDLE_VALUE)
        CloseHandle(m_hDevice);
    if (m_hEvent)
        CloseHandle(m_hEvent);
    if (m_hQuitEvent)
        CloseHandle(m_hQuitEvent);
    if (m_pLock) {
        DeleteCriticalSection(m_pLock);
        delete m_pLock;
    }
}

// The flags are set before the events, so the woken thread finds them and leaves its loop or ramp.
// A second call finds m_hThread null and returns, which lets both destructors call it.
void CLEDBase::StopThread() {
    if (!m_hThread)
        return;
    m_bQuit = TRUE;
    m_bBreath = FALSE;
    m_bLedShadeActivate = FALSE;
    SetEvent(m_hQuitEvent);
    SetEvent(m_hEvent);
    WaitForSingleObject(m_hThread, INFINITE);
    CloseHandle(m_hThread);
    m_hThread = nullptr;
}

void CLEDBase::Pause(DWORD ms) {
    if (m_hQuitEvent)
        WaitForSingleObject(m_hQuitEvent, ms);
    else
        Sleep(ms);
}

DWORD WINAPI CLEDBase::LedAnimationThread(LPVOID pParam) {
    auto* self = static_cast<CLEDBase*>(pParam);
    if (!self) {
        NKDbgPrintfW(u"ERR:[%s]: pLED is NULL\r\n", u"CLEDBase::LedAnimationThread");
        return static_cast<DWORD>(-1);
    }
    while (!self->m_bQuit) {
        WaitForSingleObject(self->m_hEvent, self->m_dwWait);
        if (self->m_bQuit)
            break;
        self->RunCommand();
    }
    return 0;
}

// Woken or timed out alike: the breath and the hue cycle repeat at their waits.
void CLEDBase::RunCommand() {
    switch (m_byCommand) {
    case LED_CMD_BREATH:
        if (m_bBreath)
            BreathStep();
        break;
    case LED_CMD_HUE_CYCLE:
        if (m_bLedShadeActivate)
            HueStep();
        break;
    case LED_CMD_POWER_ON:
        PowerOnShade();
        break;
    case LED_CMD_POWER_OFF:
        PowerOffShade();
        break;
    case LED_CMD_STANDBY:
        StandbyShade();
        break;
    case LED_CMD_FADE:
        FadeAll();
        break;
    default:
        break;
    }
}

// The pair is stored before the event, so the woken thread reads the new command and wait.
void CLEDBase::Command(BYTE command, DWORD wait) {
    m_byCommand = command;
    m_dwWait = wait;
    SetEvent(m_hEvent);
}

void CLEDBase::SaveColour() {
    m_rgbSaved = m_rgb;
    m_hsvSaved = m_hsv;
}

void CLEDBase::RestoreSaved() {
    m_rgb = m_rgbSaved;
    m_hsv = m_hsvSaved;
}

void CLEDBase::StopHueCycle(BOOL bWake) {
    m_byCommand = LED_CMD_NONE;
    m_dwWait = INFINITE;
    m_bLedShadeActivate = FALSE;
    if (bWake)
        SetEvent(m_hEvent);
}

// bForce matters after LED_POWERON, which sets LED_CMD_NONE but leaves m_bLedShadeActivate as it
// was: if that is still TRUE, an unforced call returns here and the cycle stays idle.
void CLEDBase::EnableAnimShade(BOOL bEnable, BOOL bForce) {
    if (bEnable == m_bLedShadeActivate && !bForce) {
        NKDbgPrintfW(u"WARN:[%s]: m_bLedShadeActivate=bEnable=[%d] skip!!!\r\n", u"CLEDBase::EnableAnimShade",
                     bEnable);
        return;
    }
    m_byCommand = bEnable ? LED_CMD_HUE_CYCLE : LED_CMD_NONE;
    m_dwWait = bEnable ? 50 : INFINITE;
    m_bLedShadeActivate = bEnable;
    SetEvent(m_hEvent);
}

void CLEDBase::SetLedState(BYTE state) {
    if (state == m_byLedState) {
        NKDbgPrintfW(u"WARN:[%s]: State[%d] Skip!!!\r\n", u"CLEDBase::SetLedState", state);
        return;
    }
    EnterState(state);
    // Recorded last: EnterState and UpdateLed still need the old state to tell that a mute is
    // being left.
    m_byLedState = state;
}

void CLEDBase::EnterState(BYTE state) {
    switch (state) {
    case LED_POWEROFF:
    case LED_STANDBY:
        if (m_byLedState == LED_MUTE) {
            RestoreSaved();
            UpdateLed(); // still with the mute's mask
            Sleep(150);
        }
        if (m_bLedShadeActivate) {
            StopHueCycle(TRUE);
            // Gives the thread time to finish a hue step before SaveColour copies the colour that
            // step changes.
            Sleep(150);
        }
        SaveColour();
        Command(state == LED_POWEROFF ? LED_CMD_POWER_OFF : LED_CMD_STANDBY, INFINITE);
        break;
    case LED_POWERON:
        m_byCommand = LED_CMD_NONE;
        m_dwWait = INFINITE;
        m_bBreath = FALSE;
        SetEvent(m_hEvent);
        // BreathStep looks at m_bBreath once per 20 ms step, so 150 ms gives it time to write its
        // dark record before the power-on ramp starts.
        Sleep(150);
        RestoreSaved();
        Command(LED_CMD_POWER_ON, INFINITE);
        break;
    case LED_MUTE:
        if (m_bLedShadeActivate)
            StopHueCycle(TRUE);
        SaveColour();
        DimGroup1();
        break;
    case LED_UNMUTE:
        RestoreSaved();
        LightGroup1();
        if (m_bAnimShadeEnabled) {
            if (m_bLedShadeActivate)
                NKDbgPrintfW(u"WARN:[%s]: m_bLedShadeActivate=bEnable=[%d] skip!!!\r\n",
                             u"CLEDBase::EnableAnimShade", 1);
            else
                EnableAnimShade(TRUE, FALSE);
        }
        break;
    default:
        break;
    }
}

BOOL CLEDBase::Shade(LedMask mask, int instance, DWORD stepDelayMs, BYTE (*ramp)(int), const WCHAR* who) {
    LedGroupRecord record{};
    record.mask = mask;
    // One copy for the whole ramp, so a colour change meanwhile does not alter it halfway; with v
    // 0.8 and a ramp value of 128 the step is sent at 0.8 * 128 / 255, about 0.40.
    const LedHsv hsv = m_hsv;
    for (int i = 0; i < kLedRampSteps; ++i) {
        const LedRgb c = HsvToRgb({hsv.h, hsv.s, hsv.v * ramp(i) / 255.0f});
        for (int led = 0; led < kLedCount; ++led) {
            record.rgb[led][0] = c.r;
            record.rgb[led][1] = c.g;
            record.rgb[led][2] = c.b;
        }
        if (!SetGroup(record)) {
            NKDbgPrintfW(u"ERR:[%s]: SetGroupLed Instance[%d] failed. error = 0x%x\r\n", who, instance,
                         GetLastError());
            return FALSE;
        }
        if (IsQuitting())
            return FALSE;
        Pause(stepDelayMs);
    }
    return TRUE;
}

void CLEDBase::SetLedShadeOn(LedMask mask, int instance, DWORD stepDelayMs) {
    Shade(mask, instance, stepDelayMs, LedFadeIn, u"CLEDBase::SetLedShadeOn");
}

void CLEDBase::SetLedShadeOff(LedMask mask, int instance, DWORD stepDelayMs) {
    Shade(mask, instance, stepDelayMs, LedFadeOut, u"CLEDBase::SetLedShadeOff");
}

// Each control alone: the GUI thread's fades and the animation thread share the driver.
BOOL CLEDBase::Control(DWORD code, const void* record, DWORD size) {
    if (m_hDevice == INVALID_HANDLE_VALUE || !m_pLock)
        return FALSE;
    EnterCriticalSection(m_pLock);
    BOOL ok = DeviceIoControl(m_hDevice, code, const_cast<void*>(record), size, nullptr, 0, nullptr, nullptr);
    LeaveCriticalSection(m_pLock);
    return ok;
}

BOOL CLEDBase::SetMode(const BYTE record[2]) {
    return Control(IOCTL_LED_SET_MODE, record, 2);
}

BOOL CLEDBase::SetGroup(const LedGroupRecord& record) {
    return Control(IOCTL_LED_SET_GROUP, &record, sizeof record);
}

BOOL CLEDBase::SetSingle(const BYTE record[6]) {
    return Control(IOCTL_LED_SET_SINGLE, record, 6);
}
