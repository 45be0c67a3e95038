// Sends CAN-box messages through the MCU in F8 7D pass-through frames, each waiting up to 200 ms for the
// box's acknowledgement on "CAN_BUS_ACK_EVENT". The node data is type, length and data of the message.
#pragma once

#include "McuSendQueue.h"

class CCanBusSender : public CMcuSendQueue {
public:
    static constexpr DWORD kMaxMessage = 64;
    static constexpr DWORD kAckTimeoutMs = 200;
    static constexpr BYTE kAccepted = 0xFF;

    CCanBusSender();
    ~CCanBusSender() override;

    BOOL Send(McuSendNode* pNode) override;

    // F8 7D n+2 2E data NOT(sum of data) sum; 0 when the data does not fit a frame.
    static DWORD BuildFrame(const BYTE* pData, DWORD dwLen, BYTE* pFrame, DWORD dwFrameSize);

private:
    HANDLE m_hAckEvent;
    BYTE m_frame[kMaxMessage + 6] = {};
};
