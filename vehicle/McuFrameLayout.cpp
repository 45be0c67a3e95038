/*
 * Finds a frame's end from its first two or three bytes and sums the bytes its check covers.
 * Length works on a partly received frame; HasCheck and CheckOk read the kind and id bytes without
 * testing how many there are, so they need the whole frame that Length measured. No state is kept
 * between calls.
 */
#include "McuFrameLayout.h"

#include "McuStateItems.h"

size_t McuFrameLayout::ItemFrameLength(BYTE id) {
    switch (id) {
    case MCU_LONG_BLOCK_8F:
        return 12;
    case MCU_LONG_TEXT_90:
    case MCU_LONG_TEXT_91:
    case MCU_LONG_TEXT_92:
    case MCU_LONG_TEXT_93:
        return 68;
    case MCU_SIGNAL_STATUS:
    case MCU_SIGNAL_WORD:
        return 6;
    case MCU_SIGNAL_VALUES:
        return 20;
    case MCU_SIGNAL_BLOCK:
        return 14;
    case MCU_SIGNAL_WORD_BLOCK:
        return 16;
    default:
        // Start, kind, id, one value and the check byte.
        return 5;
    }
}

size_t McuFrameLayout::Length(const BYTE* p, size_t available) {
    if (available < 1)
        return kNeedMore;
    if (p[0] != kStart)
        return kNotAFrame;
    if (available < 2)
        return kNeedMore;
    switch (p[1]) {
    case MCU_FRAME_FULL_STATE:
        // 183 bytes: start, kind, 180 items and the check byte.
        return 3 + MCU_FULL_STATE_ITEMS;
    case MCU_FRAME_UPDATE_ACK:
        return 4;
    case MCU_FRAME_ITEM:
        return available < 3 ? kNeedMore : ItemFrameLength(p[2]);
    case MCU_FRAME_DATA:
    case MCU_FRAME_CANBUS:
    case MCU_FRAME_TEXT:
        return available < 3 ? kNeedMore : 4 + static_cast<size_t>(p[2]);
    default:
        return kNotAFrame;
    }
}

bool McuFrameLayout::HasCheck(const BYTE* p) {
    if (p[1] == MCU_FRAME_FULL_STATE)
        return true;
    if (p[1] != MCU_FRAME_ITEM)
        return false;
    // Among the item frames, only ids 0x8F to 0x93 go unchecked.
    return p[2] < MCU_LONG_BLOCK_8F || p[2] > MCU_LONG_TEXT_93;
}

bool McuFrameLayout::CheckOk(const BYTE* p, size_t length) {
    if (!HasCheck(p))
        return true;
    // The sum covers everything between the kind byte and the check byte.
    return Sum(p + 2, length - 3) == p[length - 1];
}

BYTE McuFrameLayout::Sum(const BYTE* p, size_t n) {
    unsigned sum = 0;
    for (size_t i = 0; i < n; ++i)
        sum += p[i];
    // The cast drops the carry: a sum of 0x1FF gives 0xFF.
    return static_cast<BYTE>(sum);
}
