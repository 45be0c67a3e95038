// The simulated Bluetooth chip at the far end of its serial line: BCSP link establishment, the reliable
// channel with sequence numbers, acknowledgements and retransmission of its own replies, BCCMD key
// writes into its RAM store and the warm reset. It answers only while its power pin is high; a power
// cycle empties the store. Bytes in, bytes out: the caller owns the line and the clock. Thread-safe.
#pragma once

#include <cstdint>
#include <deque>
#include <map>
#include <mutex>
#include <string>
#include <vector>

#include "sim/chip/ChipFaults.h"
#include "sim/chip/ChipPacket.h"
#include "sim/chip/ChipSlipReader.h"

namespace velmora::sim {

class SimChip {
public:
    static constexpr uint64_t kResendMs = 100;
    static constexpr int kMaxSends = 20;
    static constexpr size_t kMaxFrames = 4096;

    struct Frame {
        uint64_t ms = 0;       // since the chip was powered on
        std::string direction; // "in", "out", or "lost" (sent but never on the line)
        std::vector<uint8_t> bytes;
        std::string note;
    };
    struct Key {
        uint16_t key = 0;
        std::vector<uint16_t> value;
    };

    // The line's bytes from the driver; what the chip sends back at once.
    std::vector<uint8_t> OnBytes(const uint8_t* data, size_t size, uint64_t nowMs);
    // Replies due by now (retransmissions, late replies).
    std::vector<uint8_t> OnTimer(uint64_t nowMs);
    // When OnTimer next has something to do; 0 for nothing.
    uint64_t NextDeadline() const;

    // Pin 63: low holds the chip off; going high starts it afresh, its RAM store empty.
    void SetPower(bool on, uint64_t nowMs);
    bool ApplyFault(const std::vector<std::string>& words, std::string* error);

    std::vector<std::string> Status() const;
    // The RAM store as key-file lines ("&0001 = 0012 3456"), in the order the keys were first written.
    std::vector<std::string> Keys() const;
    std::vector<Frame> Frames() const;

private:
    struct Outstanding {
        ChipPacket packet;
        uint64_t sentMs = 0;
        int sends = 0;
    };
    struct Held {
        ChipPacket packet; // a late reply, queued at dueMs
        uint64_t dueMs = 0;
    };

    void ResetLink();
    void OnPacket(const ChipPacket& p, std::vector<uint8_t>* out);
    void OnLinkMessage(const ChipPacket& p, std::vector<uint8_t>* out);
    void OnReliable(const ChipPacket& p, std::vector<uint8_t>* out);
    void TakeAcknowledgement(uint8_t ack);
    void OnBccmd(const std::vector<uint8_t>& payload, std::vector<uint8_t>* out);
    void QueueReliable(ChipPacket p, std::vector<uint8_t>* out);
    void SendUnreliable(const std::vector<uint8_t>& payload, std::vector<uint8_t>* out);
    void SendPureAck(std::vector<uint8_t>* out);
    void Emit(ChipPacket p, bool isAck, std::vector<uint8_t>* out);
    void Log(const std::string& direction, const std::vector<uint8_t>& bytes, const std::string& note);
    bool Fires(int* at, int* count);

    mutable std::mutex m_lock;
    bool m_powered = false;
    uint64_t m_powerOnMs = 0;
    uint64_t m_now = 0;
    ChipSlipReader m_reader;
    bool m_linked = false;
    uint8_t m_expected = 0; // the next sequence number taken from the driver
    uint8_t m_nextSeq = 0;  // of the chip's own next reliable packet
    std::deque<Outstanding> m_outstanding;
    std::vector<Held> m_held;
    std::vector<Key> m_store;
    std::vector<unsigned> m_keySeqs;
    std::vector<unsigned> m_resetSeqs;
    int m_warmResets = 0;
    int m_powerCycles = 0;
    ChipFaults m_faults;
    int m_sentCount = 0, m_reliableCount = 0, m_ackCount = 0, m_requestCount = 0;
    std::deque<Frame> m_frames;
};

} // namespace velmora::sim
