// The LED strip behind "LED1:": the colour as RGB and HSV, the saved colour the states return to, the
// three I/O controls, and an animation thread for the power fades, the standby breathing and the hue
// cycle. The caller's thread (the GUI thread) changes states; the thread runs what they command.
#pragma once

#include <atomic>

#include "LedColour.h"
#include "LedDefs.h"

class CLEDBase {
public:
    CLEDBase();
    virtual ~CLEDBase();
    CLEDBase(const CLEDBase&) = delete;
    CLEDBase& operator=(const CLEDBase&) = delete;

    virtual void SetLedParam(int param, int value) = 0;
    virtual BOOL UpdateLed() = 0;
    virtual void DimGroup1() = 0;
    virtual void LightGroup1() = 0;
    virtual void BreathStep() = 0;
    virtual void HueStep() = 0;
    virtual void FadeAll() = 0;
    virtual void PowerOnShade() = 0;
    virtual void PowerOffShade() = 0;
    virtual void StandbyShade() = 0;

    void SetLedState(BYTE state);
    void EnableAnimShade(BOOL bEnable, BOOL bForce);
    void SetLedShadeOn(LedMask mask, int instance, DWORD stepDelayMs);
    void SetLedShadeOff(LedMask mask, int instance, DWORD stepDelayMs);
    BOOL SetMode(const BYTE record[2]);
    BOOL SetGroup(const LedGroupRecord& record);
    BOOL SetSingle(const BYTE record[6]);

    BYTE GetLedState() const { return m_byLedState; }
    BOOL IsBreathing() const { return m_bBreath; }
    BOOL IsShadeActive() const { return m_bLedShadeActivate; }
    BYTE GetCommand() const { return m_byCommand; }
    DWORD GetWait() const { return m_dwWait; }

    LedRgb m_rgb;
    LedHsv m_hsv;
    LedRgb m_rgbSaved;
    LedHsv m_hsvSaved;
    std::atomic<BOOL> m_bAnimShadeEnabled{FALSE};

protected:
    // Ends the animation thread; the derived strip calls it first in its destructor.
    void StopThread();
    // A pause of the animation that ends at once when the strip is destroyed.
    void Pause(DWORD ms);
    void Command(BYTE command, DWORD wait);
    void SaveColour();
    void RestoreSaved();
    BOOL Shade(LedMask mask, int instance, DWORD stepDelayMs, BYTE (*ramp)(int), const WCHAR* who);
    BOOL IsQuitting() const { return m_bQuit; }

    LPCRITICAL_SECTION m_pLock = nullptr;
    std::atomic<BYTE> m_byLedState{0};
    HANDLE m_hDevice = INVALID_HANDLE_VALUE;
    std::atomic<BOOL> m_bBreath{FALSE};
    std::atomic<BOOL> m_bLedShadeActivate{FALSE};
    HANDLE m_hThread = nullptr;
    HANDLE m_hEvent = nullptr;
    std::atomic<DWORD> m_dwWait{INFINITE};
    std::atomic<BYTE> m_byCommand{LED_CMD_NONE};
    LedGroupRecord m_group{};

private:
    static DWORD WINAPI LedAnimationThread(LPVOID pParam);
    BOOL Control(DWORD code, const void* record, DWORD size);
    void RunCommand();
    void EnterState(BYTE state);
    void StopHueCycle(BOOL bWake);

    HANDLE m_hQuitEvent = nullptr;
    std::atomic<BOOL> m_bQuit{FALSE};
};
