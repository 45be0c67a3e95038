/*
 * Opens and configures the serial port, starts the two link threads and waits for them to bring
 * the link into sync. Send() reserves a place with the queue semaphore, fills the next transmit
 * slot under the lock and wakes the transmit thread; BccmdTransact() adds the wait for a reply. A
 * failure only sets flags and events, so that waiting calls return; Close() is what ends the
 * threads and frees the handles.
 */
#include "BcspLink.h"

#include "BcspPacket.h"
#include "BcspSlip.h"

namespace {

// The payload's escaped bytes, with header and CRC escaped at worst and the two frame marks, must fit
// the transmitter's frame buffer.
bool FitsFrame(const uint8_t* payload, size_t size) {
    if (size > kBcspMaxPayload)
        return false;
    // Two frame marks plus header and CRC with every byte doubled, so the result is an upper bound
    // whatever those bytes turn out to be.
    size_t framed = 2 + 2 * (kBcspHeaderBytes + 2);
    // These two values are escaped to two bytes each: 10 payload bytes with one 0xC0 among them
    // count as 11.
    for (size_t i = 0; i < size; ++i)
        framed += (payload[i] == 0xC0 || payload[i] == 0xDB) ? 2 : 1;
    return framed <= kBcspFrameBytes;
}

} // namespace

CBcspLink::CBcspLink() {
    InitializeCriticalSection(&m_lock);
}

CBcspLink::~CBcspLink() {
    // The threads use the lock, so they are shut down before it is deleted.
    Close();
    DeleteCriticalSection(&m_lock);
}

// Runs before the threads exist, so it needs no lock. The caller has already ruled out a baud of
// 0, which would divide by zero below.
void CBcspLink::Reset(DWORD baud, DWORD packetSize) {
    m_state = kShy;
    m_syncRespPending = m_confRespPending = m_ackPending = false;
    m_failed = m_closing = false;
    m_rxWrite = m_rxExpected = m_txNext = m_txBase = m_txWrite = 0;
    m_windowFree = kWindow;
    // A packet size of 1024 at 115200 baud gives 1024 * 96000 / 115200 = 853 ms. The product is
    // formed in 64 bits because it passes 32 bits from a size of 44740 on.
    m_rtoMs = static_cast<DWORD>(static_cast<uint64_t>(packetSize) * 96000 / baud);
}

DWORD CBcspLink::ConfigurePort(DWORD baud) {
    DCB dcb{};
    dcb.DCBlength = sizeof(dcb);
    if (!GetCommState(m_port, &dcb))
        return GetLastError();
    dcb.fBinary = 1;
    dcb.fParity = 1;
    dcb.fOutxCtsFlow = 0;
    dcb.fOutxDsrFlow = 0;
    dcb.fDtrControl = DTR_CONTROL_DISABLE;
    dcb.fRtsControl = RTS_CONTROL_DISABLE;
    // Software flow control and null stripping stay off because the frames are binary and may
    // contain any byte value.
    dcb.fOutX = 0;
    dcb.fInX = 0;
    dcb.fNull = 0;
    dcb.fAbortOnError = 0;
    dcb.BaudRate = baud;
    dcb.ByteSize = 8;
    dcb.Parity = EVENPARITY;
    dcb.StopBits = ONESTOPBIT;
    dcb.ErrorChar = static_cast<char>(0xC0);
    if (!SetCommState(m_port, &dcb))
        return GetLastError();
    // A read ends after a 1 ms gap between bytes or 100 ms in total, which lets the receive thread
    // look at the closing flags regularly; a write gives up after 1000 ms.
    COMMTIMEOUTS timeouts{1, 0, 100, 0, 1000};
    if (!SetCommTimeouts(m_port, &timeouts))
        return GetLastError();
    return ERROR_SUCCESS;
}

DWORD CBcspLink::OpenConnection(const WCHAR* port, DWORD baud, DWORD packetSize) {
    if (IsOpen())
        return ERROR_SUCCESS;
    if (baud == 0)
        return ERROR_INVALID_PARAMETER;
    Reset(baud, packetSize);
    m_port = CreateFile(port, GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL,
                        nullptr);
    if (m_port == INVALID_HANDLE_VALUE)
        return GetLastError();
    // Closing the port here makes IsOpen() false again, so a later attempt starts afresh.
    if (DWORD error = ConfigurePort(baud)) {
        CloseHandle(m_port);
        m_port = INVALID_HANDLE_VALUE;
        return error;
    }
    m_txEvent = CreateEvent(nullptr, FALSE, FALSE, nullptr);
    m_rxDataEvent = CreateEvent(nullptr, FALSE, FALSE, nullptr);
    // Counts free transmit slots: with all 8 taken, the next Send() blocks.
    m_queueSem = CreateSemaphore(nullptr, kSlots, kSlots, nullptr);
    m_inSyncEvent = CreateEvent(nullptr, FALSE, FALSE, nullptr);
    // Manual reset, unlike the other events: once the link is down, every present and later waiter
    // must see it.
    m_linkDownEvent = CreateEvent(nullptr, TRUE, FALSE, nullptr);
    m_replyEvent = CreateEvent(nullptr, FALSE, FALSE, nullptr);
    DWORD start = GetTickCount();
    m_txThread = CreateThread(nullptr, 0, TransmitThread, this, 0, nullptr);
    Sleep(65);
    char line[96];
    snprintf(line, sizeof(line), "[ZEL OpenConnection]sleep time:%d, Passed time:%d\r\n", 65,
             static_cast<int>(GetTickCount() - start));
    OutputDebugStringA(line);
    m_rxThread = CreateThread(nullptr, 0, ReceiveThread, this, 0, nullptr);
    // A link that gave up on SYNC sets the event too, after it marked itself failed.
    if (WaitForSingleObject(m_inSyncEvent, kInSyncWaitMs) == WAIT_OBJECT_0 && !m_failed)
        return ERROR_SUCCESS;
    NKDbgPrintfW(u"ZEL-<OpenConnection>Wait inSyncEvent timeout = 3s\r\n");
    return ERROR_OPEN_FAILED;
}

