/*
 * Decouples device reads from the consumer with a bounded queue of heap packets. ReadLoop fills a
 * packet, waits for a free slot and queues it; Read takes it out, copies the data and deletes it.
 * Two semaphores count free and filled slots, and m_stop ends a reader stuck on a full queue.
 * Writes skip the queue and go straight to the device.
 */
#include "projection/iap/CIapLngChannel.h"

#include <cstring>

namespace {

// Two length bytes, low byte first, precede the data: 4096 is stored as 00 10.
constexpr DWORD kPacketSize = 2 + CIapLngChannel::kBlock;

BYTE* NewPacket() {
    return new BYTE[kPacketSize];
}

} // namespace

CIapLngChannel::CIapLngChannel(IapRef<CIapLngDevice> device) : m_device(std::move(device)) {}

CIapLngChannel::~CIapLngChannel() {
    Close();
    // The semaphores outlive Close: the link's receive thread may still be inside Read.
    for (HANDLE h : {m_free, m_filled, m_stop})
        if (h)
            CloseHandle(h);
}

BOOL CIapLngChannel::Open() {
    if (!m_device || !m_device->Open())
        return FALSE;
    m_queue.Init(kSlots);
    m_free = CreateSemaphore(nullptr, kSlots, kSlots, nullptr);
    m_filled = CreateSemaphore(nullptr, 0, kSlots, nullptr);
    m_stop = CreateEvent(nullptr, TRUE, FALSE, nullptr);
    // Set before the thread starts, because ReadLoop clears it on its way out.
    m_running = true;
    m_thread = CreateThread(nullptr, 0, &CIapLngChannel::ReaderMain, this, 0, nullptr);
    if (!m_thread) {
        m_running = false;
        m_device->Close();
        return FALSE;
    }
    CeSetThreadPriority(m_thread, 80);
    return TRUE;
}

DWORD WINAPI CIapLngChannel::ReaderMain(LPVOID self) {
    static_cast<CIapLngChannel*>(self)->ReadLoop();
    return 0;
}

void CIapLngChannel::ReadLoop() {
    BYTE* packet = NewPacket();
    DWORD count = 0;
    while (m_device->Read(packet + 2, kBlock, &count)) {
        if (count == 0)
            continue;
        packet[0] = static_cast<BYTE>(count);
        packet[1] = static_cast<BYTE>(count >> 8);
        const HANDLE waits[] = {m_free, m_stop};
        // Only index 0, a free slot, lets the packet into the queue. On a stop the loop still owns
        // the packet and deletes it below.
        if (WaitForMultipleObjects(2, waits, FALSE, INFINITE) != WAIT_OBJECT_0)
            break;
        // Queue first, then signal: the other way round, Read could wake up and find nothing.
        m_queue.PutBuf(packet);
        ReleaseSemaphore(m_filled, 1, nullptr);
        ++m_packets;
        packet = NewPacket();
    }
    delete[] packet;
    m_running = false;
}

BOOL CIapLngChannel::Read(BYTE* buffer, DWORD maximum, DWORD* count) {
    *count = 0;
    while (m_running) {
        // The 5 ms limit makes Read look at m_running again, so it ends soon after the reader
        // does.
        if (WaitForSingleObject(m_filled, 5) != WAIT_OBJECT_0)
            continue;
        BYTE* packet = static_cast<BYTE*>(m_queue.GetBuf(true));
        ReleaseSemaphore(m_free, 1, nullptr);
        // FreeQueued empties the queue without lowering m_filled, so a signalled slot may have no
        // packet.
        if (!packet)
            continue;
        DWORD n = static_cast<DWORD>(packet[0] | packet[1] << 8);
        // Data beyond maximum is lost with the packet, so a caller needs room for kBlock bytes to
        // get everything.
        n = n < maximum ? n : maximum;
        std::memcpy(buffer, packet + 2, n);
        delete[] packet;
        *count = n;
        return TRUE;
    }
    return FALSE;
}

BOOL CIapLngChannel::Write(const BYTE* buffer, DWORD count) {
    return m_device && m_device->Write(buffer, count);
}

BOOL CIapLngChannel::Close() {
    // A repeated Close, such as the destructor's, stops here.
    if (!m_thread)
        return FALSE;
    // The device closes first, so that the reader's next device read fails. The queue is emptied
    // only after the thread has ended and can add nothing more.
    if (m_device)
        m_device->Close();
    SetEvent(m_stop);
    WaitForSingleObject(m_thread, INFINITE);
    CloseHandle(m_thread);
    m_thread = nullptr;
    FreeQueued();
    return TRUE;
}

void CIapLngChannel::FreeQueued() {
    while (void* packet = m_queue.GetBuf(true))
        delete[] static_cast<BYTE*>(packet);
}
