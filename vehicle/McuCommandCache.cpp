/*
 * Sends MCU commands through the caller's writer and remembers each id's last written value, so a
 * repeat can be skipped.
 */
#include "McuCommandCache.h"

#include "McuCommandFrame.h"

McuCommandCache::McuCommandCache() {
    m_last.fill(kUnknown);
}

BOOL McuCommandCache::Send(BYTE id, BYTE value, BOOL bSkipIfSame, const Writer& write) {
    std::lock_guard<std::mutex> guard(m_lock);
    if (bSkipIfSame && m_last[id] == value)
        return TRUE;
    const auto frame = McuCommandFrame::Build(id, value);
    // Runs under m_lock, so write must not call Send or LastValue on this object.
    if (!write || !write(frame.data(), static_cast<DWORD>(frame.size())))
        return FALSE;
    m_last[id] = value;
    return TRUE;
}

BYTE McuCommandCache::LastValue(BYTE id) const {
    std::lock_guard<std::mutex> guard(m_lock);
    return m_last[id];
}
