/*
 * Runs each open on two threads that share a Ticket: one runs the body, the other waits beside it
 * and calls the watchdog on a timeout. The threads get only a raw pointer, so the runner's list
 * keeps the ticket alive until Reap or JoinAll has joined them. Cancel ends the waits through
 * events, and two state words tell others whether a thread is running, waiting or ended.
 */
#include "MediaOpenRunner.h"

CMediaOpenRunner::Ticket::Ticket()
    : m_hCancel(CreateEvent(nullptr, TRUE, FALSE, nullptr)),
      m_hDone(CreateEvent(nullptr, TRUE, FALSE, nullptr)),
      m_hWatchRelease(CreateEvent(nullptr, TRUE, FALSE, nullptr)) {}

CMediaOpenRunner::Ticket::~Ticket() {
    for (HANDLE h : {m_hCancel, m_hDone, m_hWatchRelease, m_hOpenThread, m_hWatchThread})
        if (h)
            CloseHandle(h);
}

namespace {

// Marks a thread as waiting until a tick for the time of one wait.
class Parked {
public:
    Parked(std::atomic<unsigned long long>& state, DWORD ms)
        : m_state(state), m_deadline(static_cast<unsigned long long>(GetTickCount()) + ms),
          m_bForever(ms == INFINITE) {
        // The tick is widened before ms is added: 1000 plus 500 announces 1500. An endless wait is
        // stored one below kEnded, so it is not mistaken for an ended thread.
        m_state = m_bForever ? ~0ull - 1 : m_deadline;
    }
    ~Parked() { m_state = 0; }
    // What is left of the wait: its end is the one announced, however late the wait begins.
    DWORD Remaining() const {
        if (m_bForever)
            return INFINITE;
        unsigned long long now = GetTickCount();
        // With an end of 1500 and a wait entered at 1200, 300 ms are left.
        return now >= m_deadline ? 0 : static_cast<DWORD>(m_deadline - now);
    }

private:
    std::atomic<unsigned long long>& m_state;
    unsigned long long m_deadline;
    BOOL m_bForever;
};

BOOL Settled(const std::atomic<unsigned long long>& state) {
    unsigned long long v = state;
    // kEnded and the endless wait lie above every tick and count as settled. A deadline already
    // reached does not: that thread is about to run.
    return v != 0 && v > static_cast<unsigned long long>(GetTickCount());
}

} // namespace

BOOL CMediaOpenRunner::Ticket::WaitCancel(DWORD ms) {
    if (m_bAbort)
        return TRUE;
    Parked parked(m_openState, ms);
    // The flag is read again because Cancel sets it before it signals the event.
    return WaitForSingleObject(m_hCancel, parked.Remaining()) == WAIT_OBJECT_0 || m_bAbort;
}

BOOL CMediaOpenRunner::Ticket::WaitFor(HANDLE hEvent, DWORD ms) {
    HANDLE handles[] = {hEvent, m_hCancel};
    Parked parked(m_openState, ms);
    // When both are signalled the lower index is reported, so hEvent wins over a cancel.
    return WaitForMultipleObjects(2, handles, FALSE, parked.Remaining()) == WAIT_OBJECT_0;
}

BOOL CMediaOpenRunner::Ticket::IsSettled(BOOL bBusyOk) const {
    return (Settled(m_openState) || (bBusyOk && m_openState == 0)) &&
           (!m_hWatchThread || Settled(m_watchState));
}

BOOL CMediaOpenRunner::Ticket::IsDone() const {
    return WaitForSingleObject(m_hDone, 0) == WAIT_OBJECT_0;
}

CMediaOpenRunner::~CMediaOpenRunner() {
    JoinAll();
}

