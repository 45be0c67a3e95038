// A "COMn:" handle: a tty in raw mode with the Windows serial semantics on top (time-outs,
// event masks, purges). Reads, writes and event waits may run on different threads at once.
// Received bytes pass through an input queue of the port's own, where EvtChar is looked for.
#pragma once

#include <cstdint>
#include <deque>
#include <memory>
#include <mutex>
#include <poll.h>

#include "KernelObject.h"
#include "SerialGpsFeed.h"
#include "SerialLine.h"
#include "SerialTimeoutPlan.h"
#include "SerialWakeList.h"
#include "wincomm.h"

namespace velmora {

class SerialPort : public KernelObject {
public:
    // The device manager's opener for the "COM" family; null with the last error set.
    static std::shared_ptr<KernelObject> OpenPort(int index, DWORD access);
    // Opens a given device path, for the opener and for tests.
    static std::shared_ptr<SerialPort> OpenPath(int index, const std::string& path, DWORD* error);
    ~SerialPort() override;

    BOOL Read(void* buffer, DWORD size, DWORD* read) override;
    BOOL Write(const void* buffer, DWORD size, DWORD* written) override;
    BOOL Flush() override;
    // The GPS controls of a port opened for device queries only; others are not supported.
    BOOL IoControl(DWORD code, void* in, DWORD inSize, void* out, DWORD outSize, DWORD* returned) override;
    void OnClose() override;

    BOOL GetState(DCB* dcb);
    BOOL SetState(const DCB& dcb);
    BOOL GetTimeouts(COMMTIMEOUTS* timeouts);
    BOOL SetTimeouts(const COMMTIMEOUTS& timeouts);
    BOOL Purge(DWORD flags);
    BOOL ClearError(DWORD* errors, COMSTAT* stat);
    BOOL SetMask(DWORD mask);
    BOOL GetMask(DWORD* mask);
    BOOL WaitEvent(DWORD* events);
    BOOL Escape(DWORD function);
    BOOL ModemStatus(DWORD* status);

private:
    enum class PollResult { Ready, Timeout, Woken, HangUp };

    SerialPort(int index, std::unique_ptr<SerialLine> line);
    PollResult PollLine(short events, SerialWakeList::Waiter& waiter, uint64_t timeoutMs);
    // Events of the mask that happened since they were last reported. Caller holds m_lock.
    DWORD CollectLocked(DWORD mask);
    uint64_t WaitTickLocked(DWORD mask, short* events);
    // Moves what the tty has into the input queue. What the tty gave: see SerialLine::ReadInto, with
    // *error its errno. Wakes the other waiters when bytes came. Caller holds m_lock.
    ssize_t PullLocked(int* error);
    // Takes up to size bytes of input; *raw and *error as PullLocked gives them.
    DWORD TakeInput(uint8_t* buffer, DWORD size, ssize_t* raw, int* error);
    bool ClosedOr(uint64_t abortGen, const uint64_t& currentGen, DWORD* error);

    const int m_index;
    const std::unique_ptr<SerialLine> m_line;
    std::unique_ptr<SerialGpsFeed> m_gps; // a receiver's lines, for a port opened without access
    SerialWakeList m_wake;

    std::mutex m_lock;
    bool m_closed = false;
    DCB m_dcb{};
    COMMTIMEOUTS m_timeouts{};
    DWORD m_mask = 0;
    uint64_t m_maskGen = 0;
    uint64_t m_rxAbortGen = 0;
    uint64_t m_txAbortGen = 0;
    std::deque<char> m_rx;  // received, not yet read
    bool m_rxFlag = false;  // EvtChar came since the mask was set or the event reported
    DWORD m_rxReported = 0; // bytes at the head of the input queue already reported as EV_RXCHAR
    bool m_txPending = false;
    int m_txWaiters = 0;
    DWORD m_modemSeen = 0;
    SerialLine::Counters m_eventCounters;
    SerialLine::Counters m_errorCounters;
};

} // namespace velmora
