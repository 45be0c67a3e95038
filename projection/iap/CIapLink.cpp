/*
 * Joins packets to the transport in both directions. Send takes the current link and encodes and
 * writes on the caller's thread, while Run loops on the receive thread from ReceivePacket to the
 * registry's Dispatch. Both directions share the transaction-id flag, which is atomic for that
 * reason. The current link and the thread handle are guarded by g_currentLock. SetTransport takes
 * no lock and must come before Start, because without a transport the receive loop ends at once.
 */
#include "projection/iap/CIapLink.h"

#include "projection/iap/CIapFrameCodec.h"
#include "projection/iap/CIapMessageFactory.h"
#include "windebug.h"

namespace {

std::mutex g_currentLock;
IapRef<CIapLink> g_current;
std::atomic<bool> g_receiving{false};
HANDLE g_thread = nullptr;

} // namespace

CIapLink::CIapLink(IapRef<CIapHandlerRegistry> registry) : m_registry(std::move(registry)) {}

void CIapLink::SetTransport(IapRef<CIapTransport> transport) {
    m_transport = std::move(transport);
}

BOOL CIapLink::Close() {
    return m_transport ? m_transport->Close() : FALSE;
}

BOOL CIapLink::SendPacket(const CIapPacket& packet) {
    return WriteBytes(CIapFrameCodec::Encode(packet, m_transactionIds));
}

BOOL CIapLink::WriteBytes(const std::vector<BYTE>& bytes) {
    return m_transport && m_transport->Write(bytes, bytes.size());
}

// Each call keeps one body, so it relies on Wanted not asking for bytes beyond the current frame:
// a second body from the same chunk would replace the first.
BOOL CIapLink::ReceivePacket(std::vector<BYTE>& body) {
    if (!m_transport)
        return FALSE;
    bool got = false;
    while (!got) {
        if (!m_transport->Read(m_chunk, m_reader.Wanted()))
            return FALSE;
        m_reader.Feed(m_chunk.data(), m_chunk.size(), [&](std::vector<BYTE>& b) {
            body.swap(b);
            got = true;
        });
        if (m_reader.Dropped() != m_droppedLogged)
            NoteDropped();
    }
    return TRUE;
}

// Bad frames from the iPod are logged at most once a second.
void CIapLink::NoteDropped() {
    const DWORD now = GetTickCount();
    // Unsigned subtraction stays right when the tick count wraps. m_loggedOnce lets the first drop
    // be logged even if the tick count is still below 1000.
    if (m_loggedOnce && now - m_lastDropLog < 1000)
        return;
    RETAILMSG(
        1, (u"iAP: %u bad frames dropped\r\n", static_cast<unsigned>(m_reader.Dropped() - m_droppedLogged)));
    // The mark moves only when a line is logged, so drops passed over in silence are included in
    // the next count.
    m_droppedLogged = m_reader.Dropped();
    m_lastDropLog = now;
    m_loggedOnce = true;
}

WORD CIapLink::StripTransactionId(std::vector<BYTE>& body) {
    bool ids = m_transactionIds;
    const WORD id = CIapFrameCodec::StripTransactionId(body, ids);
    // Whatever the codec leaves in the flag is stored back, so later SendPacket calls encode with
    // it.
    m_transactionIds = ids;
    return id;
}

void CIapLink::Run() {
    std::vector<BYTE> body;
    while (ReceivePacket(body)) {
        // The id has to come out before Create, which expects the lingo and command at the front
        // of the body.
        const WORD id = StripTransactionId(body);
        IapRef<CIapMessage> message = CIapMessageFactory::Create(body);
        message->Packet().SetTransactionId(id);
        // Handlers run on this thread, so a slow one delays the next read. Without a registry the
        // message is discarded.
        if (m_registry)
            m_registry->Dispatch(std::move(message));
    }
}

BOOL CIapLink::Send(const CIapPacket& packet) {
    IapRef<CIapLink> link = GetCurrent();
    // The local reference keeps the link alive during the write, which runs outside g_currentLock.
    return link && link->SendPacket(packet);
}

IapRef<CIapLink> CIapLink::GetCurrent() {
    std::lock_guard<std::mutex> lock(g_currentLock);
    return g_current;
}

IapRef<CIapHandlerRegistry> CIapLink::CurrentRegistry() {
    IapRef<CIapLink> link = GetCurrent();
    return link ? link->Registry() : IapRef<CIapHandlerRegistry>();
}

DWORD WINAPI CIapLink::ReceiveMain(LPVOID) {
    // GetCurrent waits for the lock that Start still holds, so the thread sees the link Start has
    // just stored.
    IapRef<CIapLink> link = GetCurrent();
    if (link)
        link->Run();
    g_receiving = false;
    return 0;
}

BOOL CIapLink::Start(IapRef<CIapLink> link) {
    std::lock_guard<std::mutex> lock(g_currentLock);
    if (g_thread) {
        // The previous receive thread has ended (the device waits for that before it opens).
        WaitForSingleObject(g_thread, INFINITE);
        CloseHandle(g_thread);
        g_thread = nullptr;
    }
    g_current = std::move(link);
    // Set before the thread exists, so the thread's own false always comes later.
    g_receiving = true;
    g_thread = CreateThread(nullptr, 0, &CIapLink::ReceiveMain, nullptr, 0, nullptr);
    if (!g_thread)
        g_receiving = false;
    return g_thread != nullptr;
}

bool CIapLink::IsReceiving() {
    return g_receiving;
}

void CIapLink::ForgetCurrent() {
    HANDLE thread;
    {
        std::lock_guard<std::mutex> lock(g_currentLock);
        thread = std::exchange(g_thread, nullptr);
    }
    if (thread) {
        // The wait is done without the lock, since the thread may need it in GetCurrent. Calling
        // this from the receive thread itself would wait forever.
        WaitForSingleObject(thread, INFINITE);
        CloseHandle(thread);
    }
    // Declared before the lock guard, so it is destroyed after the unlock and a final release of
    // the link does not run under the lock.
    IapRef<CIapLink> gone;
    std::lock_guard<std::mutex> lock(g_currentLock);
    gone = std::move(g_current);
}
