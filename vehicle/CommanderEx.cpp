/*
 * Turns received bursts into announcements and keeps the connection alive. On the read thread
 * OnReceive feeds the parser, which hands its events to Announce; that signals the codec event,
 * notes a full state, offers items to the tap and sends what is left to the owner window.
 * OnAutoConnect works from the other side, judging by m_bFullState and the last connect tick
 * whether to reopen the port or repeat the handshake.
 */
#include "CommanderEx.h"

#include "McuCommandFrame.h"

CCommanderEx::CCommanderEx() : m_dwLastConnectTick(GetTickCount()) {
    // Auto-reset and initially unsignalled, so one SetEvent releases one waiter.
    m_hAudioCodecAckEvent = CreateEvent(nullptr, FALSE, FALSE, u"AUDIO_CODEC_ACK_EVENT");
}

CCommanderEx::~CCommanderEx() {
    Close(); // before the parser and the event go
    if (m_hAudioCodecAckEvent)
        CloseHandle(m_hAudioCodecAckEvent);
}

void CCommanderEx::OnReceive(const BYTE* pData, int nLen) {
    if (!pData || nLen <= 0)
        return;
    m_parser.Receive(pData, static_cast<size_t>(nLen), [this](const McuEvent& event) { Announce(event); });
    if (auto line = m_dropLog.Note(m_parser.BadCheckFrames(), GetTickCount()))
        NKDbgPrintfW(u"MCU frames dropped for a bad check: %llu, %llu in all%s\r\n", line->dropped,
                     line->total, line->last ? u"; from now on counted once a minute" : u"");
}

void CCommanderEx::Announce(const McuEvent& event) {
    if (event.IsCodecAck() && m_hAudioCodecAckEvent) {
        // The value is attached before the event is signalled, so a woken waiter already finds it.
        SetEventData(m_hAudioCodecAckEvent, GetItem(MCU_AUDIO_CODEC_ACK));
        SetEvent(m_hAudioCodecAckEvent);
    }
    if (event.message == WM_MSG_MCU_CMD && event.wParam == 0)
        m_bFullState = true;
    // An item the tap takes is not sent to the window.
    if (Tapped(event))
        return;
    if (HWND hOwner = GetOwnerWindow())
        SendMessage(hOwner, event.message, event.wParam, reinterpret_cast<LPARAM>(this));
}

bool CCommanderEx::Tapped(const McuEvent& event) {
    if (event.message != WM_MSG_MCU_CMD || event.wParam < MCU_ITEM_WPARAM(0) ||
        event.wParam > MCU_ITEM_WPARAM(255))
        return false;
    const int id = static_cast<int>(event.wParam - MCU_ITEM_WPARAM(0));
    // The lock stays held through OnItemParsed, which lets SetItemTap wait out a running call; the
    // tap must therefore not call SetItemTap itself, as the mutex is not recursive.
    std::lock_guard<std::mutex> hold(m_tapLock);
    return m_pTap && m_pTap->OnItemParsed(id, GetItem(id), m_parser.Buffers());
}

void CCommanderEx::SetItemTap(IMcuItemTap* pTap) {
    std::lock_guard<std::mutex> hold(m_tapLock);
    m_pTap = pTap;
}

BYTE CCommanderEx::GetItem(int id) {
    return m_parser.Items().GetItem(id);
}

BOOL CCommanderEx::IniMCU() {
    OutputDebugString(u"-----CCommanderEx::IniMCU------\r\n");
    m_dwLastConnectTick = GetTickCount();
    const auto frame = McuCommandFrame::Handshake();
    return Write(frame.data(), static_cast<DWORD>(frame.size()));
}

bool CCommanderEx::RetryDue() {
    // Unsigned subtraction survives the tick counter's wrap: from 0xFFFFFF00 to 0x00000AB8 it
    // gives 256 + 2744 = 3000, which is due.
    return GetTickCount() - m_dwLastConnectTick >= kConnectRetryMs;
}

void CCommanderEx::OnAutoConnect() {
    if (IsOpen()) {
        // While the MCU updates its firmware the update panel talks to it.
        if (m_bFullState || GetItem(MCU_UPDATE_STATUS) == 2 || !RetryDue())
            return;
        OutputDebugString(u"#### Connect to MCU Failed! re-connect... ###\r\n");
        IniMCU();
        return;
    }
    // Closed: never opened, the open failed, or the line was lost after the MCU had answered.
    if (!RetryDue())
        return;
    // Stamped before the attempt, so a failed open also waits the full interval.
    m_dwLastConnectTick = GetTickCount();
    OutputDebugString(u"APP:MSG:OnAutoOpenSrc: Initialize COM3 CBR_115200.\r\n");
    // Cleared before Reopen, because the new read thread may set it before Reopen returns.
    m_bFullState = false;
    if (Reopen())
        IniMCU();
}
