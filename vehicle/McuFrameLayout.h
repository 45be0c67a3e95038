// Where the frames from the MCU end and how their check bytes are made. Every frame starts with 0xF8 and
// its kind; multi-byte values are big-endian.
#pragma once

#include <cstddef>

#include "windows.h"

enum McuFrameKind : BYTE {
    MCU_FRAME_ITEM = 0x70,       // one item, or a long item by its id
    MCU_FRAME_FULL_STATE = 0x71, // items 0..179
    MCU_FRAME_DATA = 0x7C,       // n, n bytes, one unchecked byte
    MCU_FRAME_CANBUS = 0x7D,
    MCU_FRAME_TEXT = 0x7E,
    MCU_FRAME_UPDATE_ACK = 0x7F, // answer byte, one unchecked byte
};

class McuFrameLayout {
public:
    static constexpr BYTE kStart = 0xF8;
    static constexpr size_t kMaxLength = 4 + 255;
    static constexpr size_t kNeedMore = 0;
    static constexpr size_t kNotAFrame = static_cast<size_t>(-1);

    // Length of the frame that starts at p, from the first available bytes: kNeedMore while its header
    // has not all arrived, kNotAFrame when p does not start a known frame.
    static size_t Length(const BYTE* p, size_t available);
    // Whether the whole frame at p passes its check; frames without a check byte always do.
    static bool CheckOk(const BYTE* p, size_t length);
    static bool HasCheck(const BYTE* p);
    // Low 8 bits of the sum of n bytes.
    static BYTE Sum(const BYTE* p, size_t n);

private:
    static size_t ItemFrameLength(BYTE id);
};
