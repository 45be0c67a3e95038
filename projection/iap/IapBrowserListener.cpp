/*
 * Item reports pass through SendCounted, which numbers them against the total set by
 * onNotifyItemCount, so the count must come before its items. The launch report is only logged.
 */
#include "projection/iap/IapBrowserListener.h"

#include <string>

#include "shell/UIWndProcMessages.h"

void IapBrowserListener::onNotifyExtendedMode(uint32_t on) {
    PostMessage(m_window, WM_MSG_IPOD_EVENT, kExtendedMode, static_cast<LPARAM>(on));
}

void IapBrowserListener::onNotifyItemCount(uint32_t count) {
    // A new count starts a new list, whatever the last one had reached.
    m_received = 0;
    m_total = count;
    PostMessage(m_window, WM_MSG_IPOD_EVENT, kItemCount, static_cast<LPARAM>(count));
}

void IapBrowserListener::onNotifyRootItem(uint32_t item, uint32_t same) {
    const uint32_t pair[2] = {item, same};
    SendCounted(kRootItem, reinterpret_cast<LPARAM>(pair));
}

void IapBrowserListener::onNotifyMenuRow(uint32_t row, uint32_t same) {
    const uint32_t pair[2] = {row, same};
    SendCounted(kMenuRow, reinterpret_cast<LPARAM>(pair));
}

void IapBrowserListener::onNotifyRecord(uint32_t index, const char* name) {
    // A null name becomes an empty string. The copy and the record live on this stack frame, which
    // outlasts the synchronous send.
    const std::string copy = name ? name : "";
    const IapBrowserRecord record{index, copy.c_str()};
    SendCounted(kRecord, reinterpret_cast<LPARAM>(&record));
}

void IapBrowserListener::onApplicationLaunched(uint32_t launched) {
    RETAILMSG(1, (u"###<%s> isApplicationLaunched=%d\r\n", u"IapBrowserListener::onApplicationLaunched",
                  static_cast<int>(launched)));
}

void IapBrowserListener::SendCounted(WPARAM subCode, LPARAM value) {
    const uint32_t received = ++m_received;
    SendMessage(m_window, WM_MSG_IPOD_EVENT, subCode, value);
    // The end follows the last item's own message: with a total of 3 it goes out after the third.
    if (received == m_total)
        SendMessage(m_window, WM_MSG_IPOD_EVENT, kListComplete, 0);
}
