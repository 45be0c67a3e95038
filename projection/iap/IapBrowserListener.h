// Turns the browser's reports into WM_MSG_IPOD_EVENT messages for the iPod controller: the mode (20) and
// the item count (21) posted; root entries (22), menu rows (23) and records (24) sent, counted against
// the count, and when the last of them is in, the list's end (25). The receive thread waits in each sent
// message, so the pointers they carry are valid only while it is handled.
#pragma once

#include <atomic>
#include <cstdint>

#include "projection/iap/IIapBrowserListener.h"
#include "windows.h"

// What sub-code 24 points to: the record's index and its name (UTF-8, terminated).
struct IapBrowserRecord {
    uint32_t index;
    const char* name;
};

class IapBrowserListener : public IIapBrowserListener {
public:
    enum SubCode : WPARAM {
        kExtendedMode = 20,
        kItemCount = 21,
        kRootItem = 22,
        kMenuRow = 23,
        kRecord = 24,
        kListComplete = 25,
    };

    explicit IapBrowserListener(HWND window) : m_window(window) {}

    void onNotifyExtendedMode(uint32_t on) override;
    void onNotifyItemCount(uint32_t count) override;
    void onNotifyRootItem(uint32_t item, uint32_t same) override;
    void onNotifyMenuRow(uint32_t row, uint32_t same) override;
    void onNotifyRecord(uint32_t index, const char* name) override;
    void onApplicationLaunched(uint32_t launched) override;

private:
    void SendCounted(WPARAM subCode, LPARAM value);

    HWND m_window;
    // Reset by the count (from either thread), advanced by the items.
    std::atomic<uint32_t> m_received{0};
    std::atomic<uint32_t> m_total{0};
};
