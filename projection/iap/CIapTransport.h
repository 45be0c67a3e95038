// The byte path under the link. Reads are the link's receive thread's alone; writes come from the GUI
// and receive threads, and each ends before the next begins, so two threads' frames never interleave.
#pragma once

#include <mutex>
#include <vector>

#include "projection/iap/CIapChannel.h"
#include "projection/iap/IapRef.h"

class CIapTransport : public CIapRefCounted {
public:
    explicit CIapTransport(IapRef<CIapChannel> channel) : m_channel(std::move(channel)) {}

    virtual BOOL Close();
    // Fills bytes with exactly n bytes; FALSE when the channel failed first.
    virtual BOOL Read(std::vector<BYTE>& bytes, size_t n) = 0;
    BOOL ReadByte(BYTE& value);
    virtual BOOL Write(const std::vector<BYTE>& bytes, size_t count);

protected:
    IapRef<CIapChannel> m_channel;

private:
    std::mutex m_writeLock;
};
