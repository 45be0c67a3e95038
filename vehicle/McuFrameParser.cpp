/*
 * Collects received bytes in one buffer, cuts whole frames out of it, stores their contents and
 * reports an event for each. Receive fills the buffer and calls Parse, which asks McuFrameLayout
 * for length and check, then passes the frame to Store and its event to the sink. Store and its
 * two helpers pick the destination by kind and id: the item table or the longer buffers. The bytes
 * Parse did not use move to the front and are completed by later input.
 */
#include "McuFrameParser.h"

#include <algorithm>
#include <cstring>

#include "McuFrameLayout.h"

namespace {

WORD BigEndianWord(const BYTE* p) {
    return static_cast<WORD>(p[0] << 8 | p[1]);
}

// A dropped frame costs its start and kind bytes only, so a frame that begins inside it is still found.
constexpr size_t kDropAdvance = 2;

} // namespace

void McuFrameParser::Receive(const BYTE* data, size_t length, const Sink& sink) {
    if (!data)
        return;
    // Taken in slices that fit the buffer: what stays after a parse is less than one frame.
    while (length > 0) {
        // Never 0 here: less than one frame, at most 259 bytes, stays in the 8192-byte buffer, so
        // the loop always makes progress.
        const size_t slice = std::min(length, kBufferSize - m_fill);
        std::memcpy(m_buffer.data() + m_fill, data, slice);
        m_fill += slice;
        data += slice;
        length -= slice;
        const size_t used = Parse(sink);
        // The two ranges can overlap, which memmove allows and memcpy does not.
        std::memmove(m_buffer.data(), m_buffer.data() + used, m_fill - used);
        m_fill -= used;
    }
}

size_t McuFrameParser::Parse(const Sink& sink) {
    size_t pos = 0;
    while (pos < m_fill) {
        const BYTE* p = m_buffer.data() + pos;
        const size_t available = m_fill - pos;
        const size_t length = McuFrameLayout::Length(p, available);
        if (length == McuFrameLayout::kNotAFrame) {
            // One byte at a time, so a start byte right after stray bytes is not skipped.
            ++pos;
            continue;
        }
        // The header or the tail is still to come; pos stays at the frame's start so that the next
        // burst completes it.
        if (length == McuFrameLayout::kNeedMore || length > available)
            break;
        if (!McuFrameLayout::CheckOk(p, length)) {
            ++m_badChecks;
            pos += kDropAdvance;
            continue;
        }
        const McuEvent event = Store(p);
        pos += length;
        if (sink)
            sink(event);
    }
    return pos;
}

McuEvent McuFrameParser::Store(const BYTE* frame) {
    switch (frame[1]) {
    case MCU_FRAME_FULL_STATE:
        m_items.SetItems(frame + 2, MCU_FULL_STATE_ITEMS);
        return {WM_MSG_MCU_CMD, 0};
    case MCU_FRAME_ITEM:
        return StoreItem(frame);
    case MCU_FRAME_UPDATE_ACK:
        return {WM_MSG_MCU_UPDATE_ACK, frame[2]};
    default:
        return StorePayload(frame);
    }
}

McuEvent McuFrameParser::StoreItem(const BYTE* frame) {
    const BYTE id = frame[2];
    const BYTE* body = frame + 3;
    auto& b = m_buffers;
    switch (id) {
    case MCU_LONG_BLOCK_8F:
        // Only 8 of the 9 bytes are written, so the closing zero stays.
        std::copy_n(body, 8, b.block8F.begin());
        break;
    case MCU_LONG_TEXT_90:
    case MCU_LONG_TEXT_91:
    case MCU_LONG_TEXT_92:
    case MCU_LONG_TEXT_93: {
        auto& text = b.itemTexts[id - MCU_LONG_TEXT_90];
        std::copy_n(body, text.size(), text.begin());
        // The 64th byte received is given up for the terminator.
        text.back() = 0;
        break;
    }
    case MCU_SIGNAL_STATUS:
        b.valuesB[0] = BigEndianWord(body);
        break;
    case MCU_SIGNAL_VALUES:
        for (size_t i = 0; i < b.valuesB.size(); ++i)
            b.valuesB[i] = BigEndianWord(body + 2 * i);
        break;
    case MCU_SIGNAL_BLOCK:
        std::copy_n(body, b.tenByteBlock.size(), b.tenByteBlock.begin());
        break;
    case MCU_SIGNAL_WORD:
        b.valueA = BigEndianWord(body);
        break;
    case MCU_SIGNAL_WORD_BLOCK:
        b.valueA = BigEndianWord(body);
        std::copy_n(body + 2, b.tenByteBlock.size(), b.tenByteBlock.begin());
        break;
    default:
        // One-byte items go to the table, including ids above 179, which the full state package
        // does not carry.
        m_items.SetItem(id, body[0]);
        break;
    }
    return {WM_MSG_MCU_CMD, MCU_ITEM_WPARAM(id)};
}

McuEvent McuFrameParser::StorePayload(const BYTE* frame) {
    const BYTE n = frame[2];
    const BYTE* payload = frame + 3;
    auto& b = m_buffers;
    switch (frame[1]) {
    case MCU_FRAME_DATA:
        // Cleared first, so a shorter payload leaves no bytes of the one before it.
        b.data.fill(0);
        std::copy_n(payload, n, b.data.begin());
        b.dataLength = n;
        return {WM_MSG_MCU_DATA, n};
    case MCU_FRAME_CANBUS:
        b.canBus.fill(0);
        std::copy_n(payload, n, b.canBus.begin());
        b.canBusLength = n;
        return {WM_MSG_CANBUS_DATA, n};
    default:
        // The text buffer has 256 bytes and n is at most 255, so a zero always follows the text.
        b.text.fill(0);
        std::copy_n(payload, n, b.text.begin());
        b.textLength = n;
        return {WM_MSG_MCU_TEXT, n};
    }
}
