/*
 * Plays the receiving end of a transmit queue for tests. The constructor lends its storage to the
 * queue and makes this link the one the static callbacks record into. Take drains the slots oldest
 * first through Unframe and keeps every entry, including those that did not unframe.
 */
#include "sim/dab/DabTestLink.h"

namespace velmora::sim {

DabTestLink* DabTestLink::s_last = nullptr;

DabTestLink::DabTestLink(uint16_t capacity, uint16_t slotSize) : m_storage(size_t(capacity) * slotSize) {
    m_queue.capacity = capacity;
    m_queue.slotSize = slotSize;
    m_queue.slots = m_storage.data();
    s_last = this;
}

// 0xC0, the frame with DB DC for C0 and DB DD for DB, 0xC0, then two plain bytes.
bool DabTestLink::Unframe(const uint8_t* p, size_t n, Entry* e) {
    if (n < 2 || p[0] != 0xC0)
        return false;
    for (size_t i = 1; i < n; ++i) {
        if (p[i] == 0xC0) {
            if (i + 2 >= n)
                return false;
            // High byte first: 0x12 0x34 gives 0x1234.
            e->seq = static_cast<uint16_t>(p[i + 1] << 8 | p[i + 2]);
            e->framed.assign(p, p + i + 3);
            return true;
        }
        if (p[i] == 0xDB) {
            if (i + 1 >= n)
                return false;
            ++i;
            if (p[i] != 0xDC && p[i] != 0xDD)
                return false;
            e->frame.push_back(p[i] == 0xDC ? 0xC0 : 0xDB);
        } else {
            e->frame.push_back(p[i]);
        }
    }
    return false;
}

std::vector<uint16_t> DabTestLink::Take() {
    std::vector<uint16_t> answers;
    while (m_queue.count) {
        // writeIndex is the next slot to fill, so the oldest entry lies count slots behind it;
        // adding capacity first keeps the difference from going negative. With capacity 8,
        // writeIndex 2 and count 3 the slots taken are 7, 0 and 1.
        const uint16_t at =
            static_cast<uint16_t>((m_queue.writeIndex + m_queue.capacity - m_queue.count) % m_queue.capacity);
        const uint8_t* slot = m_queue.slots + size_t(at) * m_queue.slotSize;
        Entry e;
        if (!Unframe(slot, m_queue.slotSize, &e)) {
            // Unframe may have stored part of the frame before failing, and an empty frame is what
            // marks the failure.
            e.frame.clear();
            e.framed.assign(slot, slot + m_queue.slotSize);
        } else {
            answers.push_back(e.seq);
        }
        m_entries.push_back(std::move(e));
        --m_queue.count;
    }
    return answers;
}

void DabTestLink::OnSave(uint32_t size, const uint8_t* block) {
    if (s_last)
        s_last->m_saved.emplace_back(block, block + size);
}

void DabTestLink::OnStatus(uint8_t type, const uint8_t* block40) {
    if (s_last)
        s_last->m_statuses.push_back({type, std::vector<uint8_t>(block40, block40 + 40)});
}

} // namespace velmora::sim
