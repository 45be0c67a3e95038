// The link's receive thread: frames read from the port, link-establishment messages, acknowledgements
// and the reliable packets that carry the chip's replies.
#include <cstring>

#include "BcspLink.h"
#include "BcspLinkMessages.h"
#include "BcspPacket.h"
#include "BcspSlipDecoder.h"

namespace {

// Reads four bytes whatever the payload's length, so ReceivePacket checks for a length of 4 before
// the link messages are compared.
bool Is(const uint8_t* payload, const uint8_t (&message)[4]) {
    return std::memcmp(payload, message, 4) == 0;
}

} // namespace

DWORD WINAPI CBcspLink::ReceiveThread(LPVOID self) {
    CeSetThreadPriority(GetCurrentThread(), 100);
    static_cast<CBcspLink*>(self)->ReceiveLoop();
    return 0;
}

void CBcspLink::ReceiveLoop() {
    HANDLE port = m_port;
    PurgeComm(port, PURGE_RXCLEAR);
    if (!SetCommMask(port, EV_RXCHAR)) {
        m_failed = true;
        return;
    }
    CBcspSlipDecoder decoder([this](const uint8_t* packet, size_t size) {
        if (m_dump)
            m_dump(packet, size, false);
        ReceivePacket(packet, size);
    });
    uint8_t buffer[kBcspFrameBytes];
    while (!m_closing && !m_failed) {
        DWORD events = 0, got = 0;
        // The mask is set again after each wait and before the read. A failed call, or a wake-up
        // without EV_RXCHAR, ends the link.
        if (!WaitCommEvent(port, &events, nullptr) || !SetCommMask(port, EV_RXCHAR) ||
            !(events & EV_RXCHAR) || !ReadFile(port, buffer, sizeof(buffer), &got, nullptr)) {
            EnterCriticalSection(&m_lock);
            FailAndSignal();
            LeaveCriticalSection(&m_lock);
            return;
        }
        decoder.Feed(buffer, got);
    }
}

// Runs under m_lock. Nothing is sent from here: the flags record which answer is owed, and
// m_txEvent wakes the transmit thread, whose ChoosePacket sends it.
void CBcspLink::HandleLinkPacket(const uint8_t* payload) {
    if (Is(payload, kBcspSync)) {
        // The chip restarted under an active link.
        if (m_state == kGarrulous)
            SignalFailure();
        m_syncRespPending = true;
    } else if (Is(payload, kBcspSyncResp)) {
        m_state = kCurious;
    } else if (Is(payload, kBcspConf)) {
        m_confRespPending = true;
    } else if (Is(payload, kBcspConfResp)) {
        m_state = kGarrulous;
        SetEvent(m_inSyncEvent);
    }
    SetEvent(m_txEvent);
}

// ack is the number the chip expects next, so it confirms the slots before it. With m_txBase 2,
// slots 2 to 4 sent and ack 4, slots 2 and 3 are freed and slot 4 stays outstanding.
void CBcspLink::HandleAcknowledgement(uint8_t ack, bool pure) {
    if (pure && ack == m_txBase) {
        // Nothing new confirmed: resend what is outstanding. A duplicate with nothing outstanding is
        // harmless and counts for nothing.
        if (m_windowFree < kWindow) {
            GoBackN();
            SetEvent(m_txEvent);
        }
        return;
    }
    bool freed = false;
    // Stopping at the first unsent slot keeps a stray number from freeing packets that are queued
    // but not in flight.
    while (m_tx[m_txBase].sent && m_txBase != ack) {
        m_tx[m_txBase] = TxSlot{};
        m_txBase = (m_txBase + 1) % kSlots;
        ++m_windowFree;
        ReleaseSemaphore(m_queueSem, 1, nullptr);
        freed = true;
    }
    if (freed)
        SetEvent(m_txEvent);
}

void CBcspLink::TakeReliable(uint8_t seq, uint8_t channel, const uint8_t* payload, size_t size) {
    // An acknowledgement is owed even for a duplicate or a packet out of order: it carries
    // m_rxExpected, which tells the chip where to go on. If 3 is expected and 5 arrives, 5 is
    // dropped and the answer still says 3.
    m_ackPending = true;
    SetEvent(m_txEvent);
    if (size == 0 || seq != m_rxExpected)
        return;
    if (channel == 2) {
        m_reply.assign(payload, payload + size);
        m_haveReply = true;
        m_rxExpected = (m_rxExpected + 1) % kSlots;
        SetEvent(m_replyEvent);
        return;
    }
    RxSlot& slot = m_rx[m_rxWrite];
    // With the ring full, m_rxExpected stays as it is, so the packet is not confirmed and the chip
    // has to send it again.
    if (slot.occupied)
        return;
    slot.occupied = true;
    slot.channel = channel;
    slot.payload.assign(payload, payload + size);
    m_rxWrite = (m_rxWrite + 1) % kSlots;
    SetEvent(m_rxDataEvent);
    m_rxExpected = (m_rxExpected + 1) % kSlots;
}

// The payload points into the decoder's buffer, so the handlers copy what they keep. A packet that
// fails to parse is dropped unanswered.
void CBcspLink::ReceivePacket(const uint8_t* bytes, size_t count) {
    BcspHeader h;
    const uint8_t* payload = nullptr;
    if (ParseBcspPacket(bytes, count, &h, &payload) != ERROR_SUCCESS)
        return;
    EnterCriticalSection(&m_lock);
    if (!h.reliable && h.channel == 1) {
        if (h.length == 4)
            HandleLinkPacket(payload);
    } else if (m_state == kGarrulous) {
        bool pure = !h.reliable && h.length == 0 && h.seq == 0;
        // A reliable packet that repeats m_txBase confirms nothing and must not cause a resend;
        // only a pure acknowledgement does that.
        if (pure || (h.reliable && h.ack != m_txBase))
            HandleAcknowledgement(h.ack, pure);
        if (h.reliable) {
            TakeReliable(h.seq, h.channel, payload, h.length);
        } else if (h.channel == 7) {
            m_unreliable.assign(payload, payload + h.length);
            SetEvent(m_rxDataEvent);
        }
    }
    LeaveCriticalSection(&m_lock);
}
