// The queued channel over the "LNG1:" device: a reader thread (priority 80) alone reads the device in
// blocks of up to 4096 bytes and hands them over through a 500-slot queue, so the link's receive
// thread may stall (the signature wait) without the device's data backing up.
#pragma once

#include <atomic>

#include "projection/CBufferQueue.h"
#include "projection/iap/CIapLngDevice.h"
#include "projection/iap/IapRef.h"

class CIapLngChannel : public CIapChannel {
public:
    static constexpr DWORD kSlots = 500;
    static constexpr DWORD kBlock = 4096;

    explicit CIapLngChannel(IapRef<CIapLngDevice> device);
    ~CIapLngChannel() override;

    BOOL Open() override;
    // Closes the device, ends the reader for certain (also one waiting for a free slot) and frees what
    // was still queued.
    BOOL Close() override;
    BOOL Read(BYTE* buffer, DWORD maximum, DWORD* count) override;
    BOOL Write(const BYTE* buffer, DWORD count) override;
    DWORD Queued() { return m_queue.Count(); }

private:
    static DWORD WINAPI ReaderMain(LPVOID self);
    void ReadLoop();
    void FreeQueued();

    IapRef<CIapLngDevice> m_device;
    HANDLE m_thread = nullptr;
    HANDLE m_filled = nullptr;
    HANDLE m_free = nullptr;
    HANDLE m_stop = nullptr;
    std::atomic<bool> m_running{false};
    CBufferQueue m_queue;
    std::atomic<DWORD> m_packets{0};
};
