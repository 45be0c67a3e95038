// The threads of opening a file: each open runs on a thread of its own with a watchdog beside it,
// and has its own cancel signal, so a superseded or cancelled open ends its waits at once and does
// nothing more. The threads are kept until joined: teardown cancels and joins all of them.
#pragma once

#include <atomic>
#include <functional>
#include <memory>
#include <mutex>
#include <vector>

#include "windows.h"

class CMediaOpenRunner {
public:
    class Ticket {
    public:
        Ticket();
        ~Ticket();
        Ticket(const Ticket&) = delete;
        Ticket& operator=(const Ticket&) = delete;

        BOOL IsAborted() const { return m_bAbort; }
        // Tells this open from every other one, even one made at the same address later.
        unsigned long long Serial() const { return m_serial; }
        // Waits up to ms on the cancel signal; TRUE when the open was cancelled meanwhile (or before).
        BOOL WaitCancel(DWORD ms);
        // Waits up to ms for another signal, ending early on cancel; TRUE when hEvent came.
        BOOL WaitFor(HANDLE hEvent, DWORD ms);
        // The open thread has returned.
        BOOL IsDone() const;
        // Both threads have returned or wait on a time still to come: nothing runs until the clock moves.
        // bBusyOk: a running open thread counts as settled too (it is held in a call the test holds).
        BOOL IsSettled(BOOL bBusyOk = FALSE) const;

    private:
        friend class CMediaOpenRunner;
        std::atomic<bool> m_bAbort{false};
        unsigned long long m_serial = 0;
        // Each thread's state: 0 running, a tick it waits until, or kEnded.
        static constexpr unsigned long long kEnded = ~0ull;
        std::atomic<unsigned long long> m_openState{0};
        std::atomic<unsigned long long> m_watchState{0};
        HANDLE m_hCancel = nullptr; // manual reset: stays signalled once cancelled
        HANDLE m_hDone = nullptr;
        HANDLE m_hWatchRelease = nullptr;
        HANDLE m_hOpenThread = nullptr;
        HANDLE m_hWatchThread = nullptr;
        std::function<void(Ticket&)> m_body;
        std::function<void(Ticket&)> m_onWatchdog;
        DWORD m_dwWatchMs = 0;
    };
    using TicketPtr = std::shared_ptr<Ticket>;

    CMediaOpenRunner() = default;
    // Cancels and joins every open still known.
    ~CMediaOpenRunner();
    CMediaOpenRunner(const CMediaOpenRunner&) = delete;
    CMediaOpenRunner& operator=(const CMediaOpenRunner&) = delete;

    // Runs body on a new thread (priority given) and, beside it, a watchdog that calls onWatchdog on its
    // own thread when body has not returned within watchMs (not when cancelled first).
    TicketPtr Start(std::function<void(Ticket&)> body, int priority, DWORD watchMs,
                    std::function<void(Ticket&)> onWatchdog);
    // Sets the abort flag and the cancel signal; the watchdog is released with it.
    static void Cancel(Ticket& ticket);
    // Waits up to ms for the open thread to return; TRUE when it has.
    static BOOL WaitDone(Ticket& ticket, DWORD ms);
    // Joins and forgets the opens whose threads have both returned.
    void Reap();
    // Cancels every open and joins its threads.
    void JoinAll();
    // Every open's threads are settled (see Ticket::IsSettled).
    BOOL IsSettled(BOOL bBusyOk = FALSE);
    // The threads in one of their timed waits (announced; they may be about to enter it).
    int WaitingThreads();

private:
    static DWORD WINAPI OpenThreadPro(LPVOID lpParameter);
    static DWORD WINAPI WatchThreadPro(LPVOID lpParameter);
    static void Join(Ticket& ticket);

    std::mutex m_lock;
    std::vector<TicketPtr> m_tickets;
    unsigned long long m_nextSerial = 1;
};
