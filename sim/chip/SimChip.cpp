/*
 * Plays the chip's side of the link as a state machine driven by bytes, time and the power pin.
 * OnBytes unframes and parses input, then OnPacket routes it to link set-up, acknowledgement or
 * BCCMD handling; what is sent passes through Emit, which applies the line faults and logs the
 * frame. Replies wait in m_outstanding until acknowledged, and OnTimer resends them when
 * NextDeadline comes. The public methods take m_lock and the private ones run under it, so a
 * private method must not call a public one: the mutex is not recursive.
 */
#include "sim/chip/SimChip.h"

#include <algorithm>
#include <cstdio>

namespace velmora::sim {
namespace {

constexpr uint8_t kAckChannel = 0;
constexpr uint8_t kLinkChannel = 1;
constexpr uint8_t kBccmdChannel = 2;
constexpr uint16_t kSetReq = 2;
constexpr uint16_t kGetResp = 1;
constexpr uint16_t kVarPs = 0x7003;
constexpr uint16_t kVarWarmReset = 0x4002;
constexpr uint16_t kStoreRam = 0x0008;
constexpr uint16_t kNoSuchVariable = 1;
const std::vector<uint8_t> kChatter{0x01, 0x02, 0x03, 0x04};

// Little-endian: 03 70 becomes 0x7003. An odd last byte is dropped.
std::vector<uint16_t> Words(const std::vector<uint8_t>& bytes) {
    std::vector<uint16_t> words;
    for (size_t i = 0; i + 1 < bytes.size(); i += 2)
        words.push_back(static_cast<uint16_t>(bytes[i] | bytes[i + 1] << 8));
    return words;
}

std::vector<uint8_t> Bytes(const std::vector<uint16_t>& words) {
    std::vector<uint8_t> bytes;
    for (uint16_t w : words) {
        bytes.push_back(static_cast<uint8_t>(w));
        bytes.push_back(static_cast<uint8_t>(w >> 8));
    }
    return bytes;
}

std::string Hex4(unsigned v) {
    char text[8];
    std::snprintf(text, sizeof text, "%04X", v & 0xFFFF);
    return text;
}

std::string List(const std::vector<unsigned>& values) {
    std::string text;
    for (unsigned v : values)
        text += " " + std::to_string(v);
    return text.empty() ? " none" : text;
}

} // namespace

bool SimChip::Fires(int* at, int* count) {
    if (!*at)
        return false;
    if (++*count < *at)
        return false;
    *at = 0;
    *count = 0;
    return true;
}

void SimChip::SetPower(bool on, uint64_t nowMs) {
    std::lock_guard<std::mutex> g(m_lock);
    // A repeated level changes nothing, so raising a pin that is already high keeps the store and
    // the link.
    if (on == m_powered)
        return;
    m_powered = on;
    // Switching off only stops the chip; store and log stay readable until the next power-up
    // clears them.
    if (!on)
        return;
    // A fresh start: the RAM store and the link begin empty.
    ++m_powerCycles;
    m_powerOnMs = nowMs;
    m_store.clear();
    m_keySeqs.clear();
    m_resetSeqs.clear();
    m_frames.clear();
    ResetLink();
}

// Drops what belongs to one link: sequence numbers, unacknowledged and late replies, a half-read
// frame. The RAM store stays, so keys survive a warm reset. The reader then skips bytes up to the
// next 0xC0.
void SimChip::ResetLink() {
    m_reader.Reset();
    m_linked = false;
    m_expected = 0;
    m_nextSeq = 0;
    m_outstanding.clear();
    m_held.clear();
}

bool SimChip::ApplyFault(const std::vector<std::string>& words, std::string* error) {
    std::lock_guard<std::mutex> g(m_lock);
    if (!m_faults.Apply(words, error))
        return false;
    // Only an accepted command restarts the counts, and it restarts all four.
    m_sentCount = m_reliableCount = m_ackCount = m_requestCount = 0;
    return true;
}

std::vector<uint8_t> SimChip::OnBytes(const uint8_t* data, size_t size, uint64_t nowMs) {
    std::lock_guard<std::mutex> g(m_lock);
    std::vector<uint8_t> out;
    m_now = nowMs;
    if (!m_powered)
        return out;
    // A frame is handled as soon as it ends, before the bytes after it are read: a link reset it causes
    // then drops the same bytes however the line was cut into reads.
    for (size_t i = 0; i < size; ++i) {
        // Feed returns a vector of its own that lives as long as the loop, so a ResetLink inside
        // OnPacket does not invalidate frame.
        for (const std::vector<uint8_t>& frame : m_reader.Feed(data + i, 1)) {
            ChipPacket p;
            std::string why;
            const bool ok = ChipPacket::Parse(frame, &p, &why);
            Log("in", frame, ok ? p.Describe() : why);
            if (ok && !m_faults.silent)
                OnPacket(p, &out);
        }
    }
    return out;
}

void SimChip::OnPacket(const ChipPacket& p, std::vector<uint8_t>* out) {
    // Link messages come before the link check because they are what brings the link up.
    if (!p.reliable && p.channel == kLinkChannel) {
        OnLinkMessage(p, out);
        return;
    }
    if (!m_linked)
        return;
    if (p.reliable) {
        OnReliable(p, out);
        return;
    }
    if (p.channel == kAckChannel && p.payload.empty())
        TakeAcknowledgement(p.ack);
}

void SimChip::OnLinkMessage(const ChipPacket& p, std::vector<uint8_t>* out) {
    if (p.payload == kChipSync) {
        if (m_faults.chatter) {
            SendUnreliable(kChatter, out);
            return;
        }
        if (m_linked)
            ResetLink(); // the driver restarted its side
        SendUnreliable(kChipSyncResp, out);
    } else if (p.payload == kChipConf && !m_faults.chatter) {
        // A repeated CONF is answered again and leaves the sequence numbers alone.
        SendUnreliable(kChipConfResp, out);
        m_linked = true;
    }
}

void SimChip::OnReliable(const ChipPacket& p, std::vector<uint8_t>* out) {
    if (m_faults.noAck)
        return;
    // Read before the sequence check: a duplicate request can still acknowledge the chip's
    // replies.
    TakeAcknowledgement(p.ack);
    // With 3 expected, a resent 2 gets acknowledgement 3 and is not carried out twice; a 5 that
    // came too early gets the same answer.
    if (p.seq != m_expected || p.payload.empty()) {
        SendPureAck(out); // a resend of what was taken: the expected number again
        return;
    }
    // Advanced before the answer, because Emit copies m_expected into the acknowledgement. 7 wraps
    // to 0.
    m_expected = (m_expected + 1) & 7;
    if (p.channel == kBccmdChannel)
        OnBccmd(p.payload, out);
    else
        SendPureAck(out);
}

void SimChip::TakeAcknowledgement(uint8_t ack) {
    for (size_t i = 0; i < m_outstanding.size(); ++i) {
        // An acknowledgement names the next number wanted and covers all before it: with 6, 7, 0
        // outstanding, 0 removes 6 and 7. One that matches nothing changes nothing.
        if (((m_outstanding[i].packet.seq + 1) & 7) == ack) {
            m_outstanding.erase(m_outstanding.begin(), m_outstanding.begin() + static_cast<long>(i) + 1);
            return;
        }
    }
}

void SimChip::OnBccmd(const std::vector<uint8_t>& payload, std::vector<uint8_t>* out) {
    std::vector<uint16_t> w = Words(payload);
    // Five words are the least that reach w[4], the status word filled in below.
    if (w.size() < 5 || w[0] != kSetReq) {
        SendPureAck(out);
        return;
    }
    ++m_requestCount;
    const int request = m_requestCount;
    if (m_faults.syncAt && request >= m_faults.syncAt) {
        // The chip restarts in the middle of the key writes and announces itself again.
        m_faults.syncAt = 0;
        ResetLink();
        SendUnreliable(kChipSync, out);
        return;
    }
    if (w[3] == kVarWarmReset) {
        m_resetSeqs.push_back(w[2]);
        ++m_warmResets;
        // Acknowledged first: ResetLink zeroes m_expected, and the acknowledgement would then
        // carry 0. No reply follows.
        SendPureAck(out);
        ResetLink();
        return;
    }
    uint16_t status = 0;
    if (w[3] == kVarPs && w.size() >= 8) {
        const uint16_t key = w[5];
        // Takes w[6] words but no more than came: a request of 10 words yields 2, even if w[6]
        // says 5.
        std::vector<uint16_t> value(w.begin() + 8, w.begin() + 8 + std::min<size_t>(w[6], w.size() - 8));
        m_keySeqs.push_back(w[2]);
        // Without this bit the write is noted and answered like any other, but not stored.
        if (w[7] & kStoreRam) {
            auto it =
                std::find_if(m_store.begin(), m_store.end(), [&](const Key& k) { return k.key == key; });
            if (it != m_store.end())
                it->value = value;
            else
                m_store.push_back(Key{key, value});
        }
    } else {
        status = kNoSuchVariable;
    }
    // Applied after the store, so a key can be kept although its reply carries an error status.
    if (m_faults.statusAt && request >= m_faults.statusAt) {
        m_faults.statusAt = 0;
        status = static_cast<uint16_t>(m_faults.statusCode);
    }
    // The request's own words become the reply, which so echoes its sequence number, variable and
    // value.
    w[0] = kGetResp;
    w[4] = status;
    ChipPacket reply;
    reply.reliable = true;
    reply.channel = kBccmdChannel;
    reply.payload = Bytes(w);
    // The request is acknowledged at once; the reply follows it (late, with that fault).
    for (int i = 0; i <= m_faults.dupAcks; ++i)
        SendPureAck(out);
    if (m_faults.lateAt && request >= m_faults.lateAt) {
        m_faults.lateAt = 0;
        // Held without a link sequence number; QueueReliable assigns one when the reply is due, so
        // replies that go out sooner get the earlier numbers.
        m_held.push_back(Held{reply, m_now + static_cast<uint64_t>(m_faults.lateMs)});
        return;
    }
    QueueReliable(reply, out);
}

void SimChip::QueueReliable(ChipPacket p, std::vector<uint8_t>* out) {
    p.seq = m_nextSeq;
    m_nextSeq = (m_nextSeq + 1) & 7;
    m_outstanding.push_back(Outstanding{p, m_now, 1});
    // The queue keeps the right number and only this first copy can go out wrong: 6 is sent as (6
    // + 3) & 7 = 1, and the resend carries 6.
    ChipPacket first = p;
    ++m_reliableCount;
    if (m_faults.seqAt && m_reliableCount >= m_faults.seqAt) {
        m_faults.seqAt = 0;
        first.seq = (first.seq + 3) & 7;
    }
    Emit(first, true, out);
}

void SimChip::SendUnreliable(const std::vector<uint8_t>& payload, std::vector<uint8_t>* out) {
    ChipPacket p;
    p.channel = kLinkChannel;
    p.payload = payload;
    Emit(p, false, out);
}

void SimChip::SendPureAck(std::vector<uint8_t>* out) {
    Emit(ChipPacket{}, true, out);
}

void SimChip::Emit(ChipPacket p, bool isAck, std::vector<uint8_t>* out) {
    // isAck marks a packet that carries m_expected, a reply as well as a pure acknowledgement.
    // Filled in at each sending, so a resend has the current number.
    if (isAck)
        p.ack = m_expected;
    std::vector<uint8_t> bytes = p.Bytes();
    std::string note = p.Describe();
    // Replies count here too. A lost packet is logged but not counted as sent; a lost reply is
    // still in m_outstanding and goes out again later.
    if (isAck && m_faults.ackDropAt && ++m_ackCount >= m_faults.ackDropAt) {
        m_faults.ackDropAt = 0;
        m_ackCount = 0;
        Log("lost", bytes, note);
        return;
    }
    ++m_sentCount;
    std::vector<uint8_t> frame;
    if (m_faults.headerAt && m_sentCount >= m_faults.headerAt) {
        m_faults.headerAt = 0;
        bytes[3] ^= 0x5A;
        note += " bad header";
    } else if (m_faults.crcAt && m_sentCount >= m_faults.crcAt && bytes.size() > 4) {
        m_faults.crcAt = 0;
        bytes.back() ^= 0x01;
        note += " bad crc";
    }
    // Header and CRC damage comes before framing, so the changed bytes are still escaped properly.
    // The parity byte is replaced after it, so the log shows that packet's bytes unharmed, with a
    // note.
    frame = ChipSlipFrame(bytes);
    if (m_faults.parityAt && m_sentCount >= m_faults.parityAt && frame.size() > 4) {
        // What the port hands over for a byte with a parity error: its error character 0xC0.
        m_faults.parityAt = 0;
        frame[frame.size() / 2] = 0xC0;
        note += " parity hit";
    }
    Log("out", bytes, note);
    out->insert(out->end(), frame.begin(), frame.end());
}

std::vector<uint8_t> SimChip::OnTimer(uint64_t nowMs) {
    std::lock_guard<std::mutex> g(m_lock);
    std::vector<uint8_t> out;
    m_now = nowMs;
    if (!m_powered)
        return out;
    std::vector<Held> due;
    for (auto it = m_held.begin(); it != m_held.end();) {
        if (it->dueMs <= nowMs) {
            due.push_back(*it);
            it = m_held.erase(it);
        } else {
            ++it;
        }
    }
    for (const Held& h : due)
        QueueReliable(h.packet, &out);
    // Go back: every unacknowledged reply again, until it has gone out kMaxSends times.
    if (!m_outstanding.empty() && m_outstanding.front().sentMs + kResendMs <= nowMs) {
        // sends includes the first one. With the timer on time, a reply sent at 0 is resent every
        // 100 ms up to 1900 and given up at 2000, along with the whole queue.
        if (m_outstanding.front().sends >= kMaxSends) {
            m_outstanding.clear();
            return out;
        }
        for (Outstanding& o : m_outstanding) {
            o.sentMs = nowMs;
            ++o.sends;
            Emit(o.packet, true, &out);
        }
    }
    return out;
}

uint64_t SimChip::NextDeadline() const {
    std::lock_guard<std::mutex> g(m_lock);
    if (!m_powered)
        return 0;
    uint64_t next = 0;
    // 0 stands for no deadline yet. A reply sent at 1000 and one held until 1250 give 1100.
    auto take = [&](uint64_t t) { next = next == 0 ? t : std::min(next, t); };
    if (!m_outstanding.empty())
        take(m_outstanding.front().sentMs + kResendMs);
    for (const Held& h : m_held)
        take(h.dueMs);
    return next;
}

void SimChip::Log(const std::string& direction, const std::vector<uint8_t>& bytes, const std::string& note) {
    if (m_frames.size() >= kMaxFrames)
        m_frames.pop_front();
    // The caller's time is read before the lock is taken, so it can be older than the power-up;
    // min then gives 0 instead of a wrapped value.
    m_frames.push_back(Frame{m_now - std::min(m_now, m_powerOnMs), direction, bytes, note});
}

// The totals of power-ups and warm resets last across power cycles, while the key count and the
// sequence numbers start again at each power-up. The link flag can stay set while the power is
// off, hence the test of both.
std::vector<std::string> SimChip::Status() const {
    std::lock_guard<std::mutex> g(m_lock);
    return {
        std::string("power ") + (m_powered ? "on" : "off") + ", power-ups " + std::to_string(m_powerCycles),
        std::string("link ") + (m_powered && m_linked ? "active" : "inactive"),
        "ram keys " + std::to_string(m_store.size()),
        "key write sequence numbers" + List(m_keySeqs),
        "warm resets " + std::to_string(m_warmResets) + ", sequence numbers" + List(m_resetSeqs),
        "faults " + m_faults.Describe(),
    };
}

std::vector<std::string> SimChip::Keys() const {
    std::lock_guard<std::mutex> g(m_lock);
    std::vector<std::string> lines;
    for (const Key& k : m_store) {
        std::string line = "&" + Hex4(k.key) + " =";
        for (uint16_t v : k.value)
            line += " " + Hex4(v);
        lines.push_back(line);
    }
    return lines;
}

std::vector<SimChip::Frame> SimChip::Frames() const {
    std::lock_guard<std::mutex> g(m_lock);
    return {m_frames.begin(), m_frames.end()};
}

} // namespace velmora::sim
