// The context's automatic behaviours: the auto-connect and disconnect-all workers and the one-shot
// timers of auto-answer, delayed downloads, the paired-list report and the adapter status.
#include <cstring>

#include "bluetooth/BtDebugLog.h"
#include "bluetooth/CBtContext.h"
#include "bluetooth/CBtHostBinding.h"
#include "bluetooth/CBtModule.h"
#include "windebug.h"

namespace {

// Copies the six bytes in the order they are held, lowest first: the log lines print index 5 down
// to 0 to get the usual notation.
BtStackAddr StackAddr(const CBtContext::Address& a) {
    BtStackAddr out;
    std::memcpy(out.address, a.data(), 6);
    return out;
}

// The stack gets a pointer to a local copy that is valid only until the call returns. Without a
// binding the answer is `BT_STATUS_NOT_READY`.
BT_STATUS CallAddr(BtApi api, const CBtContext::Address& a) {
    BtStackAddr addr = StackAddr(a);
    CBtHostBinding* binding = CBtModule::Binding();
    return binding ? binding->Call<BtStackFnAddr>(api, &addr) : BT_STATUS_NOT_READY;
}

BT_STATUS Call(BtApi api) {
    CBtHostBinding* binding = CBtModule::Binding();
    return binding ? binding->Call<BtStackFn>(api) : BT_STATUS_NOT_READY;
}

} // namespace

// Chooses the target (the given address, else the primary phone), ends a run that is still going,
// then starts a worker for the new one. A connected HFP is enough to refuse, even if A2DP or AVRCP
// is down. The caller can be held for over 10 seconds while the old worker winds down.
void CBtContext::startAutoConnect(const Address* address, BOOL unlimited) {
    if (hfpConnected) {
        if (BtDebugLog::IsOn())
            NKDbgPrintfW(u"[BT_CONTEXT] <%s>, already connected! \r\n", u"startAutoConnect");
        return;
    }
    Address target{};
    if (address)
        target = *address;
    else if (!getPrimaryDevice(&target)) {
        m_attempts = 0;
        NKDbgPrintfW(u"[BT_CONTEXT] <%s>, failed, no target address! \r\n", u"startAutoConnect");
        return;
    }
    HANDLE running = nullptr;
    {
        // The lock is released before the wait below, since the old worker needs it to clear its
        // handle; waiting with it held would block that worker until the timeout.
        std::lock_guard<std::mutex> lock(m_threadMutex);
        running = m_autoConnectThread;
    }
    if (running) {
        NKDbgPrintfW(u"[BT_CONTEXT] <%s>, disconnect current connecting... \r\n", u"startAutoConnect");
        stopAutoConnect();
        for (int waited = 0; waited < 10000 && m_autoConnectRunning; waited += 50)
            Sleep(50);
        Sleep(200);
    }
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_target = target;
    }
    m_attempts = 0;
    // -1 stands for no limit; otherwise the run is a single attempt.
    m_maxRetry = unlimited ? -1 : 1;
    m_autoConnectActive = true;
    NKDbgPrintfW(u"[BT_CONTEXT] <%s>, max_retry=%d\r\n", u"startAutoConnect", m_maxRetry.load());
    // Held across `CreateThread` so that a worker that finishes at once cannot close and clear the
    // handle before it has been stored. If the old worker outlived the wait, no second one is
    // created, and the old loop goes on with the new target.
    std::lock_guard<std::mutex> lock(m_threadMutex);
    if (!m_autoConnectThread) {
        m_autoConnectRunning = true;
        m_autoConnectThread = CreateThread(nullptr, 0, AutoConnectThread, this, 0, nullptr);
    }
}

void CBtContext::stopAutoConnect() {
    if (!m_autoConnectActive)
        return;
    NKDbgPrintfW(u"[BT_CONTEXT] <%s>\r\n", u"stopAutoConnect");
    // Cleared before the events are set, so that a worker woken from a wait finds the flag false
    // and skips its remaining connection steps. `stopEvent` ends the pause between attempts, the
    // others the waits inside one. The method does not wait for the worker to finish.
    m_autoConnectActive = false;
    SetEvent(stopEvent);
    SetEvent(hfpEvent);
    SetEvent(a2dpEvent);
    SetEvent(avrcpEvent);
}

