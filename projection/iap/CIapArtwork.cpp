/*
 * Gathers one picture from successive packets into a single record. Begin converts the header and
 * either drops the picture or starts it; Append adds later data. Both hold the lock and pass
 * pixels to Take, which must not lock again because the mutex is not recursive.
 */
#include "projection/iap/CIapArtwork.h"

#include <algorithm>

CIapArtwork::Step CIapArtwork::Begin(const BYTE* header, size_t size) {
    std::lock_guard<std::mutex> lock(m_lock);
    if (m_state != State::kWaiting || size < kHeaderSize)
        return Step::kIgnored;
    m_record.assign(kHeaderSize, 0);
    m_record[0] = header[0];
    // Six 16-bit values, then the 32-bit row size, turned to least significant byte first.
    for (size_t i = 0; i < 6; ++i) {
        // The bytes 0x01 0x40, meaning 320, are stored as 0x40 0x01.
        m_record[1 + 2 * i] = header[2 + 2 * i];
        m_record[2 + 2 * i] = header[1 + 2 * i];
    }
    for (size_t i = 0; i < 4; ++i)
        m_record[13 + i] = header[16 - i];
    const uint64_t height = static_cast<uint64_t>(header[3]) << 8 | header[4];
    const uint64_t rowSize = static_cast<uint64_t>(header[13]) << 24 |
                             static_cast<uint64_t>(header[14]) << 16 |
                             static_cast<uint64_t>(header[15]) << 8 | header[16];
    // A 32-bit value times a 16-bit one cannot overflow 64 bits, so the limit is tested on the
    // true size.
    const uint64_t bytes = rowSize * height;
    if (bytes == 0 || bytes > kMaxBytes) {
        m_state = State::kDropped;
        m_record.clear();
        return Step::kDropped;
    }
    m_expected = static_cast<size_t>(bytes);
    // Reserving the full size keeps the buffer in place while packets are added.
    m_record.reserve(kHeaderSize + m_expected);
    m_state = State::kGrowing;
    // A small picture may be complete within its first packet.
    return Take(header + kHeaderSize, size - kHeaderSize) == Step::kComplete ? Step::kComplete
                                                                             : Step::kStarted;
}

CIapArtwork::Step CIapArtwork::Append(const BYTE* data, size_t size) {
    std::lock_guard<std::mutex> lock(m_lock);
    if (m_state != State::kGrowing)
        return Step::kIgnored;
    return Take(data, size);
}

CIapArtwork::Step CIapArtwork::Take(const BYTE* data, size_t size) {
    const size_t room = kHeaderSize + m_expected - m_record.size();
    m_record.insert(m_record.end(), data, data + std::min(size, room));
    if (m_record.size() < kHeaderSize + m_expected)
        return Step::kGrowing;
    m_state = State::kComplete;
    return Step::kComplete;
}
