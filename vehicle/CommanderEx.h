// The concrete MCU link: reassembles the MCU's frames, keeps the state table and the long frames'
// buffers, and announces each frame to the owner window with a synchronous message whose lParam is
// the link. Receivers read the data back with GetItem and Buffers while they handle the message. One
// item tap may take items on the read thread first.
#pragma once

#include <atomic>
#include <mutex>

#include "Commander.h"
#include "McuDropLog.h"
#include "McuFrameParser.h"
#include "McuItemTap.h"

class CCommanderEx : public CCommander {
public:
    // How often OnAutoConnect retries while the MCU has not answered.
    static constexpr DWORD kConnectRetryMs = 3000;

    CCommanderEx();
    ~CCommanderEx() override;

    void OnReceive(const BYTE* pData, int nLen) override;
    // The item's last value; 0 for ids outside 0..255.
    BYTE GetItem(int id) override;

    // Writes the handshake F8 51 01 52; the MCU answers with its full state package.
    BOOL IniMCU();
    // For the owner's start-up timer (it may call it often): at most every kConnectRetryMs, and not
    // before that long after construction or the last handshake, reopens a closed port and sends the
    // handshake, or re-sends the handshake on an open port while no full state package has come.
    void OnAutoConnect();
    // Whether a full state package arrived since the port was last opened.
    BOOL HasFullState() const { return m_bFullState; }

    const McuFrameBuffers& Buffers() const { return m_parser.Buffers(); }
    // The tap every parsed item goes to first (nullptr: none). Once this returns, the tap it replaced is
    // not called any more, so its owner may go.
    void SetItemTap(IMcuItemTap* pTap);
    HANDLE GetAudioCodecAckEvent() const { return m_hAudioCodecAckEvent; }

private:
    void Announce(const McuEvent& event);
    bool Tapped(const McuEvent& event);
    bool RetryDue();

    McuFrameParser m_parser;
    McuDropLog m_dropLog; // read thread only, as the parser
    HANDLE m_hAudioCodecAckEvent = nullptr;
    std::atomic<bool> m_bFullState{false};
    std::atomic<DWORD> m_dwLastConnectTick;
    std::mutex m_tapLock; // held while the tap runs
    IMcuItemTap* m_pTap = nullptr;
};
