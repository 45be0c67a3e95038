/*
 * Turns A2DP events into messages for one registered thread, and wave-in properties into calls on
 * the kit. Order matters: opening the wave-in device clears the thread, property 1 then registers
 * one, and without one Post drops its messages. m_lock guards the thread, the open flag and the
 * signalling state. It is not recursive and RegisteredThread takes it, so Post must not be called
 * with it held.
 */
#include "BtSoundHooks.h"

#include "base/RegistryKey.h"
#include "KitAddressValue.h"
#include "SbcRateChoice.h"

void CBtSoundHooks::Post(UINT message, LPARAM lParam) {
    DWORD thread = RegisteredThread();
    if (thread)
        m_post(thread, message, lParam);
}

bool CBtSoundHooks::WriteAddress(const BYTE remote[6]) {
    HKEY key = nullptr;
    if (RegOpenKeyEx(HKEY_LOCAL_MACHINE, m_driverKey.c_str(), 0, KEY_ALL_ACCESS, &key) != ERROR_SUCCESS)
        return false;
    WriteKitAddressValue(key, u"BtAddress", remote);
    RegCloseKey(key);
    return true;
}

void CBtSoundHooks::OnA2dpEvent(const KitA2dpEvent& e) {
    bool sink = e.streamType == kSink;
    switch (e.id) {
    case KitA2dpEvent::kOpened:
        if (e.streamType != 0) {
            NKDbgPrintfW(u"BTSOUND_A2DP_STREAM_CONFIG0 +++\r\n");
            Post(KIT_A2DP_CONFIG, e.codecFirstByte);
        }
        // The address is written first, so it is in place when the thread gets the message. If the
        // driver's key cannot be opened, no connected message is posted.
        if (sink && WriteAddress(e.remote)) {
            NKDbgPrintfW(u"BTSOUND_A2DP_CONNECTED0 +++\r\n");
            Post(KIT_A2DP_CONNECTED, 0);
        }
        break;
    case KitA2dpEvent::kClosed:
        if (e.status != kCancelled && sink) {
            NKDbgPrintfW(u"connected  %d\n", RegisteredThread());
            Post(KIT_A2DP_CLOSED, 0);
        }
        break;
    case KitA2dpEvent::kStarted:
        if (!sink)
            break;
        // Connected is posted again before started, so a thread registered after the stream opened
        // still gets both in order. Here a failed address write does not hold the messages back.
        WriteAddress(e.remote);
        if (RegisteredThread()) {
            NKDbgPrintfW(u"BTSOUND_A2DP_CONNECTED&STREAM_STARTED +++\r\n");
            Post(KIT_A2DP_CONNECTED, 0);
            Post(KIT_A2DP_STARTED, 0);
        }
        break;
    case KitA2dpEvent::kSuspended:
        if (sink)
            Post(KIT_A2DP_SUSPENDED, 0);
        break;
    case KitA2dpEvent::kReconfigured:
        if (e.error == 0 && sink) {
            NKDbgPrintfW(u"BTSOUND_A2DP_STREAM_CONFIG +++\r\n");
            Post(KIT_A2DP_CONFIG, e.codecFirstByte);
        }
        break;
    case KitA2dpEvent::kSignalUp:
        if (sink) {
            {
                // The inner block releases the lock before Post, which would otherwise lock the
                // same mutex twice.
                std::lock_guard<std::mutex> g(m_lock);
                m_signalParameter = e.parameter;
                m_signalState = 0;
            }
            NKDbgPrintfW(u"BTSOUND_A2DP_SIG_CONNECTED1 +++\r\n");
            Post(KIT_A2DP_SIGNAL_CONNECTED, 0);
        }
        break;
    case KitA2dpEvent::kSignalDown:
        if (sink) {
            Post(KIT_A2DP_SIGNAL_CLOSED, e.reason);
            std::lock_guard<std::mutex> g(m_lock);
            m_signalState = 1;
        }
        break;
    default:
        break;
    }
}

void CBtSoundHooks::OnWaveInOpen(bool open) {
    std::lock_guard<std::mutex> g(m_lock);
    m_waveInOpen = open;
    // Closing keeps the registration; only the next open clears it.
    if (open)
        m_thread = 0;
}

DWORD CBtSoundHooks::SetProperty(DWORD property, DWORD value) {
    NKDbgPrintfW(u"WaveINSetProp ==> %d %x\r\n", property, value);
    std::unique_lock<std::mutex> g(m_lock);
    if (!m_waveInOpen)
        return 1;
    switch (property) {
    case 1:
        // Zero means that no thread is registered, so it is refused as a value.
        if (!value)
            return 1;
        m_thread = value;
        return 0;
    case 2: {
        DWORD status = m_kit.ConnectionStatus();
        NKDbgPrintfW(u"WaveINSetProp BTSOUND_A2DP_CONNECT %d\r\n", status);
        if (status != IKitA2dp::kNotConnected)
            return 1;
        // Released before the kit is called, since an event handled meanwhile may need the lock in
        // OnA2dpEvent. The other kit operations below do the same.
        g.unlock();
        DWORD result = m_kit.CreateConnection();
        NKDbgPrintfW(u"WaveINSetProp->CreateBtConnection %d \r\n", result);
        // Pending counts as done: a kit result of 0 or 2 returns 0, and 5, for example, returns 1.
        return Answered(result);
    }
    case 3: {
        g.unlock();
        DWORD result = m_kit.Disconnect();
        NKDbgPrintfW(u"WaveINSetProp BTSOUND_A2DP_DISCONNECT %d\r\n", result);
        return Answered(result);
    }
    case 4: {
        g.unlock();
        DWORD result = m_kit.StartStream();
        NKDbgPrintfW(u"BTSOUND_A2DP_START\r\n");
        return Answered(result);
    }
    case 5:
        g.unlock();
        return Answered(m_kit.NextStreamOperation());
    default:
        return 11;
    }
}

uint8_t CBtSoundHooks::ChooseSamplingFrequency(uint8_t supported) const {
    CRegistryKey key;
    // If the key cannot be opened, the choice is made with a rate of 0.
    DWORD rate = key.Open(HKEY_LOCAL_MACHINE, u"software\\microsoft\\bluetooth\\hci", KEY_READ)
                     ? key.GetDWORD(u"SamplesPerSec", 0)
                     : 0;
    return ChooseSbcFrequency(supported, rate);
}

bool CBtSoundHooks::SignallingConnected() const {
    std::lock_guard<std::mutex> g(m_lock);
    return m_signalState == 0;
}

DWORD CBtSoundHooks::RegisteredThread() const {
    std::lock_guard<std::mutex> g(m_lock);
    return m_thread;
}
