// The chip's end of the serial line in the link's tests: a pty master that reads the link's packets and
// sends the chip's, built with the link's own packet codec.
#pragma once

#include <gtest/gtest.h>

#include <deque>
#include <string>
#include <vector>

#include "drivers/BcspLinkMessages.h"
#include "drivers/BcspPacket.h"
#include "drivers/BcspSlip.h"
#include "drivers/BcspSlipDecoder.h"
#include "sim/mcu/PtyPeer.h"

struct ChipPacket {
    BcspHeader header;
    std::vector<uint8_t> payload;
    bool Is(const uint8_t (&link)[4]) const {
        return !header.reliable && header.channel == 1 && payload == std::vector<uint8_t>(link, link + 4);
    }
    bool IsPureAck() const { return !header.reliable && header.channel == 0 && payload.empty(); }
};

class ChipLinePeer {
public:
    bool Open(const std::string& root, const std::string& port) {
        std::string error;
        return m_pty.Open(root, port, &error);
    }
    void Close() { m_pty.Close(); }

    // The next packet that parses; header.length 0xFFFF when none came within idleMs.
    ChipPacket Next(int idleMs = 10000) {
        while (m_packets.empty()) {
            std::vector<uint8_t> bytes = m_pty.Read(1, idleMs);
            if (bytes.empty())
                return ChipPacket{{0, 0, false, false, 0, 0xFFFF}, {}};
            m_decoder.Feed(bytes.data(), bytes.size());
        }
        ChipPacket p = m_packets.front();
        m_packets.pop_front();
        return p;
    }
    // Skips packets until one that matches; false when none came.
    template <typename Pred> bool NextWhere(Pred pred, ChipPacket* found = nullptr, int idleMs = 10000) {
        for (;;) {
            ChipPacket p = Next(idleMs);
            if (p.header.length == 0xFFFF)
                return false;
            if (pred(p)) {
                if (found)
                    *found = p;
                return true;
            }
        }
    }

    void Send(BcspHeader h, const std::vector<uint8_t>& payload) {
        std::vector<uint8_t> packet;
        ASSERT_TRUE(BuildBcspPacket(h, payload.data(), payload.size(), &packet));
        uint8_t frame[kBcspFrameBytes];
        size_t n = SlipEncodeBcsp(packet.data(), packet.size(), frame, sizeof(frame));
        ASSERT_TRUE(m_pty.Write(std::vector<uint8_t>(frame, frame + n)));
    }
    void SendLink(const uint8_t (&link)[4]) {
        BcspHeader h;
        h.channel = 1;
        Send(h, std::vector<uint8_t>(link, link + 4));
    }
    void SendReliable(uint8_t seq, uint8_t ack, uint8_t channel, const std::vector<uint8_t>& payload) {
        Send(BcspHeader{seq, ack, true, true, channel, 0}, payload);
    }
    void SendPureAck(uint8_t ack) { Send(BcspHeader{0, ack, true, false, 0, 0}, {}); }

    // Answers every SYNC until a CONF comes, as the chip does: the link's receiver starts a moment
    // after its first SYNC and drops what came before. Null when the link went quiet.
    bool AnswerSyncsUntilConf() {
        return NextWhere([this](const ChipPacket& p) {
            if (p.Is(kBcspSync))
                SendLink(kBcspSyncResp);
            return p.Is(kBcspConf);
        });
    }
    bool BringUp() {
        if (!AnswerSyncsUntilConf())
            return false;
        SendLink(kBcspConfResp);
        return true;
    }

private:
    velmora::sim::PtyPeer m_pty;
    std::deque<ChipPacket> m_packets;
    CBcspSlipDecoder m_decoder{[this](const uint8_t* p, size_t n) {
        BcspHeader h;
        const uint8_t* body = nullptr;
        if (ParseBcspPacket(p, n, &h, &body) == ERROR_SUCCESS)
            m_packets.push_back({h, std::vector<uint8_t>(body, body + h.length)});
    }};
};
