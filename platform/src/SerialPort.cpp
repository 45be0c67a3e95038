/*
 * Runs the blocking serial calls as loops that look at the tty first and sleep in poll() when
 * there was nothing to do. Input takes one path: PullLocked moves bytes from the tty into m_rx,
 * from which TakeInput serves readers and CollectLocked derives the receive events. m_lock guards
 * the shared state but is released before polling, so a call copies the time-outs and generation
 * it began with and compares the generation on later passes. Purge, SetMask and OnClose change the
 * state first and wake the sleepers through m_wake afterwards, which is why a waiter must be
 * registered before its last look.
 */
#include "SerialPort.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <climits>
#include <optional>
#include <set>

#include "SerialDevicePath.h"
#include "SerialTermios.h"

namespace velmora {
namespace {

// How often a wait looks again at what poll() cannot watch: modem lines, error counters, the
// output queue, and input left in the tty while the port's queue is full.
constexpr uint64_t kTickMs = 10;
// The input queue holds what the tty's own does (4 KiB); the rest stays in the tty, whose flow control
// then holds the sender, and is reported as new input once the reader has made room.
constexpr size_t kMaxInput = 4096;

// Guards g_openPorts, and is held over a whole open so that the check and the insert are one step.
std::mutex g_openLock;
std::set<int> g_openPorts; // one read/write open per port, as on the unit

// The steady clock, so that setting the system time neither stretches nor cuts a time-out.
uint64_t NowMs() {
    return static_cast<uint64_t>(std::chrono::duration_cast<std::chrono::milliseconds>(
                                     std::chrono::steady_clock::now().time_since_epoch())
                                     .count());
}

// Time left before the plan's next deadline, SerialTimeoutPlan::None when it has none.
uint64_t Remaining(const SerialTimeoutPlan& plan, uint64_t start, uint64_t lastByte, DWORD got) {
    uint64_t now = NowMs();
    uint64_t left = SerialTimeoutPlan::None;
    // None has to be ruled out first: start + UINT64_MAX wraps to start - 1, which would look like
    // a deadline already past. The comparison before the subtraction keeps an expired deadline at
    // 0 instead of a huge unsigned value.
    if (plan.totalMs != SerialTimeoutPlan::None)
        left = start + plan.totalMs > now ? start + plan.totalMs - now : 0;
    // The interval runs from the last byte, once one has come. With totalMs 500, intervalMs 20,
    // start 1000, lastByte 1100 and now 1105, the total has 395 ms left and the interval 15, so 15
    // is returned.
    if (got > 0 && plan.intervalMs != SerialTimeoutPlan::None) {
        uint64_t interval = lastByte + plan.intervalMs > now ? lastByte + plan.intervalMs - now : 0;
        left = std::min(left, interval);
    }
    return left;
}

// EIO is what a tty gives after a hang-up, so it maps to the same error as a hang-up seen by
// poll().
DWORD IoError(bool reading, int err) {
    if (err == EIO)
        return ERROR_BROKEN_PIPE;
    return reading ? ERROR_READ_FAULT : ERROR_WRITE_FAULT;
}

// Takes the XOR of two modem states, so a line going on and a line going off both raise its event.
DWORD ModemEvents(DWORD changed) {
    DWORD events = 0;
    if (changed & MS_CTS_ON)
        events |= EV_CTS;
    if (changed & MS_DSR_ON)
        events |= EV_DSR;
    if (changed & MS_RLSD_ON)
        events |= EV_RLSD;
    if (changed & MS_RING_ON)
        events |= EV_RING;
    return events;
}

// Compares for inequality rather than for growth, so a counter that wraps round still counts as
// changed. Several errors of one kind between two looks give one flag.
DWORD LineErrors(const SerialLine::Counters& now, const SerialLine::Counters& before) {
    DWORD errors = 0;
    if (now.bufferOverrun != before.bufferOverrun)
        errors |= CE_RXOVER;
    if (now.overrun != before.overrun)
        errors |= CE_OVERRUN;
    if (now.parity != before.parity)
        errors |= CE_RXPARITY;
    if (now.frame != before.frame)
        errors |= CE_FRAME;
    if (now.brk != before.brk)
        errors |= CE_BREAK;
    return errors;
}

} // namespace

SerialPort::SerialPort(int index, std::unique_ptr<SerialLine> line)
    : m_index(index), m_line(std::move(line)) {
    m_line->Describe(&m_dcb);
    m_dcb.XonLim = 2048;
    m_dcb.XoffLim = 512;
    // Baselines: what the lines and counters showed before the open is not reported as an event or
    // error. Events and ClearError keep separate counter baselines, so neither uses up what the
    // other has still to report.
    m_modemSeen = m_line->ModemStatus();
    m_line->ReadCounters(&m_eventCounters);
    m_errorCounters = m_eventCounters;
}

SerialPort::~SerialPort() {
    if (!m_gps)
        return;
    {
        // The feed was built on this port, so it has to go while the port still works. Left to
        // member destruction, m_wake and m_lock would go first, being declared after m_gps.
        // Marking the port closed and waking its waiters ends any call still blocked before the
        // feed is destroyed.
        std::lock_guard<std::mutex> g(m_lock);
        m_closed = true;
    }
    m_wake.WakeAll();
    m_gps.reset();
}

std::shared_ptr<SerialPort> SerialPort::OpenPath(int index, const std::string& path, DWORD* error) {
    auto line = SerialLine::Open(path, error);
    if (!line)
        return nullptr;
    return std::shared_ptr<SerialPort>(new SerialPort(index, std::move(line)));
}

std::shared_ptr<KernelObject> SerialPort::OpenPort(int index, DWORD access) {
    DWORD error = ERROR_SUCCESS;
    std::string path = SerialDevicePath::Resolve(index, &error);
    if (path.empty()) {
        SetLastError(error);
        return nullptr;
    }
    // Held until the index is inserted, otherwise two threads could both find the port free and
    // both open it. A failed open returns before the insert and leaves the port available.
    std::lock_guard<std::mutex> g(g_openLock);
    if (g_openPorts.count(index)) {
        SetLastError(ERROR_ACCESS_DENIED);
        return nullptr;
    }
    auto port = OpenPath(index, path, &error);
    if (!port) {
        SetLastError(error);
        return nullptr;
    }
    g_openPorts.insert(index);
    // No read or write access: the port is asked with device controls only, as a GPS receiver's is.
    if (access == 0)
        port->m_gps = std::make_unique<SerialGpsFeed>(*port);
    return port;
}

BOOL SerialPort::IoControl(DWORD code, void* in, DWORD inSize, void* out, DWORD outSize, DWORD* returned) {
    if (m_gps && SerialGpsFeed::IsGpsControl(code))
        return m_gps->Answer(code, out, outSize, returned);
    return KernelObject::IoControl(code, in, inSize, out, outSize, returned);
}

// Closes in steps that do not nest the two locks. m_closed is set before the wake-up, so a woken
// Read, Write or WaitEvent finds it and ends with ERROR_INVALID_HANDLE instead of going back to
// sleep.
void SerialPort::OnClose() {
    {
        std::lock_guard<std::mutex> g(m_lock);
        m_closed = true;
    }
    {
        std::lock_guard<std::mutex> g(g_openLock);
        g_openPorts.erase(m_index);
    }
    m_wake.WakeAll();
    if (m_gps)
        m_gps->Stop();
}

// Sleeps until the tty is ready for events, another thread wakes the waiter, or the time is up.
// poll() skips a negative fd and reports a hang-up even when events is 0. A failed or interrupted
// poll() counts as Timeout, and the callers' loops then look at the state again.
SerialPort::PollResult SerialPort::PollLine(short events, SerialWakeList::Waiter& waiter,
                                            uint64_t timeoutMs) {
    if (waiter.Fd() < 0)
        timeoutMs = std::min(timeoutMs, kTickMs); // no wake-up fd: look again soon
    // None becomes -1, poll's endless wait. A longer time than an int holds is cut to INT_MAX; the
    // caller then works out what is left and polls again.
    int ms =
        timeoutMs == SerialTimeoutPlan::None ? -1 : static_cast<int>(std::min<uint64_t>(timeoutMs, INT_MAX));
    pollfd fds[2] = {{m_line->Fd(), events, 0}, {waiter.Fd(), POLLIN, 0}};
    int n = poll(fds, 2, ms);
    if (n <= 0)
        return PollResult::Timeout;
    // The wake-up is handled before the tty, so that the caller rechecks closing and aborts first.
    // Drain must empty the eventfd, or the next poll() would return at once.
    if (fds[1].revents) {
        waiter.Drain();
        return PollResult::Woken;
    }
    // A hung-up tty also claims POLLIN, then reads as end of file for ever.
    if (fds[0].revents & (POLLHUP | POLLERR | POLLNVAL))
        return PollResult::HangUp;
    return PollResult::Ready;
}

// currentGen is a reference so that it is read here, under m_lock, and not when the caller
// evaluates the argument. Closing takes precedence over an abort, and an error already set also
// ends the caller's loop.
bool SerialPort::ClosedOr(uint64_t abortGen, const uint64_t& currentGen, DWORD* error) {
    std::lock_guard<std::mutex> g(m_lock);
    if (m_closed)
        *error = ERROR_INVALID_HANDLE;
    else if (abortGen != currentGen)
        *error = ERROR_OPERATION_ABORTED;
    return *error != ERROR_SUCCESS;
}

BOOL SerialPort::Read(void* buffer, DWORD size, DWORD* read) {
    *read = 0;
    COMMTIMEOUTS timeouts;
    uint64_t abortGen;
    {
        // Fixed for the whole call: a later SetTimeouts affects the next Read, while a purge shows
        // as m_rxAbortGen differing from this copy.
        std::lock_guard<std::mutex> g(m_lock);
        timeouts = m_timeouts;
        abortGen = m_rxAbortGen;
    }
    if (size == 0)
        return TRUE;
    if (!buffer) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    SerialTimeoutPlan plan = SerialTimeoutPlan::ForRead(timeouts, size);
    auto* bytes = static_cast<uint8_t*>(buffer);
    uint64_t start = NowMs(), lastByte = start;
    DWORD got = 0, error = ERROR_SUCCESS;
    bool hungUp = false;
    std::optional<SerialWakeList::Waiter> waiter;
    while (!ClosedOr(abortGen, m_rxAbortGen, &error)) {
        ssize_t raw = 0;
        int readError = 0;
        // Input is taken before any error is looked at, so bytes that arrived ahead of a failure
        // or hang-up still reach the reader.
        DWORD n = TakeInput(bytes + got, size - got, &raw, &readError);
        if (n > 0) {
            got += n;
            lastByte = NowMs();
            if (got == size || plan.returnOnFirstByte)
                break;
            continue;
        }
        // A hang-up alone does not end the read: the loop looks once more and gives up when the
        // tty then has nothing, so the last bytes before the hang-up are not lost.
        if (raw < 0 || (raw == 0 && hungUp)) {
            error = raw < 0 ? IoError(true, readError) : ERROR_BROKEN_PIPE;
            break;
        }
        if (raw > 0)
            continue; // only the start of an error mark came
        if (plan.returnAtOnce)
            break;
        uint64_t left = Remaining(plan, start, lastByte, got);
        if (left == 0)
            break; // a time-out is success with what has come
        if (!waiter) {
            waiter.emplace(m_wake); // registered before the next look, so no wake-up is lost
            continue;
        }
        hungUp = PollLine(POLLIN, *waiter, left) == PollResult::HangUp;
    }
    *read = got;
    if (error != ERROR_SUCCESS) {
        SetLastError(error);
        return FALSE;
    }
    return TRUE;
}

// Reads until the queue is full or the tty has no more. An error after some bytes is hidden behind
// their count, and a caller that needs it meets it on a later pull. With the queue already full
// the tty is not touched and 0 is returned.
ssize_t SerialPort::PullLocked(int* error) {
    ssize_t total = 0;
    while (m_rx.size() < kMaxInput) {
        std::string data;
        ssize_t n = m_line->ReadInto(&data, kMaxInput - m_rx.size());
        if (n <= 0) {
            if (n < 0)
                *error = errno;
            if (total == 0)
                total = n;
            break;
        }
        total += n;
        // The scan happens as bytes enter the queue, so a Read on another thread that takes them
        // before the waiter looks cannot hide the event. Bytes that come while EV_RXFLAG is not in
        // the mask are not scanned.
        if ((m_mask & EV_RXFLAG) && data.find(m_dcb.EvtChar) != std::string::npos)
            m_rxFlag = true;
        m_rx.insert(m_rx.end(), data.begin(), data.end());
    }
    // The calling thread's own waiter is woken too, which costs it one extra pass.
    if (total > 0)
        m_wake.WakeAll(); // a reader or waiter polling the tty would not see these bytes now
    return total;
}

DWORD SerialPort::TakeInput(uint8_t* buffer, DWORD size, ssize_t* raw, int* error) {
    std::lock_guard<std::mutex> g(m_lock);
    *raw = PullLocked(error);
    DWORD n = static_cast<DWORD>(std::min<size_t>(size, m_rx.size()));
    std::copy_n(m_rx.begin(), n, buffer);
    m_rx.erase(m_rx.begin(), m_rx.begin() + n);
    // The reported bytes are at the head, so they are the first to leave. With 8 bytes queued and
    // reported, taking 6 leaves m_rxReported at 2, and a third byte in the queue raises EV_RXCHAR
    // again.
    m_rxReported = m_rxReported > n ? m_rxReported - n : 0;
    return n;
}

// Hands the tty as much as it accepts and waits for room for the rest. A time-out is a success
// with a short count, while an abort, closing or failure returns FALSE with *written still telling
// how much went out.
BOOL SerialPort::Write(const void* buffer, DWORD size, DWORD* written) {
    *written = 0;
    COMMTIMEOUTS timeouts;
    uint64_t abortGen;
    {
        std::lock_guard<std::mutex> g(m_lock);
        timeouts = m_timeouts;
        abortGen = m_txAbortGen;
    }
    if (size == 0)
        return TRUE;
    if (!buffer) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    SerialTimeoutPlan plan = SerialTimeoutPlan::ForWrite(timeouts, size);
    const auto* bytes = static_cast<const uint8_t*>(buffer);
    uint64_t start = NowMs();
    DWORD put = 0, error = ERROR_SUCCESS;
    std::optional<SerialWakeList::Waiter> waiter;
    while (put < size && !ClosedOr(abortGen, m_txAbortGen, &error)) {
        ssize_t n = m_line->WriteSome(bytes + put, size - put);
        if (n < 0) {
            error = IoError(false, errno);
            break;
        }
        if (n > 0) {
            put += static_cast<DWORD>(n);
            continue;
        }
        // With got as 0 the interval is left out, so only the total time limits a write.
        uint64_t left = Remaining(plan, start, start, 0);
        if (left == 0)
            break;
        // The waiter is made when the tty first refuses bytes, and the loop then checks and tries
        // again before it polls, so an abort in between is seen.
        if (!waiter) {
            waiter.emplace(m_wake);
            continue;
        }
        if (PollLine(POLLOUT, *waiter, left) == PollResult::HangUp) {
            error = ERROR_BROKEN_PIPE;
            break;
        }
    }
    bool wake = false;
    if (put > 0) {
        // A waiter for EV_TXEMPTY may be in a poll() without a time limit, because nothing was
        // pending when it chose one. The wake-up makes it choose again, now with a tick; without
        // such a waiter it is spared.
        std::lock_guard<std::mutex> g(m_lock);
        m_txPending = true;
        wake = m_txWaiters > 0;
    }
    if (wake)
        m_wake.WakeAll();
    *written = put;
    if (error != ERROR_SUCCESS) {
        SetLastError(error);
        return FALSE;
    }
    return TRUE;
}

// poll() cannot tell when output has drained, so the queue length is looked at every tick. The
// equal generations 0, 0 leave closing the port as the one thing ClosedOr can end this wait for; a
// transmit abort does not.
BOOL SerialPort::Flush() {
    SerialWakeList::Waiter waiter(m_wake);
    DWORD error = ERROR_SUCCESS;
    while (m_line->OutQueue() > 0 && !ClosedOr(0, 0, &error))
        PollLine(0, waiter, kTickMs);
    if (error != ERROR_SUCCESS) {
        SetLastError(error);
        return FALSE;
    }
    return TRUE;
}

BOOL SerialPort::GetState(DCB* dcb) {
    std::lock_guard<std::mutex> g(m_lock);
    *dcb = m_dcb;
    return TRUE;
}

// m_dcb changes after the line has accepted the settings, so GetState keeps returning the last
// ones that were applied. The lock also keeps EvtChar steady while PullLocked scans with it.
BOOL SerialPort::SetState(const DCB& dcb) {
    if (!SerialTermios::IsValid(dcb)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    std::lock_guard<std::mutex> g(m_lock);
    DWORD error = m_line->Apply(dcb);
    if (error != ERROR_SUCCESS) {
        SetLastError(error);
        return FALSE;
    }
    m_dcb = dcb;
    return TRUE;
}

BOOL SerialPort::GetTimeouts(COMMTIMEOUTS* timeouts) {
    std::lock_guard<std::mutex> g(m_lock);
    *timeouts = m_timeouts;
    return TRUE;
}

BOOL SerialPort::SetTimeouts(const COMMTIMEOUTS& timeouts) {
    std::lock_guard<std::mutex> g(m_lock);
    m_timeouts = timeouts;
    return TRUE;
}

BOOL SerialPort::Purge(DWORD flags) {
    if (flags & ~static_cast<DWORD>(PURGE_TXABORT | PURGE_RXABORT | PURGE_TXCLEAR | PURGE_RXCLEAR)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    {
        // Aborting and clearing are independent: an abort raises a generation that running calls
        // compare with their copy, and a clear drops data without ending them.
        std::lock_guard<std::mutex> g(m_lock);
        if (flags & PURGE_RXABORT)
            ++m_rxAbortGen;
        if (flags & PURGE_TXABORT)
            ++m_txAbortGen;
        // Both the port's queue and the tty's are emptied. m_rxReported must go to 0 as well: left
        // at 8, the next 8 bytes would raise no EV_RXCHAR.
        if (flags & PURGE_RXCLEAR) {
            m_rx.clear();
            m_rxFlag = false;
            m_rxReported = 0;
        }
        m_line->Flush(flags & PURGE_RXCLEAR, flags & PURGE_TXCLEAR);
    }
    if (flags & (PURGE_RXABORT | PURGE_TXABORT))
        m_wake.WakeAll();
    return TRUE;
}

// Reports the errors since the previous call and makes the present counters the new baseline.
// WaitEvent has its own, so an error fetched here still raises EV_ERR or EV_BREAK.
BOOL SerialPort::ClearError(DWORD* errors, COMSTAT* stat) {
    std::lock_guard<std::mutex> g(m_lock);
    SerialLine::Counters now;
    DWORD found = 0;
    if (m_line->ReadCounters(&now)) {
        found = LineErrors(now, m_errorCounters);
        m_errorCounters = now;
    }
    if (errors)
        *errors = found;
    if (stat) {
        int ignored = 0; // a read fails again, and says so, in ReadFile
        PullLocked(&ignored);
        *stat = COMSTAT{};
        // What did not fit the port's queue is still in the tty, so the two are added: 4096 queued
        // and 100 left behind give 4196.
        stat->cbInQue = static_cast<DWORD>(m_rx.size()) + m_line->InQueue();
        stat->cbOutQue = m_line->OutQueue();
    }
    return TRUE;
}

// Starts watching afresh: changes of lines and counters before this call are forgotten.
// m_rxReported stays, so bytes that are queued but not yet reported raise EV_RXCHAR under the new
// mask. The generation is raised even when the mask is the same.
BOOL SerialPort::SetMask(DWORD mask) {
    {
        std::lock_guard<std::mutex> g(m_lock);
        m_mask = mask;
        ++m_maskGen;
        m_rxFlag = false;
        m_modemSeen = m_line->ModemStatus();
        m_line->ReadCounters(&m_eventCounters);
    }
    m_wake.WakeAll(); // a pending WaitCommEvent ends
    return TRUE;
}

BOOL SerialPort::GetMask(DWORD* mask) {
    std::lock_guard<std::mutex> g(m_lock);
    *mask = m_mask;
    return TRUE;
}

// Reports and consumes in one step, so an event is returned once. Receive and TXEMPTY state is
// consumed if the mask asks for it, but the modem and counter baselines move on regardless, so
// changes outside the mask are dropped.
DWORD SerialPort::CollectLocked(DWORD mask) {
    DWORD events = 0;
    int ignored = 0; // a read fails again, and says so, in ReadFile
    PullLocked(&ignored);
    DWORD inQueue = static_cast<DWORD>(m_rx.size());
    if ((mask & EV_RXCHAR) && inQueue > m_rxReported) {
        events |= EV_RXCHAR;
        m_rxReported = inQueue;
    }
    if ((mask & EV_RXFLAG) && m_rxFlag) {
        events |= EV_RXFLAG;
        m_rxFlag = false;
    }
    if ((mask & EV_TXEMPTY) && m_txPending && m_line->OutQueue() == 0) {
        events |= EV_TXEMPTY;
        m_txPending = false;
    }
    DWORD modem = m_line->ModemStatus();
    events |= ModemEvents(modem ^ m_modemSeen) & mask;
    m_modemSeen = modem;
    SerialLine::Counters now;
    if (m_line->ReadCounters(&now)) {
        DWORD errors = LineErrors(now, m_eventCounters);
        if (errors & CE_BREAK)
            events |= EV_BREAK & mask;
        if (errors & ~static_cast<DWORD>(CE_BREAK))
            events |= EV_ERR & mask;
        m_eventCounters = now;
    }
    return events;
}

// Chooses how to sleep after CollectLocked found nothing, under the same lock. For EV_RXCHAR with
// an empty tty it gives POLLIN and no time limit; any wanted event that poll() cannot show brings
// in the 10 ms tick.
uint64_t SerialPort::WaitTickLocked(DWORD mask, short* events) {
    *events = 0;
    uint64_t timeout = SerialTimeoutPlan::None;
    if (mask & (EV_RXCHAR | EV_RXFLAG)) {
        if (m_line->InQueue() == 0)
            *events = POLLIN;
        else
            timeout = kTickMs; // left in the tty while our queue is full: POLLIN would not block
    }
    if ((mask & EV_TXEMPTY) && m_txPending)
        timeout = kTickMs;
    bool modemEvents = mask & (EV_CTS | EV_DSR | EV_RLSD | EV_RING);
    bool errorEvents = mask & (EV_ERR | EV_BREAK);
    SerialLine::Counters unused;
    // ReadCounters serves as a probe: a line without counters or modem lines cannot raise those
    // events, so ticking for them would be wasted.
    if ((modemEvents && m_line->HasModemLines()) || (errorEvents && m_line->ReadCounters(&unused)))
        timeout = kTickMs;
    return timeout;
}

// Registers its waiter before it reads the mask, so a SetMask right afterwards still wakes it.
BOOL SerialPort::WaitEvent(DWORD* events) {
    *events = 0;
    SerialWakeList::Waiter waiter(m_wake);
    DWORD mask;
    uint64_t maskGen;
    {
        std::lock_guard<std::mutex> g(m_lock);
        mask = m_mask;
        maskGen = m_maskGen;
        // Counted under the lock that reads the mask, so a Write finishing from now on knows to
        // wake this thread. A mask of 0 returns early without having been counted.
        if (mask & EV_TXEMPTY)
            ++m_txWaiters;
    }
    if (mask == 0) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    DWORD error = ERROR_SUCCESS;
    for (;;) {
        short pollEvents;
        uint64_t timeout;
        {
            std::lock_guard<std::mutex> g(m_lock);
            if (m_closed)
                error = ERROR_INVALID_HANDLE;
            else if (maskGen != m_maskGen)
                error = ERROR_OPERATION_ABORTED;
            else
                *events = CollectLocked(mask);
            if (error != ERROR_SUCCESS || *events)
                break;
            timeout = WaitTickLocked(mask, &pollEvents);
        }
        if (PollLine(pollEvents, waiter, timeout) == PollResult::HangUp) {
            error = ERROR_BROKEN_PIPE;
            break;
        }
    }
    // Leaving the loop by break has released the inner lock, so m_lock can be taken again to undo
    // the count on success and failure alike.
    std::lock_guard<std::mutex> g(m_lock);
    if (mask & EV_TXEMPTY)
        --m_txWaiters;
    if (error != ERROR_SUCCESS) {
        *events = 0;
        SetLastError(error);
        return FALSE;
    }
    return TRUE;
}

BOOL SerialPort::Escape(DWORD function) {
    std::lock_guard<std::mutex> g(m_lock);
    if (!m_line->Escape(function)) {
        SetLastError(errno == EINVAL ? ERROR_INVALID_PARAMETER : ERROR_NOT_READY);
        return FALSE;
    }
    return TRUE;
}

// Leaves m_modemSeen alone, so asking for the state does not use up a pending modem event.
BOOL SerialPort::ModemStatus(DWORD* status) {
    std::lock_guard<std::mutex> g(m_lock);
    *status = m_line->ModemStatus();
    return TRUE;
}

} // namespace velmora