DWORD WINAPI CBtContext::AutoConnectThread(LPVOID param) {
    auto* self = static_cast<CBtContext*>(param);
    NKDbgPrintfW(u"[BT_CONTEXT] <%s>++\r\n", u"autoConnectThreadProc");
    self->m_autoConnectRunning = true;
    while (self->m_autoConnectActive) {
        if (self->autoConnectProc())
            break;
        // Only an unlimited run pauses here, 20 seconds between attempts, and a stop request cuts
        // the pause short. A limited run has already left the loop through `autoConnectProc`.
        if (self->m_maxRetry == -1 && WaitForSingleObject(self->stopEvent, 20000) == WAIT_OBJECT_0)
            break;
    }
    self->m_autoConnectActive = false;
    {
        std::lock_guard<std::mutex> lock(self->m_threadMutex);
        CloseHandle(self->m_autoConnectThread);
        self->m_autoConnectThread = nullptr;
    }
    // Cleared only after the handle is null: `startAutoConnect` waits for this flag and then
    // creates a thread only if it finds no handle.
    self->m_autoConnectRunning = false;
    NKDbgPrintfW(u"[BT_CONTEXT] <%s>--\r\n", u"autoConnectThreadProc");
    return 0;
}

// Connects HFP, then A2DP, then AVRCP, skipping what is already up, so a later attempt only asks
// for what is missing. The stack's answer to a request is not examined; the connected flags decide
// after each wait. The active flag is read again before each step so that a stop takes effect
// between them.
bool CBtContext::autoConnectProc() {
    Address t;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        t = m_target;
    }
    NKDbgPrintfW(u"[BT_CONTEXT] <%s>, [%02X:%02X:%02X:%02X:%02X:%02X], hfp=%d, a2dp=%d, avrcp=%d, spp=%d\r\n",
                 u"autoConnectProc", t[5], t[4], t[3], t[2], t[1], t[0], hfpConnected.load(),
                 a2dpConnected.load(), avrcpConnected.load(), sppConnected.load());
    if (m_autoConnectActive && !hfpConnected) {
        NKDbgPrintfW(u"[BT_CONTEXT] <%s>, connecting HFP...\r\n", u"autoConnectProc");
        // Reset before the request, not after it: a signal left from an earlier change would end
        // the wait at once, and a reset after the call could wipe out a quick answer.
        ResetEvent(hfpEvent);
        CallAddr(BtApi::k_connect_hfp, t);
        WaitForSingleObject(hfpEvent, 15000);
        NKDbgPrintfW(u"[BT_CONTEXT] <%s>, HFP=%d\r\n", u"autoConnectProc", hfpConnected.load());
    }
    if (m_autoConnectActive && !a2dpConnected) {
        NKDbgPrintfW(u"[BT_CONTEXT] <%s>, connecting A2DP...\r\n", u"autoConnectProc");
        ResetEvent(a2dpEvent);
        ResetEvent(avrcpEvent);
        CallAddr(BtApi::k_connect_a2dp, t);
        WaitForSingleObject(a2dpEvent, 15000);
        // Gives AVRCP half a second to come up along with A2DP; only if it has not is it requested
        // separately below.
        WaitForSingleObject(avrcpEvent, 500);
        NKDbgPrintfW(u"[BT_CONTEXT] <%s>, A2DP=%d, AVRCP=%d\r\n", u"autoConnectProc", a2dpConnected.load(),
                     avrcpConnected.load());
    }
    if (m_autoConnectActive && !avrcpConnected && a2dpConnected) {
        NKDbgPrintfW(u"[BT_CONTEXT] <%s>, connecting AVRCP...\r\n", u"autoConnectProc");
        ResetEvent(avrcpEvent);
        CallAddr(BtApi::k_connect_avrcp, t);
        WaitForSingleObject(avrcpEvent, 15000);
        NKDbgPrintfW(u"[BT_CONTEXT] <%s>, AVRCP=%d\r\n", u"autoConnectProc", avrcpConnected.load());
    }
    ++m_attempts;
    // With one attempt allowed, the count is 1 here and the run ends. The limit -1 becomes
    // 4294967295 as unsigned, so in practice an unlimited run ends only when all three profiles
    // are connected or it is stopped.
    return (hfpConnected && a2dpConnected && avrcpConnected) ||
           m_attempts.load() >= static_cast<unsigned>(m_maxRetry.load());
}

// While a worker exists a further request is dropped, even one for another address. The state lock
// is taken inside the thread lock here; code that needs both must keep this order or risk a
// deadlock.
void CBtContext::StartDisconnectAll(const Address& address) {
    std::lock_guard<std::mutex> lock(m_threadMutex);
    if (m_disconnectThread)
        return;
    {
        std::lock_guard<std::mutex> stateLock(m_mutex);
        m_disconnectTarget = address;
    }
    m_disconnectRunning = true;
    m_disconnectThread = CreateThread(nullptr, 0, DisconnectAllThread, this, 0, nullptr);
}

