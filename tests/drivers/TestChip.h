// A chip for the driver's tests on the far end of the line: it answers link establishment and
// acknowledges and answers every BCCMD request, keeping what it was sent.
#pragma once

#include <atomic>
#include <mutex>
#include <thread>
#include <vector>

#include "ChipLinePeer.h"

// One thread runs the chip's side while the test's thread calls the public methods. The command
// list is shared under m_lock and the stop flag is atomic; the failure settings have no lock, so
// FailKey belongs before Start.
class TestChip {
public:
    struct Command {
        uint16_t seq, variable, key;
        std::vector<uint16_t> value;
    };

    explicit TestChip(ChipLinePeer& line) : m_line(line) {}
    ~TestChip() { Stop(); }

    // The index-th key write (from 0) is answered with this status.
    void FailKey(int index, uint16_t status) {
        m_failIndex = index;
        m_failStatus = status;
    }
    void Start() {
        m_stop = false;
        m_thread = std::thread([this] { Run(); });
    }
    // Can be called more than once, as a test's teardown and the destructor both do. It returns
    // only after the thread has finished its current wait for a packet.
    void Stop() {
        m_stop = true;
        if (m_thread.joinable())
            m_thread.join();
    }
    std::vector<Command> Commands() {
        std::lock_guard<std::mutex> g(m_lock);
        return m_commands;
    }

private:
    // The i-th 16-bit word, low byte first. The caller must make sure that the payload reaches
    // that far.
    static uint16_t Word(const std::vector<uint8_t>& b, size_t i) {
        return static_cast<uint16_t>(b[2 * i] | (b[2 * i + 1] << 8));
    }
    void Run() {
        while (!m_stop) {
            ChipPacket p = m_line.Next(100);
            // A length of 0xFFFF is taken as nothing received, and the loop goes back to look at
            // the stop flag.
            if (p.header.length == 0xFFFF)
                continue;
            if (p.Is(kBcspSync)) {
                // A SYNC starts a new link, so both sequence counters begin again at 0. That lets
                // one chip serve several bring-ups.
                m_seq = 0;
                m_expected = 0;
                m_line.SendLink(kBcspSyncResp);
            } else if (p.Is(kBcspConf)) {
                m_line.SendLink(kBcspConfResp);
            } else if (p.header.reliable && p.header.seq != m_expected) {
                // A resend of what was answered already: acknowledge again, answer once.
                m_line.SendPureAck(m_expected);
            } else if (p.header.reliable && p.header.channel == 2 && p.payload.size() >= 10) {
                // Sequence numbers have three bits, so 7 is followed by 0.
                m_expected = (m_expected + 1) % 8;
                Answer(p);
            }
        }
    }
    void Answer(const ChipPacket& p) {
        Command c{Word(p.payload, 2), Word(p.payload, 3), 0, {}};
        bool keyWrite = c.variable == 0x7003;
        if (keyWrite) {
            c.key = Word(p.payload, 5);
            // A key write has its key in word 5 and its value from word 8 to the end.
            for (size_t i = 8; i < p.payload.size() / 2; ++i)
                c.value.push_back(Word(p.payload, i));
        }
        // Counts the key writes so far, this one included, because it was stored just before. The
        // second gives 2, and 2 - 1 matches FailKey's index 1.
        int index = 0;
        {
            std::lock_guard<std::mutex> g(m_lock);
            m_commands.push_back(c);
            for (const Command& k : m_commands)
                index += k.variable == 0x7003;
        }
        // The answer is the request echoed back, with its first byte set to 1 to mark a response.
        // A failure status goes into the low byte of word 4.
        std::vector<uint8_t> reply = p.payload;
        reply[0] = 1;
        if (keyWrite && index - 1 == m_failIndex)
            reply[8] = static_cast<uint8_t>(m_failStatus);
        // The acknowledgement names the next packet expected: a request numbered 7 is acknowledged
        // with 0.
        m_line.SendReliable(m_seq, static_cast<uint8_t>((p.header.seq + 1) % 8), 2, reply);
        m_seq = (m_seq + 1) % 8;
    }

    ChipLinePeer& m_line;
    std::thread m_thread;
    std::atomic<bool> m_stop{false};
    std::mutex m_lock;
    std::vector<Command> m_commands;
    uint8_t m_seq = 0;
    uint8_t m_expected = 0;
    // Matches no key write, so all of them succeed unless FailKey is called.
    int m_failIndex = -1;
    uint16_t m_failStatus = 0;
};
