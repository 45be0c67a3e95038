// The adapter's state: what the host stack reported, the user's settings and primary phone, the lists
// handed to the client, and the automatic behaviours (reconnecting with retries, disconnecting all
// profiles, auto-answer, delayed downloads, the settled paired-list report, adapter on/off events).
// Flags are atomic and the rest is under locks, since the GUI thread, the stack's threads, the timer
// thread and the two workers all reach it.
#pragma once

#include <array>
#include <atomic>
#include <memory>
#include <mutex>

#include "bluetooth/BtAdapterTypes.h"
#include "bluetooth/BtRecordList.h"
#include "bluetooth/PhonebookContact.h"

class AudioPlayer;
class PcmPlayer;

class CBtContext {
public:
    using Address = std::array<BYTE, 6>;
    static constexpr int kMaxListRecords = 1000; // "I%d"/"P%d" fit four characters below this
    static constexpr int kCallSlots = 16;

    explicit CBtContext(const BtSetupRecord* setup);
    ~CBtContext();

    // The player operations: 0 without effect while the player does not exist.
    BOOL A2dpSetup(UINT waveId, int sampleRate, int bits, int channels);
    BOOL A2dpStart();
    BOOL A2dpStop();
    BOOL A2dpWrite(const BYTE* data, int length);
    BOOL A2dpOutput(BOOL enable);
    BOOL HfpSetup(int sampleRate, int bits, int channels);
    BOOL HfpStart();
    BOOL HfpStop();
    BOOL HfpMicMute(BOOL mute);
    bool HasHfpPlayer() const { return m_pcmPlayer != nullptr; }

    // Auto-connect and disconnect-all.
    void startAutoConnect(const Address* address, BOOL unlimited);
    void stopAutoConnect();
    void StartDisconnectAll(const Address& address);
    // Timers.
    void StartAutoAnswer();
    void startDownloadPB(BYTE type, int delayMs);
    void onDeviceListChanged();
    void onAdapterStatusChanged();
    // The primary phone in "btPrimaryDeviceAddr".
    BOOL setPrimaryDevice(const Address* address);
    BOOL getPrimaryDevice(Address* out) const;
    BOOL deletePairedDeviceById(const WCHAR* id);
    BOOL addInquiredDevice(const BtDeviceRecord& record);
    BOOL addPairedDevice(const BtDeviceRecord& record);
    // The next "I%d" or "P%d"; false (with a log line) once the list holds kMaxListRecords.
    bool NextId(BtRecordList<BtDeviceRecord>& list, WCHAR prefix, WCHAR* id) const;
    bool FindById(const BtRecordList<BtDeviceRecord>& list, const WCHAR* id, BtDeviceRecord* out) const;
    bool FindByAddress(const BtRecordList<BtDeviceRecord>& list, const Address& address,
                       BtDeviceRecord* out) const;
    void RefreshPairedList();
    void EmptyContacts() { contacts.Clear(); }
    void AddCallLogEntry(const BtCallLogEntry& entry);

    // Calls: the stack's state per call id 1..16; ids outside that never touch the slots.
    bool SetCallState(DWORD callId, BYTE state);
    BYTE CallState(DWORD callId) const;
    DWORD ClearCalls(); // the count before
    DWORD CallCount() const;

    BtSettingsBlock Settings() const;
    void SetSetting(int index, DWORD value);
    Address HandsFreeDevice() const;
    void SetHandsFreeDevice(const Address& address);
    Address SppDevice() const;
    void SetSppDevice(const Address& address);
    void SetText(WCHAR* field, size_t capacity, const WCHAR* text);

    static Address ToAddress(const BYTE* bytes);
    static void AddressText(const Address& address, WCHAR* out);

    std::atomic<bool> adapterOn{false}, hfpConnected{false}, a2dpConnected{false}, avrcpConnected{false},
        mapConnected{false}, pbapConnected{false}, sppConnected{false}, discovering{false},
        downloadRunning{false};
    std::atomic<BYTE> downloadType{0};
    WCHAR localName[129] = {}, localAddress[19] = {}, moduleVersion[65] = {};
    HANDLE hfpEvent, a2dpEvent, avrcpEvent, sppEvent, stopEvent;
    BtRecordList<BtDeviceRecord> inquired, paired;
    BtRecordList<PhonebookContact> contacts;
    BtRecordList<BtCallLogEntry> callLog;

private:
    static DWORD WINAPI AutoConnectThread(LPVOID self);
    static DWORD WINAPI DisconnectAllThread(LPVOID self);
    static void CALLBACK TimerProc(UINT id, UINT, DWORD_PTR self, DWORD_PTR, DWORD_PTR);
    bool autoConnectProc(); // one attempt; true when the run is done
    void disconnectAllServiceProc(DWORD timeoutMs);
    void OnTimer(UINT id);
    UINT Arm(UINT* slot, UINT delayMs, UINT resolution, bool replace);
    void ReadSettings();
    void CreatePlayers();

    mutable std::mutex m_mutex;
    BtSettingsBlock m_settings{0, 0, 1, {0, 0, 0, 1, 0}, 0};
    BYTE m_callSlots[kCallSlots] = {};
    Address m_hfpDevice{}, m_sppDevice{}, m_target{}, m_disconnectTarget{};
    std::atomic<bool> m_autoConnectActive{false}, m_autoConnectRunning{false}, m_disconnectRunning{false};
    std::atomic<int> m_maxRetry{10};
    std::atomic<unsigned> m_attempts{0};
    std::mutex m_timerMutex;
    UINT m_autoAnswerTimer = 0, m_downloadTimer = 0, m_pairedListTimer = 0, m_adapterStatusTimer = 0;
    std::mutex m_threadMutex;
    HANDLE m_autoConnectThread = nullptr, m_disconnectThread = nullptr;
    BtSetupRecord m_setup{3, 3, 1, 1, 1};
    std::unique_ptr<AudioPlayer> m_a2dpPlayer;
    std::unique_ptr<PcmPlayer> m_pcmPlayer;
};
