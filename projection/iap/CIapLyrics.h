// The lyrics of one track as they arrive in pieces. The record the listener gets: the byte count (32
// bits, least significant byte first), then the text, then a terminating zero.
#pragma once

#include <mutex>
#include <vector>

#include "projection/iap/CIapRefCounted.h"

class CIapLyrics : public CIapRefCounted {
public:
    CIapLyrics() : m_record(5, 0) {}

    void Append(const BYTE* text, size_t size) {
        std::lock_guard<std::mutex> lock(m_lock);
        m_record.insert(m_record.end() - 1, text, text + size);
        const size_t total = m_record.size() - 5;
        for (size_t i = 0; i < 4; ++i)
            m_record[i] = static_cast<BYTE>(total >> (8 * i));
    }
    // Valid while this object lives and takes no more text.
    const BYTE* Record() const { return m_record.data(); }

private:
    std::mutex m_lock;
    std::vector<BYTE> m_record;
};
