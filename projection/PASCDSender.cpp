/*
 * Collects the gear and speed samples in one report and sends it from a worker thread. AddSpeed
 * and SetGear fill the report under m_lock; Loop sends it under the same lock and then empties it.
 * Start creates the thread; Stop signals it, waits for its end and closes its handle.
 */
#include "PASCDSender.h"

#include <cstring>

#include "ICarplayLibrary.h"

CPASCDSender::CPASCDSender() {
    // Auto-reset: the wait in Loop that sees the signal also clears it, so the next Start does not
    // stop at once.
    m_hStop = CreateEvent(nullptr, FALSE, FALSE, nullptr);
    m_report.gear = 'D';
}

CPASCDSender::~CPASCDSender() {
    Stop();
    if (m_hStop)
        CloseHandle(m_hStop);
}

void CPASCDSender::Start(const BYTE* pFlags) {
    if (!pFlags || !(pFlags[0] & 0x08))
        return;
    std::lock_guard<std::mutex> g(m_lock);
    if (m_hThread)
        return;
    m_hThread = CreateThread(nullptr, 0, ThreadProc, this, 0, &m_dwThreadId);
    if (m_hThread)
        CeSetThreadPriority(m_hThread, kThreadPriority);
}

void CPASCDSender::Stop() {
    HANDLE hThread;
    {
        // The lock is released before the wait, because Loop needs it to finish its round; holding
        // it would block both threads.
        std::lock_guard<std::mutex> g(m_lock);
        hThread = m_hThread;
    }
    if (!hThread)
        return;
    SetEvent(m_hStop);
    WaitForSingleObject(hThread, INFINITE);
    CloseHandle(hThread);
    std::lock_guard<std::mutex> g(m_lock);
    m_hThread = nullptr;
    m_dwThreadId = 0;
}

BOOL CPASCDSender::IsRunning() const {
    std::lock_guard<std::mutex> g(m_lock);
    return m_hThread != nullptr;
}

double CPASCDSender::Now() {
    return GetTickCount() * 0.001;
}

void CPASCDSender::AddSpeed(double speed) {
    std::lock_guard<std::mutex> g(m_lock);
    if (!m_hThread || m_report.count >= 50)
        return;
    double now = Now();
    // The first sample sets the base: speeds added at 12.0 and 12.25 seconds are stored with times
    // 0.0 and 0.25.
    if (m_report.count == 0)
        m_report.baseTime = now;
    m_report.samples[m_report.count++] = {now - m_report.baseTime, speed};
}

void CPASCDSender::SetGear(char gear) {
    // strchr also finds the terminating NUL, so a gear of 0 is ruled out separately.
    if (!std::strchr("DNPRU", gear) || gear == 0)
        return;
    std::lock_guard<std::mutex> g(m_lock);
    m_report.gear = gear;
}

char CPASCDSender::GetGear() const {
    std::lock_guard<std::mutex> g(m_lock);
    return m_report.gear;
}

DWORD WINAPI CPASCDSender::ThreadProc(LPVOID pParam) {
    static_cast<CPASCDSender*>(pParam)->Loop();
    return 0;
}

void CPASCDSender::Loop() {
    {
        std::lock_guard<std::mutex> g(m_lock);
        m_report.count = 0;
    }
    // A timeout is the normal tick; the stop event ends the loop.
    while (WaitForSingleObject(m_hStop, kPeriodMs) == WAIT_TIMEOUT) {
        std::lock_guard<std::mutex> g(m_lock);
        // A period without speeds still sends one sample, speed 0 at time 0.
        if (m_report.count == 0) {
            m_report.samples[0] = {0.0, 0.0};
            m_report.count = 1;
        }
        ICarplayLibrary::Get().SendPASCD(&m_report);
        m_report.baseTime = Now();
        m_report.count = 0;
    }
}
