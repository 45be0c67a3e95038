// The BCSP link to the Bluetooth chip for one bring-up: a transmit and a receive thread on the chip's
// serial port, link establishment on channel 1, reliable packets with go-back-N on the others, pure
// acknowledgements on channel 0. Fields change under the lock; nobody holds it while writing to the
// port or waiting.
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <vector>

#include "windows.h"

class CBcspLink {
public:
    enum State { kShy = 0, kCurious = 1, kGarrulous = 2 };
    static constexpr int kSlots = 8;
    static constexpr int kWindow = 4;
    static constexpr int kMaxSends = 20;
    static constexpr int kSyncCount = 40;
    static constexpr DWORD kSyncIntervalMs = 250;
    static constexpr DWORD kInSyncWaitMs = 3000;

    // Every packet as it goes out (sent) or came in, for the traffic dump.
    using DumpFn = std::function<void(const uint8_t* packet, size_t size, bool sent)>;

    CBcspLink();
    ~CBcspLink();
    CBcspLink(const CBcspLink&) = delete;
    CBcspLink& operator=(const CBcspLink&) = delete;

    void SetDump(DumpFn dump) { m_dump = std::move(dump); }

    // Opens the port and waits for the link to become active: 0, or the port's error, or
    // ERROR_OPEN_FAILED when it did not.
    DWORD OpenConnection(const WCHAR* port, DWORD baud, DWORD packetSize);
    // Queues a reliable packet: 0, ERROR_SERVICE_NOT_ACTIVE, ERROR_NOT_ENOUGH_MEMORY, or
    // ERROR_INVALID_PARAMETER for a payload whose frame would not fit the frame buffer.
    DWORD Send(uint8_t channel, const uint8_t* payload, size_t size);
    // Sends a BCCMD message on channel 2 and waits up to waitMs for the reply: the send's error, the
    // thread's last error when no reply came in time (reply left empty), or 0 with the reply.
    DWORD BccmdTransact(const uint8_t* message, size_t size, std::vector<uint8_t>* reply, DWORD waitMs);
    void Close();

    bool IsOpen() const { return m_port != INVALID_HANDLE_VALUE; }
    DWORD RetransmitTimeoutMs() const { return m_rtoMs; }

private:
    struct TxSlot {
        bool sent = false;
        bool occupied = false;
        uint8_t channel = 0;
        uint8_t sends = 0;
        DWORD sendTime = 0;
        std::vector<uint8_t> payload;
    };
    struct RxSlot {
        bool occupied = false;
        uint8_t channel = 0;
        std::vector<uint8_t> payload;
    };
    struct Outgoing {
        bool reliable = false;
        uint8_t seq = 0, ack = 0, channel = 0;
        std::vector<uint8_t> payload;
    };

    static DWORD WINAPI TransmitThread(LPVOID self);
    static DWORD WINAPI ReceiveThread(LPVOID self);
    void TransmitLoop();
    void ReceiveLoop();
    void ReceivePacket(const uint8_t* bytes, size_t count);

    DWORD ConfigurePort(DWORD baud);
    void Reset(DWORD baud, DWORD packetSize);
    // Picks the next packet (true) and the wait after it; stop when the thread must end.
    bool ChoosePacket(Outgoing* out, DWORD* wait, bool* stop);
    bool WriteFrame(const Outgoing& packet);
    // Resends from the window base; false when the base packet has gone out kMaxSends times.
    bool GoBackN();
    void HandleAcknowledgement(uint8_t ack, bool pure);
    void TakeReliable(uint8_t seq, uint8_t channel, const uint8_t* payload, size_t size);
    void HandleLinkPacket(const uint8_t* payload);
    void SignalFailure();
    void FailAndSignal();
    void ReleaseAll();

    CRITICAL_SECTION m_lock;
    State m_state = kShy;
    TxSlot m_tx[kSlots];
    RxSlot m_rx[kSlots];
    std::vector<uint8_t> m_unreliable;
    uint8_t m_rxWrite = 0, m_rxExpected = 0, m_txNext = 0, m_txBase = 0, m_txWrite = 0;
    uint8_t m_windowFree = kWindow;
    HANDLE m_port = INVALID_HANDLE_VALUE;
    HANDLE m_rxThread = nullptr, m_txThread = nullptr;
    HANDLE m_txEvent = nullptr, m_rxDataEvent = nullptr, m_queueSem = nullptr, m_inSyncEvent = nullptr,
           m_linkDownEvent = nullptr, m_replyEvent = nullptr;
    bool m_syncRespPending = false, m_confRespPending = false, m_ackPending = false;
    // Read by the receive thread between two reads of the port without the lock.
    std::atomic<bool> m_failed{false}, m_closing{false};
    DWORD m_rtoMs = 0;
    int m_syncCountdown = kSyncCount;
    std::vector<uint8_t> m_reply;
    bool m_haveReply = false;
    DumpFn m_dump;
};
