// Sends MCU firmware packets in F8 5F frames, each waiting up to 2000 ms for the MCU's answer on
// "MCU_UPDATE_ACK_EVENT", which must repeat the packet index (the sequence number modulo 255).
#pragma once

#include "McuSendQueue.h"

class CMcuUpdateSender : public CMcuSendQueue {
public:
    // The frame's length byte holds n + 2 in 8 bits: longer packets would announce a wrong length.
    static constexpr DWORD kMaxPacket = 253;
    static constexpr DWORD kAckTimeoutMs = 2000;
    static constexpr BYTE kNoAnswer = 0xFF;

    CMcuUpdateSender();
    ~CMcuUpdateSender() override;

    BOOL Send(McuSendNode* pNode) override;

    static BYTE PacketIndex(DWORD dwSeq) { return static_cast<BYTE>(dwSeq % 255); }
    // F8 5F n+2 index data sum; 0 when the packet does not fit a frame.
    static DWORD BuildFrame(DWORD dwSeq, const BYTE* pData, DWORD dwLen, BYTE* pFrame, DWORD dwFrameSize);

private:
    HANDLE m_hAckEvent;
    BYTE m_frame[kMaxPacket + 5] = {};
};
