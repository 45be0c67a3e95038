// A DAB link for tests, standing where the DAB module's link would: it gives the shell's transmit
// queue its storage, takes each queued entry and unframes it (SLIP, then the sequence number), records
// what it got and the callbacks' blocks, and hands back the sequence numbers to answer. Written from
// the link's frame layout, not from the shell's encoder.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace velmora::sim {

class DabTestLink {
public:
    // The queue as the shell's side lays it out: write index, count, capacity, slot size, storage.
    struct Queue {
        uint16_t writeIndex = 0, count = 0, capacity = 0, slotSize = 0;
        uint8_t* slots = nullptr;
    };
    struct Entry {
        std::vector<uint8_t> framed; // as queued
        std::vector<uint8_t> frame;  // unframed; empty when it did not unframe
        uint16_t seq = 0;            // the plain bytes after the frame
    };

    DabTestLink(uint16_t capacity, uint16_t slotSize);
    Queue* GetQueue() { return &m_queue; }

    // Takes every queued entry in order; returns their sequence numbers, the answers to give.
    std::vector<uint16_t> Take();
    const std::vector<Entry>& Entries() const { return m_entries; }

    // The callbacks to register; they record into the link last made.
    static void OnSave(uint32_t size, const uint8_t* block);
    static void OnStatus(uint8_t type, const uint8_t* block40);
    const std::vector<std::vector<uint8_t>>& Saved() const { return m_saved; }
    const std::vector<std::pair<uint8_t, std::vector<uint8_t>>>& Statuses() const { return m_statuses; }

private:
    static bool Unframe(const uint8_t* p, size_t n, Entry* e);

    std::vector<uint8_t> m_storage;
    Queue m_queue;
    std::vector<Entry> m_entries;
    std::vector<std::vector<uint8_t>> m_saved;
    std::vector<std::pair<uint8_t, std::vector<uint8_t>>> m_statuses;
    static DabTestLink* s_last;
};

} // namespace velmora::sim