CMediaOpenRunner::TicketPtr CMediaOpenRunner::Start(std::function<void(Ticket&)> body, int priority,
                                                    DWORD watchMs, std::function<void(Ticket&)> onWatchdog) {
    auto ticket = std::make_shared<Ticket>();
    ticket->m_body = std::move(body);
    ticket->m_onWatchdog = std::move(onWatchdog);
    ticket->m_dwWatchMs = watchMs;
    // Called outside the block below because Reap takes m_lock itself, and the mutex is not
    // recursive.
    Reap();
    {
        std::lock_guard<std::mutex> g(m_lock);
        ticket->m_serial = m_nextSerial++;
        m_tickets.push_back(ticket);
    }
    ticket->m_hOpenThread = CreateThread(nullptr, 0, OpenThreadPro, ticket.get(), 0, nullptr);
    if (ticket->m_hOpenThread) {
        CeSetThreadPriority(ticket->m_hOpenThread, priority);
        // If this thread cannot be created, the open still runs, only without a watchdog; the null
        // handle is skipped wherever threads are checked or joined.
        ticket->m_hWatchThread = CreateThread(nullptr, 0, WatchThreadPro, ticket.get(), 0, nullptr);
    } else {
        // No thread will report the end, so it is marked here; otherwise WaitDone would run to its
        // timeout and Reap would never drop the ticket.
        SetEvent(ticket->m_hDone);
        ticket->m_openState = Ticket::kEnded;
    }
    return ticket;
}

DWORD WINAPI CMediaOpenRunner::OpenThreadPro(LPVOID lpParameter) {
    auto* ticket = static_cast<Ticket*>(lpParameter);
    ticket->m_body(*ticket);
    SetEvent(ticket->m_hDone);
    // Frees the watch thread early, so it returns without calling the watchdog.
    SetEvent(ticket->m_hWatchRelease);
    ticket->m_openState = Ticket::kEnded;
    return 0;
}

DWORD WINAPI CMediaOpenRunner::WatchThreadPro(LPVOID lpParameter) {
    auto* ticket = static_cast<Ticket*>(lpParameter);
    DWORD result;
    {
        // The block ends the announced wait before the callback, which therefore shows as running.
        Parked parked(ticket->m_watchState, ticket->m_dwWatchMs);
        result = WaitForSingleObject(ticket->m_hWatchRelease, parked.Remaining());
    }
    if (result == WAIT_TIMEOUT && ticket->m_onWatchdog)
        ticket->m_onWatchdog(*ticket);
    ticket->m_watchState = Ticket::kEnded;
    return 0;
}

void CMediaOpenRunner::Cancel(Ticket& ticket) {
    // The flag goes first, so a thread woken by the event already sees it.
    ticket.m_bAbort = true;
    SetEvent(ticket.m_hCancel);
    SetEvent(ticket.m_hWatchRelease);
}

BOOL CMediaOpenRunner::WaitDone(Ticket& ticket, DWORD ms) {
    return WaitForSingleObject(ticket.m_hDone, ms) == WAIT_OBJECT_0;
}

void CMediaOpenRunner::Join(Ticket& ticket) {
    // There is no time limit: a body that ignores the cancel holds the caller here.
    for (HANDLE h : {ticket.m_hOpenThread, ticket.m_hWatchThread})
        if (h)
            WaitForSingleObject(h, INFINITE);
}

void CMediaOpenRunner::Reap() {
    std::vector<TicketPtr> ended;
    {
        std::lock_guard<std::mutex> g(m_lock);
        std::erase_if(m_tickets, [&](const TicketPtr& t) {
            BOOL bEnded = t->IsDone() &&
                          (!t->m_hWatchThread || WaitForSingleObject(t->m_hWatchThread, 0) == WAIT_OBJECT_0);
            if (bEnded)
                ended.push_back(t);
            return bEnded;
        });
    }
    // Joined after the lock is released. m_hDone is signalled shortly before the open thread
    // returns, so its handle is still waited for.
    for (const TicketPtr& t : ended)
        Join(*t);
}

void CMediaOpenRunner::JoinAll() {
    std::vector<TicketPtr> all;
    {
        std::lock_guard<std::mutex> g(m_lock);
        all.swap(m_tickets);
    }
    // All are cancelled before the first join, so the opens wind down side by side instead of one
    // after another.
    for (const TicketPtr& t : all)
        Cancel(*t);
    for (const TicketPtr& t : all)
        Join(*t);
}

BOOL CMediaOpenRunner::IsSettled(BOOL bBusyOk) {
    std::lock_guard<std::mutex> g(m_lock);
    for (const TicketPtr& t : m_tickets)
        if (!t->IsSettled(bBusyOk))
            return FALSE;
    return TRUE;
}

int CMediaOpenRunner::WaitingThreads() {
    std::lock_guard<std::mutex> g(m_lock);
    int n = 0;
    for (const TicketPtr& t : m_tickets)
        for (const std::atomic<unsigned long long>* state : {&t->m_openState, &t->m_watchState})
            if (*state != 0 && *state != Ticket::kEnded)
                ++n;
    return n;
}
