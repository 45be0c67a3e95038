// The last value sent per command id, behind SendCmd's bSkipIfSame. Several threads send, so the check,
// the write and the record happen under one lock: the cache always holds what the MCU was last sent.
#pragma once

#include <array>
#include <functional>
#include <mutex>

#include "windows.h"

class McuCommandCache {
public:
    // Writes one whole frame; TRUE only when every byte went out.
    using Writer = std::function<BOOL(const BYTE* frame, DWORD length)>;

    static constexpr BYTE kUnknown = 0xFF;

    McuCommandCache();

    // Sends the command frame through write, unless bSkipIfSame is set and value was the last one
    // written for id (then TRUE without writing). A value is recorded only once it was written, so a
    // retry after a failed write is not skipped.
    BOOL Send(BYTE id, BYTE value, BOOL bSkipIfSame, const Writer& write);

    BYTE LastValue(BYTE id) const;

private:
    mutable std::mutex m_lock;
    std::array<BYTE, 256> m_last;
};