DWORD CBcspLink::Send(uint8_t channel, const uint8_t* payload, size_t size) {
    if (!IsOpen())
        return ERROR_SERVICE_NOT_ACTIVE;
    // The first Send() after a failure does the cleanup that SignalFailure() leaves undone.
    if (m_closing || m_failed) {
        Close();
        return ERROR_SERVICE_NOT_ACTIVE;
    }
    if (!FitsFrame(payload, size))
        return ERROR_INVALID_PARAMETER;
    HANDLE waits[] = {m_queueSem, m_linkDownEvent};
    DWORD r = WaitForMultipleObjects(2, waits, FALSE, INFINITE);
    if (r == WAIT_OBJECT_0 + 1)
        return ERROR_SERVICE_NOT_ACTIVE;
    if (r != WAIT_OBJECT_0)
        return GetLastError();
    // When both handles are signalled the wait reports the semaphore, the lower index, so a link
    // that went down is caught here.
    if (m_closing || m_failed)
        return ERROR_SERVICE_NOT_ACTIVE;
    EnterCriticalSection(&m_lock);
    TxSlot& slot = m_tx[m_txWrite];
    if (slot.occupied) {
        LeaveCriticalSection(&m_lock);
        // Gives back the count taken above, since no slot was filled.
        ReleaseSemaphore(m_queueSem, 1, nullptr);
        return ERROR_NOT_ENOUGH_MEMORY;
    }
    slot = TxSlot{};
    slot.payload.assign(payload, payload + size);
    slot.occupied = true;
    slot.channel = channel;
    SetEvent(m_txEvent);
    m_txWrite = (m_txWrite + 1) % kSlots;
    LeaveCriticalSection(&m_lock);
    return ERROR_SUCCESS;
}

DWORD CBcspLink::BccmdTransact(const uint8_t* message, size_t size, std::vector<uint8_t>* reply,
                               DWORD waitMs) {
    reply->clear();
    if (DWORD error = Send(2, message, size))
        return error;
    // waitMs covers the reply only; Send() above may already have waited without limit for a free
    // slot.
    if (WaitForSingleObject(m_replyEvent, waitMs) != WAIT_OBJECT_0)
        return GetLastError();
    EnterCriticalSection(&m_lock);
    // A failure sets the event too, with no reply in the slot.
    reply->swap(m_reply);
    m_reply.clear();
    m_haveReply = false;
    LeaveCriticalSection(&m_lock);
    return ERROR_SUCCESS;
}

void CBcspLink::SignalFailure() {
    // Set before the events, so whoever they wake already sees the link closing.
    m_closing = true;
    SetEvent(m_txEvent);
    SetEvent(m_rxDataEvent);
    SetEvent(m_replyEvent);
    SetEvent(m_linkDownEvent);
}

void CBcspLink::FailAndSignal() {
    m_failed = true;
    SignalFailure();
}

void CBcspLink::Close() {
    if (!IsOpen())
        return;
    EnterCriticalSection(&m_lock);
    m_closing = true;
    SetEvent(m_linkDownEvent);
    SetEvent(m_rxDataEvent);
    CloseHandle(m_port);
    m_port = INVALID_HANDLE_VALUE;
    SetEvent(m_txEvent);
    // Released before the waits, because the threads may need the lock to finish.
    LeaveCriticalSection(&m_lock);
    // Each wait is limited to 2000 ms, so a stuck thread holds up Close() for a bounded time.
    if (m_rxThread)
        WaitForSingleObject(m_rxThread, 2000);
    if (m_txThread)
        WaitForSingleObject(m_txThread, 2000);
    EnterCriticalSection(&m_lock);
    ReleaseAll();
    LeaveCriticalSection(&m_lock);
}

void CBcspLink::ReleaseAll() {
    // Cleared handles mark the link as torn down, and the null test allows for events or threads
    // that were not created.
    for (HANDLE* h : {&m_rxThread, &m_txThread, &m_txEvent, &m_rxDataEvent, &m_queueSem, &m_inSyncEvent,
                      &m_linkDownEvent, &m_replyEvent}) {
        if (*h)
            CloseHandle(*h);
        *h = nullptr;
    }
    for (TxSlot& s : m_tx)
        s = TxSlot{};
    for (RxSlot& s : m_rx)
        s = RxSlot{};
    m_unreliable.clear();
    m_reply.clear();
    m_haveReply = false;
    // Reset() touches neither the slots nor this countdown, so they are made ready for the next
    // connection here.
    m_syncCountdown = kSyncCount;
}
