// One frame waiting in an MCU send queue.
#pragma once

#include "windows.h"

struct McuSendNode {
    static constexpr DWORD kMaxData = 320;

    DWORD dwSeq = 0;
    DWORD dwLength = 0; // 1..kMaxData
    BYTE data[kMaxData] = {};
    DWORD dwDelayMs = 0; // slept before the frame goes out
    BOOL bCancelled = FALSE;
    DWORD dwType = 0; // the caller's tag: the CAN message type for the CAN sender
    McuSendNode* pNext = nullptr;
};