DWORD WINAPI CBtContext::DisconnectAllThread(LPVOID param) {
    auto* self = static_cast<CBtContext*>(param);
    NKDbgPrintfW(u"[BT_CONTEXT] <%s>++\r\n", u"disconnectAllThreadProc");
    self->disconnectAllServiceProc(10000);
    self->m_disconnectRunning = false;
    {
        // `StartDisconnectAll` holds this lock until it has stored the handle, so the handle
        // closed here is the right one. Clearing it lets the next request start a worker.
        std::lock_guard<std::mutex> lock(self->m_threadMutex);
        CloseHandle(self->m_disconnectThread);
        self->m_disconnectThread = nullptr;
    }
    NKDbgPrintfW(u"[BT_CONTEXT] <%s>--\r\n", u"disconnectAllThreadProc");
    return 0;
}

// Ends discovery and a download first, then takes down the connected profiles one by one, waiting
// up to `timeoutMs` for each. A profile that does not answer in time only delays the next one;
// nothing is retried.
void CBtContext::disconnectAllServiceProc(DWORD timeoutMs) {
    Address t;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        t = m_disconnectTarget;
    }
    const char16_t* me = u"disconnectAllServiceProc";
    if (discovering) {
        NKDbgPrintfW(u"[BT_CONTEXT] <%s> , cancel device searching....\r\n", me);
        Call(BtApi::k_cancel_discovery);
    }
    if (downloadRunning) {
        NKDbgPrintfW(u"[BT_CONTEXT] <%s> , cancel phonebook downloading....\r\n", me);
        Call(BtApi::k_stop_download_pbap);
        // The phone book connection is addressed to the hands-free device, which need not be the
        // target `t` used for the other profiles.
        CallAddr(BtApi::k_disconnect_pbap, HandsFreeDevice());
    }
    if (hfpConnected) {
        NKDbgPrintfW(u"[BT_CONTEXT] <%s>, disconnect HFP....\r\n", me);
        ResetEvent(hfpEvent);
        CallAddr(BtApi::k_disconnect_hfp, t);
        WaitForSingleObject(hfpEvent, timeoutMs);
        NKDbgPrintfW(u"[BT_CONTEXT] <%s>, HFP=%d\r\n", me, hfpConnected.load());
    }
    if (a2dpConnected) {
        NKDbgPrintfW(u"[BT_CONTEXT] <%s>, disconnect A2DP....\r\n", me);
        ResetEvent(a2dpEvent);
        ResetEvent(avrcpEvent);
        CallAddr(BtApi::k_disconnect_a2dp, t);
        WaitForSingleObject(a2dpEvent, timeoutMs);
        // AVRCP may go down together with A2DP; the short wait lets its flag settle before the
        // separate disconnect below is considered.
        WaitForSingleObject(avrcpEvent, 500);
        NKDbgPrintfW(u"[BT_CONTEXT] <%s>, A2DP=%d, AVRCP=%d\r\n", me, a2dpConnected.load(),
                     avrcpConnected.load());
    }
    if (avrcpConnected) {
        NKDbgPrintfW(u"[BT_CONTEXT] <%s>, disconnect AVRCP....\r\n", me);
        ResetEvent(avrcpEvent);
        CallAddr(BtApi::k_disconnect_avrcp, t);
        WaitForSingleObject(avrcpEvent, timeoutMs);
        NKDbgPrintfW(u"[BT_CONTEXT] <%s>, AVRCP=%d\r\n", me, avrcpConnected.load());
    }
    if (sppConnected) {
        NKDbgPrintfW(u"[BT_CONTEXT] <%s> , disconnect SPP....\r\n", me);
        ResetEvent(sppEvent);
        CallAddr(BtApi::k_disconnect_spp, t);
        WaitForSingleObject(sppEvent, timeoutMs);
        NKDbgPrintfW(u"[BT_CONTEXT] <%s>, SPP=%d\r\n", me, sppConnected.load());
    }
}

// Starts a one-shot timer and keeps its id in `slot`, where nonzero means pending. With `replace`
// false a pending timer is left alone and the result is 0. The timer is created under the lock so
// that even one that fires at once finds its id stored when `OnTimer` gets the lock.
UINT CBtContext::Arm(UINT* slot, UINT delayMs, UINT resolution, bool replace) {
    UINT replaced = 0, armed = 0;
    {
        std::lock_guard<std::mutex> lock(m_timerMutex);
        if (*slot && !replace)
            return 0;
        replaced = *slot;
        armed = *slot =
            timeSetEvent(delayMs, resolution, TimerProc, reinterpret_cast<DWORD_PTR>(this), TIME_ONESHOT);
    }
    // Killed outside the lock: a timer that is firing now waits for the lock in OnTimer, and the kill
    // waits for it. Once it has the lock it finds its slot taken by the new timer and does nothing.
    if (replaced)
        timeKillEvent(replaced);
    return armed;
}

