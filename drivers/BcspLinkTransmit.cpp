// The link's transmit thread: link establishment, the window of reliable packets, pure
// acknowledgements and go-back-N on time-out.
#include "BcspLink.h"
#include "BcspLinkMessages.h"
#include "BcspPacket.h"
#include "BcspSlip.h"

namespace {

// flag is null for SYNC and CONF, which are repeated on a timer instead of being owed once.
void LinkPacket(const uint8_t (&payload)[4], bool* flag, bool* chosen, std::vector<uint8_t>* out) {
    out->assign(payload, payload + 4);
    if (flag)
        *flag = false;
    *chosen = true;
}

} // namespace

DWORD WINAPI CBcspLink::TransmitThread(LPVOID self) {
    CeSetThreadPriority(GetCurrentThread(), 100);
    static_cast<CBcspLink*>(self)->TransmitLoop();
    return 0;
}

// Called under m_lock. Picks at most one packet and books it as sent before it is written. A wait
// of 0 brings TransmitLoop straight back, as more may be due; INFINITE leaves it asleep until
// m_txEvent.
bool CBcspLink::ChoosePacket(Outgoing* out, DWORD* wait, bool* stop) {
    bool chosen = false;
    *wait = INFINITE;
    out->reliable = false;
    out->seq = out->ack = 0;
    out->channel = 1;
    switch (m_state) {
    // An owed answer goes first and costs no attempt. Otherwise each pass takes one from
    // m_syncCountdown: starting at 3, two SYNCs go out and the third pass gives up.
    case kShy:
        if (m_syncRespPending) {
            LinkPacket(kBcspSyncResp, &m_syncRespPending, &chosen, &out->payload);
            *wait = 0;
        } else if (--m_syncCountdown <= 0) {
            // Failed first: whoever waits for the link must not take the event for success.
            m_failed = true;
            SetEvent(m_inSyncEvent);
            *stop = true;
        } else {
            LinkPacket(kBcspSync, nullptr, &chosen, &out->payload);
            *wait = kSyncIntervalMs;
        }
        break;
    case kCurious:
        if (m_syncRespPending) {
            LinkPacket(kBcspSyncResp, &m_syncRespPending, &chosen, &out->payload);
            *wait = 0;
        } else if (m_confRespPending) {
            LinkPacket(kBcspConfResp, &m_confRespPending, &chosen, &out->payload);
            *wait = 0;
        } else {
            LinkPacket(kBcspConf, nullptr, &chosen, &out->payload);
            *wait = kSyncIntervalMs;
        }
        break;
    case kGarrulous:
        // The chip may ask again after the link is up, so its CONF is still answered here, ahead
        // of any data.
        if (m_confRespPending) {
            LinkPacket(kBcspConfResp, &m_confRespPending, &chosen, &out->payload);
            SetEvent(m_inSyncEvent);
            *wait = 0;
        } else if (m_tx[m_txNext].occupied && m_windowFree) {
            TxSlot& slot = m_tx[m_txNext];
            out->reliable = true;
            out->seq = m_txNext;
            out->ack = m_rxExpected;
            out->channel = slot.channel;
            // Copied, not moved: the slot keeps its payload until it is acknowledged, in case
            // GoBackN has to send it again.
            out->payload = slot.payload;
            slot.sendTime = GetTickCount();
            slot.sent = true;
            --m_windowFree;
            // The packet just filled carries m_rxExpected, so no separate acknowledgement is
            // needed.
            m_ackPending = false;
            m_txNext = (m_txNext + 1) % kSlots;
            chosen = true;
        } else if (m_ackPending) {
            // Unreliable, empty and with sequence 0: the same form that ReceivePacket takes for a
            // pure acknowledgement.
            out->channel = 0;
            out->ack = m_rxExpected;
            out->payload.clear();
            m_ackPending = false;
            chosen = true;
        }
        break;
    }
    return chosen;
}

// Entered and left with m_lock held, but released during the write so that the receive thread can
// go on. Link state read before the call may therefore be out of date after it.
bool CBcspLink::WriteFrame(const Outgoing& packet) {
    BcspHeader h;
    h.seq = packet.seq;
    h.ack = packet.ack;
    h.crc = true;
    h.reliable = packet.reliable;
    h.channel = packet.channel;
    std::vector<uint8_t> bytes;
    // Header, CRC and the two 0xC0 take 8 bytes, so at most 4088 payload bytes fit, less one for
    // each escaped byte. A longer frame gives size 0, and the caller fails the link.
    uint8_t frame[kBcspFrameBytes];
    size_t size = 0;
    if (BuildBcspPacket(h, packet.payload.data(), packet.payload.size(), &bytes)) {
        if (m_dump)
            m_dump(bytes.data(), bytes.size(), true);
        size = SlipEncodeBcsp(bytes.data(), bytes.size(), frame, sizeof(frame));
    }
    HANDLE port = m_port;
    LeaveCriticalSection(&m_lock);
    bool ok = size > 0;
    for (size_t done = 0; ok && done < size;) {
        DWORD written = 0;
        // A partial write is continued from where it stopped; one of zero bytes counts as failure,
        // or the loop would never end.
        ok = WriteFile(port, frame + done, static_cast<DWORD>(size - done), &written, nullptr) && written > 0;
        done += written;
    }
    EnterCriticalSection(&m_lock);
    return ok;
}

// Slots stay occupied and keep their numbers, so sending restarts at the oldest one. sends counts
// these restarts, not the first transmission, and is reset when the slot is acknowledged.
bool CBcspLink::GoBackN() {
    for (TxSlot& slot : m_tx)
        slot.sent = false;
    m_windowFree = kWindow;
    m_txNext = m_txBase;
    if (++m_tx[m_txBase].sends >= kMaxSends) {
        SignalFailure();
        return false;
    }
    return true;
}

void CBcspLink::TransmitLoop() {
    EnterCriticalSection(&m_lock);
    for (;;) {
        if (m_failed)
            break;
        Outgoing packet;
        DWORD wait = INFINITE;
        bool stop = false;
        bool chosen = ChoosePacket(&packet, &wait, &stop);
        if (stop)
            break;
        if (chosen && !WriteFrame(packet)) {
            FailAndSignal();
            break;
        }
        if (m_state == kGarrulous && m_txBase != m_txNext) {
            DWORD due = m_tx[m_txBase].sendTime + m_rtoMs;
            DWORD now = GetTickCount();
            // The signed difference holds when the tick count wraps: with due 0x100 and now
            // 0xFFFFFF80 it is 0x180, so 384 ms are left.
            wait = static_cast<int32_t>(due - now) > 0 ? due - now : 0;
        }
        HANDLE wake = m_txEvent;
        LeaveCriticalSection(&m_lock);
        DWORD r = WaitForSingleObject(wake, wait);
        EnterCriticalSection(&m_lock);
        if (r == WAIT_TIMEOUT) {
            // With a full window free, the time-out was only the pause between link messages, and
            // the loop goes on to repeat them.
            if (m_windowFree < kWindow && !GoBackN())
                break;
        } else if (r != WAIT_OBJECT_0) {
            FailAndSignal();
            break;
        }
        // Tested only after the wait, so whoever sets m_closing must also set m_txEvent to end an
        // infinite one.
        if (m_closing)
            break;
    }
    LeaveCriticalSection(&m_lock);
}
