// The framing layer: frames each outgoing packet into one transport write, and on its own receive
// thread reads frames, takes out the transaction id, builds the message and dispatches it.
#pragma once

#include <atomic>
#include <mutex>
#include <vector>

#include "projection/iap/CIapFrameReader.h"
#include "projection/iap/CIapHandlerRegistry.h"
#include "projection/iap/CIapPacket.h"
#include "projection/iap/CIapTransport.h"
#include "projection/iap/IapRef.h"

class CIapLink : public CIapRefCounted {
public:
    explicit CIapLink(IapRef<CIapHandlerRegistry> registry);

    virtual void SetTransport(IapRef<CIapTransport> transport);
    virtual BOOL Close();
    // FALSE when the transport's write failed.
    virtual BOOL SendPacket(const CIapPacket& packet);
    // The next valid frame body; FALSE once the transport failed.
    virtual BOOL ReceivePacket(std::vector<BYTE>& body);
    virtual BOOL WriteBytes(const std::vector<BYTE>& bytes);

    void SetTransactionIds(bool on) { m_transactionIds = on; }
    bool TransactionIds() const { return m_transactionIds; }
    WORD StripTransactionId(std::vector<BYTE>& body);
    void Run();
    IapRef<CIapHandlerRegistry> Registry() const { return m_registry; }
    size_t DroppedFrames() const { return m_reader.Dropped(); }

    // Sends through the current link on the caller's thread; FALSE when there is none or it failed.
    static BOOL Send(const CIapPacket& packet);
    static IapRef<CIapLink> GetCurrent();
    // The current link's registry; null without a link.
    static IapRef<CIapHandlerRegistry> CurrentRegistry();
    // Makes the link current and starts its receive thread.
    static BOOL Start(IapRef<CIapLink> link);
    static bool IsReceiving();
    // Drops the current link once its thread has ended (for teardown and tests).
    static void ForgetCurrent();

private:
    static DWORD WINAPI ReceiveMain(LPVOID);
    void NoteDropped();

    IapRef<CIapTransport> m_transport;
    IapRef<CIapHandlerRegistry> m_registry;
    std::atomic<bool> m_transactionIds{true};
    CIapFrameReader m_reader;
    std::vector<BYTE> m_chunk;
    size_t m_droppedLogged = 0;
    DWORD m_lastDropLog = 0;
    bool m_loggedOnce = false;
};
