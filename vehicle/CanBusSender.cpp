/*
 * Wraps a queued message in a frame, writes it to the link and waits for the box's answer through
 * an event whose data holds the answer code. Send builds into the member m_frame and waits on one
 * event, so two sends must not overlap.
 */
#include "CanBusSender.h"

#include "Commander.h"

namespace {

constexpr BYTE kStart = 0xF8;
constexpr BYTE kCanBusFrame = 0x7D;
constexpr BYTE kBoxStart = 0x2E;

BYTE SumOf(const BYTE* p, DWORD n) {
    unsigned s = 0;
    for (DWORD i = 0; i < n; ++i)
        s += p[i];
    return static_cast<BYTE>(s);
}

} // namespace

// Auto-reset and initially unsignalled: a successful wait consumes the signal. The name lets other
// code open the same event.
CCanBusSender::CCanBusSender() : m_hAckEvent(CreateEvent(nullptr, FALSE, FALSE, u"CAN_BUS_ACK_EVENT")) {}

CCanBusSender::~CCanBusSender() {
    // Sending has to end before the handle is closed, because Send waits on it.
    Stop();
    if (m_hAckEvent)
        CloseHandle(m_hAckEvent);
}

// Message 90 01 21 becomes F8 7D 05 2E 90 01 21 4D 32: 05 counts the message plus start and check,
// 4D is the inverted sum of the message, 32 the sum from 05 to 4D. Returns 0 if the input or the
// buffer does not fit.
DWORD CCanBusSender::BuildFrame(const BYTE* pData, DWORD dwLen, BYTE* pFrame, DWORD dwFrameSize) {
    if (!pData || dwLen == 0 || dwLen > kMaxMessage || dwFrameSize < dwLen + 6)
        return 0;
    pFrame[0] = kStart;
    pFrame[1] = kCanBusFrame;
    pFrame[2] = static_cast<BYTE>(dwLen + 2);
    pFrame[3] = kBoxStart;
    for (DWORD i = 0; i < dwLen; ++i)
        pFrame[4 + i] = pData[i];
    pFrame[4 + dwLen] = static_cast<BYTE>(~SumOf(pData, dwLen));
    pFrame[5 + dwLen] = SumOf(pFrame + 2, dwLen + 3);
    return dwLen + 6;
}

// One attempt: a negative answer of the box is not told apart and ends as a time-out.
BOOL CCanBusSender::Send(McuSendNode* pNode) {
    if (!m_pLink || !pNode || pNode->dwLength == 0 || pNode->dwLength > kMaxMessage)
        return FALSE;
    const DWORD size = BuildFrame(pNode->data, pNode->dwLength, m_frame, sizeof m_frame);
    // Drops a late answer to an earlier message. Resetting after the write could lose a quick
    // answer to this one.
    ResetEvent(m_hAckEvent);
    m_pLink->Write(m_frame, size);
    if (WaitForSingleObject(m_hAckEvent, kAckTimeoutMs) == WAIT_OBJECT_0)
        return LOBYTE(GetEventData(m_hAckEvent)) == kAccepted;
    NKDbgPrintfW(u"++++canbus WaitACK timeout, id:0x%x----\r\n", pNode->data[0]);
    return FALSE;
}