// Answers 10 seconds after the first request; further requests in that time do not extend it.
void CBtContext::StartAutoAnswer() {
    Arm(&m_autoAnswerTimer, 10000, 100, false);
}

void CBtContext::startDownloadPB(BYTE type, int delayMs) {
    {
        std::lock_guard<std::mutex> lock(m_timerMutex);
        if (m_downloadTimer)
            return; // a pending request keeps its type and time
        downloadType = type;
    }
    NKDbgPrintfW(u"[BT_CONTEXT] <%s>, type=%d, delayMs=%d\r\n", u"startDownloadPB", type, delayMs);
    // Waits at least a second: 300 becomes 1000 and 2500 stays. A negative delay is raised too,
    // before the cast could turn it into a huge one.
    Arm(&m_downloadTimer, static_cast<UINT>(delayMs < 1000 ? 1000 : delayMs), 100, false);
}

// Each change restarts the 200 ms, so a burst gives one report: changes at 0, 150 and 300 ms are
// reported at about 500 ms.
void CBtContext::onDeviceListChanged() {
    Arm(&m_pairedListTimer, 200, 20, true);
}

// Not restarted by further changes; the handler reads the state when the timer fires, so quick
// changes are reported by their latest value.
void CBtContext::onAdapterStatusChanged() {
    Arm(&m_adapterStatusTimer, 100, 10, false);
}

void CALLBACK CBtContext::TimerProc(UINT id, UINT, DWORD_PTR self, DWORD_PTR, DWORD_PTR) {
    reinterpret_cast<CBtContext*>(self)->OnTimer(id);
}

// Runs on the timer thread. The id is matched against the slots under the lock, and the slot is
// freed before the work starts, so a new timer of the same kind can be armed meanwhile. An id in
// no slot belongs to a replaced timer and does nothing.
void CBtContext::OnTimer(UINT id) {
    UINT* slots[] = {&m_autoAnswerTimer, &m_downloadTimer, &m_pairedListTimer, &m_adapterStatusTimer};
    int which = -1;
    {
        std::lock_guard<std::mutex> lock(m_timerMutex);
        for (int i = 0; i < 4; ++i) {
            if (*slots[i] == id) {
                *slots[i] = 0;
                which = i;
            }
        }
    }
    switch (which) {
    case 0: // auto-answer: still ringing on call id 1
        if (CallState(1) == 3) {
            if (BtDebugLog::IsOn())
                NKDbgPrintfW(u"[BT_CONTEXT] <%s>, do auto answer\r\n", u"autoAnswerTimerProc");
            Call(BtApi::k_answer_call);
        }
        break;
    case 1:
        // The conditions are checked now, not when the download was requested, as a call may have
        // begun in between. This only connects; `CBtPbapDownload` starts the transfer once the
        // connection is up.
        if (hfpConnected && CallCount() == 0 && !downloadRunning) {
            NKDbgPrintfW(u"[BT_CONTEXT] <%s>, type=%d\r\n", u"autoDownloadPBTimerProc", downloadType.load());
            CallAddr(BtApi::k_connect_pbap, HandsFreeDevice());
        } else {
            NKDbgPrintfW(u"[BT_CONTEXT] <%s> skip, HFP=%d, callnum=%d, downloading=%d\r\n",
                         u"autoDownloadPBTimerProc", hfpConnected.load(), CallCount(),
                         downloadRunning.load());
        }
        break;
    case 2:
        if (BtDebugLog::IsOn())
            NKDbgPrintfW(u"[BT_CONTEXT] <%s>\r\n", u"onDeviceListChangedTimerProc");
        // The length is the number of records here, whereas the settings event below passes a size
        // in bytes.
        CBtModule::Raise(ZEL_BT_EVENT_PAIRED_LIST, 0, &paired, static_cast<int>(paired.Count()));
        break;
    case 3: {
        const bool on = adapterOn;
        NKDbgPrintfW(u"[BT_CONTEXT] <%s>, state=%d\r\n", u"onAdapterStatusChangedTimerProc", on);
        if (on) {
            CBtModule::Raise(ZEL_BT_EVENT_INIT_STATUS, 1, nullptr, 0);
            // A local copy, so the callback may use the pointer only until it returns.
            BtSettingsBlock settings = Settings();
            CBtModule::Raise(ZEL_BT_EVENT_SETTINGS, 0, &settings, sizeof settings);
            RefreshPairedList();
            // No address is given, so the primary phone is the target, with unlimited attempts.
            if (settings.bAutoConnect)
                startAutoConnect(nullptr, TRUE);
        } else {
            CBtModule::Raise(ZEL_BT_EVENT_DEINIT_STATUS, 1, nullptr, 0);
        }
        break;
    }
    default:
        break;
    }
}
