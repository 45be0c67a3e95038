// One picture as the iPod sends it in artwork packets: packet 0 carries the header, every packet pixel
// data. The record the listener gets is the packed 17-byte header (least significant byte first: pixel
// format, width, height, top-left x, y, bottom-right x, y, row size of 4 bytes), then the pixels. Its
// size is row size x height, worked out in 64 bits; a picture over kMaxBytes, or of no bytes, is
// dropped, and data past its end is ignored.
#pragma once

#include <mutex>
#include <vector>

#include "projection/iap/CIapRefCounted.h"

class CIapArtwork : public CIapRefCounted {
public:
    static constexpr size_t kHeaderSize = 17;
    // 1024 x 1024 pixels of 4 bytes; the cover is drawn at most 512 x 512.
    static constexpr size_t kMaxBytes = 4 * 1024 * 1024;

    enum class Step { kIgnored, kStarted, kDropped, kGrowing, kComplete };

    // The header's 17 bytes in the iPod's order (big-endian), then the first pixels.
    Step Begin(const BYTE* header, size_t size);
    // Pixels of a later packet; ignored before a header, once complete or once dropped.
    Step Append(const BYTE* data, size_t size);
    // The record; valid while this object lives and takes no more data.
    const BYTE* Record() const { return m_record.data(); }
    size_t RecordSize() const { return m_record.size(); }
    bool Complete() const { return m_state == State::kComplete; }

private:
    enum class State { kWaiting, kGrowing, kComplete, kDropped };

    Step Take(const BYTE* data, size_t size);

    std::mutex m_lock; // packets come on the receive thread; a new request replaces the whole object
    State m_state = State::kWaiting;
    size_t m_expected = 0;
    std::vector<BYTE> m_record;
};
