// What one parsed MCU frame announces: the owner window's message and its wParam.
#pragma once

#include "McuMessages.h"
#include "McuStateItems.h"
#include "windows.h"

struct McuEvent {
    UINT message = 0;
    WPARAM wParam = 0;

    bool IsItem(BYTE id) const { return message == WM_MSG_MCU_CMD && wParam == MCU_ITEM_WPARAM(id); }
    // The link sets AUDIO_CODEC_ACK_EVENT before it sends this one.
    bool IsCodecAck() const { return IsItem(MCU_AUDIO_CODEC_ACK); }
    bool operator==(const McuEvent&) const = default;
};
