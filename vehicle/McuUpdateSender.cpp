/*
 * Sends one firmware packet at a time and judges it by the MCU's answer. The base queue's worker
 * calls Send, which builds the frame in m_frame, writes it to the link and blocks until the answer
 * event is set or the time runs out. The answer byte travels as the event's data.
 */
#include "McuUpdateSender.h"

#include "Commander.h"

namespace {

constexpr BYTE kStart = 0xF8;
constexpr BYTE kFirmwareFrame = 0x5F;

} // namespace

CMcuUpdateSender::CMcuUpdateSender()
    : CMcuSendQueue(kMaxPacket), m_hAckEvent(CreateEvent(nullptr, FALSE, FALSE, u"MCU_UPDATE_ACK_EVENT")) {}

CMcuUpdateSender::~CMcuUpdateSender() {
    // Ends the worker before the handle closes, since Send may still be waiting on it.
    Stop();
    if (m_hAckEvent)
        CloseHandle(m_hAckEvent);
}

DWORD CMcuUpdateSender::BuildFrame(DWORD dwSeq, const BYTE* pData, DWORD dwLen, BYTE* pFrame,
                                   DWORD dwFrameSize) {
    if (!pData || dwLen == 0 || dwLen > kMaxPacket || dwFrameSize < dwLen + 5)
        return 0;
    pFrame[0] = kStart;
    pFrame[1] = kFirmwareFrame;
    // Counts itself and the index besides the data: 253 bytes give 255, the most it can hold.
    pFrame[2] = static_cast<BYTE>(dwLen + 2);
    pFrame[3] = PacketIndex(dwSeq);
    unsigned sum = pFrame[2] + pFrame[3];
    for (DWORD i = 0; i < dwLen; ++i) {
        pFrame[4 + i] = pData[i];
        sum += pData[i];
    }
    pFrame[4 + dwLen] = static_cast<BYTE>(sum);
    return dwLen + 5;
}

BOOL CMcuUpdateSender::Send(McuSendNode* pNode) {
    if (!m_pLink || !pNode || pNode->dwLength == 0 || pNode->dwLength > kMaxPacket)
        return FALSE;
    const DWORD size = BuildFrame(pNode->dwSeq, pNode->data, pNode->dwLength, m_frame, sizeof m_frame);
    // Clears a late answer to an earlier packet; after the write this could erase the new one.
    ResetEvent(m_hAckEvent);
    m_pLink->Write(m_frame, size);
    const bool answered = WaitForSingleObject(m_hAckEvent, kAckTimeoutMs) == WAIT_OBJECT_0;
    const BYTE ack = answered ? LOBYTE(GetEventData(m_hAckEvent)) : kNoAnswer;
    // An index is at most 254 (number 255 wraps to 0), so 0xFF can never be a matching answer.
    if (ack != kNoAnswer) {
        if (ack == PacketIndex(pNode->dwSeq))
            return TRUE;
        NKDbgPrintfW(u"++++MCU push pack FAILED!----index: %d,size:%d,ack:%d\r\n", pNode->dwSeq,
                     pNode->dwLength, ack);
        return FALSE;
    }
    NKDbgPrintfW(u"++++MCU push pack WaitACK timeout----index: %d,size:%d\r\n", pNode->dwSeq,
                 pNode->dwLength);
    return FALSE;
}
