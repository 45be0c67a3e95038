// The vehicle data the phone gets once a second while the library asks for it: the gear and the speed
// samples of the period, at most 50, each timed from the period's base time.
#pragma once

#include <mutex>

#include "carplayapi.h"

class CPASCDSender {
public:
    static constexpr DWORD kPeriodMs = 1000;
    static constexpr int kThreadPriority = 249;

    CPASCDSender();
    ~CPASCDSender();
    CPASCDSender(const CPASCDSender&) = delete;
    CPASCDSender& operator=(const CPASCDSender&) = delete;

    // Starts the sender when bit 3 of the first flag byte is set; one sender at a time.
    void Start(const BYTE* pFlags);
    void Stop();
    BOOL IsRunning() const;

    // Any thread: one sample while the sender runs and the period holds fewer than 50.
    void AddSpeed(double speed);
    // 'D', 'N', 'P', 'R' or 'U'; any other letter changes nothing.
    void SetGear(char gear);
    char GetGear() const;

private:
    static DWORD WINAPI ThreadProc(LPVOID pParam);
    void Loop();
    static double Now();

    mutable std::mutex m_lock;
    HANDLE m_hStop = nullptr;
    HANDLE m_hThread = nullptr;
    DWORD m_dwThreadId = 0;
    CarPlayPASCD m_report = {};
};
