// Our additions to the kit's Bluetooth wave driver: A2DP sink events posted to the registered thread
// with the phone's address in the driver's key, the sampling rate from the registry, and the wave-in
// set-property message that registers the thread and drives the A2DP connection.
#pragma once

#include <mutex>
#include <string>

#include "KitHookMessages.h"
#include "windows.h"

// What the hooks call of the kit's A2DP interface; 0 done, 2 pending, anything else failed.
class IKitA2dp {
public:
    static constexpr DWORD kNotConnected = 17;
    virtual ~IKitA2dp() = default;
    virtual DWORD ConnectionStatus() = 0;
    virtual DWORD CreateConnection() = 0;
    virtual DWORD Disconnect() = 0;
    virtual DWORD StartStream() = 0;
    // The stream operation that follows the start response in the kit's interface.
    virtual DWORD NextStreamOperation() = 0;
};

struct KitA2dpEvent {
    enum Id {
        kOpened = 2,
        kClosed = 8,
        kStarted = 11,
        kSuspended = 12,
        kReconfigured = 14,
        kSignalUp = 23,
        kSignalDown = 24
    };
    int id = 0;
    int streamType = 1; // 1: sink, the unit receives audio
    int status = 0;     // 25: a cancelled close
    BYTE error = 0;
    BYTE reason = 0;
    DWORD parameter = 0;
    BYTE remote[6] = {};
    BYTE codecFirstByte = 0;
};

class CBtSoundHooks {
public:
    static constexpr int kSink = 1;
    static constexpr int kCancelled = 25;

    // driverKey: the wave driver's own key under HKLM, where "BtAddress" goes.
    CBtSoundHooks(IKitA2dp& kit, std::u16string driverKey, KitPostFn post)
        : m_kit(kit), m_driverKey(std::move(driverKey)), m_post(std::move(post)) {}

    // After the kit's own handling of the event.
    void OnA2dpEvent(const KitA2dpEvent& e);
    // The wave-in device opened (which forgets the registered thread) or closed.
    void OnWaveInOpen(bool open);
    // Wave message 62: 0 done, 1 refused or failed, 11 an unknown property.
    DWORD SetProperty(DWORD property, DWORD value);
    // The SBC sampling-frequency bit kept of those both sides support.
    uint8_t ChooseSamplingFrequency(uint8_t supported) const;
    // The kit's disconnect closes the signalling channel alone when no stream is open but it is up.
    bool SignallingConnected() const;
    DWORD RegisteredThread() const;

private:
    void Post(UINT message, LPARAM lParam);
    bool WriteAddress(const BYTE remote[6]);
    DWORD Answered(DWORD kitResult) const { return kitResult == 0 || kitResult == 2 ? 0 : 1; }

    IKitA2dp& m_kit;
    std::u16string m_driverKey;
    KitPostFn m_post;
    mutable std::mutex m_lock; // the kit's wave-in device lock
    bool m_waveInOpen = false;
    DWORD m_thread = 0;
    int m_signalState = 1; // 0 connected, 1 closed
    DWORD m_signalParameter = 0;
};
