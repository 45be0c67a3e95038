/*
 * Splits a payload into items in one pass from front to back, without copying data: an item's data
 * pointer leads into the caller's buffer, which must outlive the items.
 */
#include "CanBoxWalker.h"

// Type 20, length 2 and data 01 01 (hex) sum to 0x24, so the check is 0xDB.
BYTE CCanBoxWalker::CheckOf(BYTE type, BYTE length, const BYTE* pData) {
    unsigned s = type + length;
    for (BYTE i = 0; i < length; ++i)
        s += pData[i];
    return static_cast<BYTE>(~s);
}

std::vector<CanBoxItem> CCanBoxWalker::Walk(const BYTE* pData, size_t len) {
    std::vector<CanBoxItem> items;
    if (!pData)
        return items;
    size_t i = 0;
    while (i < len) {
        if (pData[i] == kAck) {
            items.push_back({CanBoxItem::Kind::Ack, i, 0, 0, nullptr});
            ++i;
            continue;
        }
        if (pData[i] != kStart) {
            ++i;
            continue;
        }
        // The test for three remaining bytes comes first, so the length byte is read only if it
        // exists.
        CanBoxItem item{CanBoxItem::Kind::Truncated, i, 0, 0, nullptr};
        // The start byte, type, n, n data bytes and the check: n + 4 in all.
        if (len - i < 3 || len - i < static_cast<size_t>(pData[i + 2]) + 4u) {
            if (len - i >= 2)
                item.type = pData[i + 1];
            items.push_back(item);
            // The rest of the payload is not searched for further items.
            break;
        }
        item.type = pData[i + 1];
        item.length = pData[i + 2];
        item.data = pData + i + 3;
        const BYTE check = pData[i + 3 + item.length];
        item.kind = check == CheckOf(item.type, item.length, item.data) ? CanBoxItem::Kind::Message
                                                                        : CanBoxItem::Kind::BadCheck;
        items.push_back(item);
        // A message with a bad check is stepped over by its stated length as well, so start bytes
        // inside its data are not taken for new messages.
        i += item.length + 4u;
    }
    return items;
}
