/*
 * Prints each adapter event as one line on stdout and counts it by id, so that another thread can
 * wait for it. Callback formats the event first, then prints, counts and wakes waiters under
 * s_mutex; WaitFor sleeps on s_cv until the count has passed the caller's number. Format chooses
 * the payload's type from the id alone, so id and data must belong together.
 */
#include "BtEventPrinter.h"

#include <chrono>
#include <cstdio>

#include "bluetooth/BtAdapterTypes.h"
#include "bluetooth/BtRecordList.h"
#include "bluetooth/PhonebookContact.h"

// Guards s_counts and keeps printing and counting together as one step.
std::mutex BtEventPrinter::s_mutex;
std::condition_variable BtEventPrinter::s_cv;
// Events printed so far per id. The counts only go up, so callers remember how many they have
// already seen.
std::map<DWORD, unsigned> BtEventPrinter::s_counts;

namespace {

// Stops at a zero or after max units, whichever comes first, so a full field needs no terminator.
// The max given must not exceed the field's length.
std::string Utf8(const WCHAR* text, size_t max = 1024) {
    std::string out;
    for (size_t i = 0; i < max && text[i]; ++i) {
        uint32_t c = text[i];
        // The test of i + 1 against max keeps the look at the second half inside the field. A
        // surrogate without its partner falls through to the three-byte form.
        if (c >= 0xD800 && c <= 0xDBFF && i + 1 < max && text[i + 1] >= 0xDC00 && text[i + 1] <= 0xDFFF) {
            // Joins the two halves: D83D DE00 gives 0x10000 + 0xF400 + 0x200 = 0x1F600, written
            // below as F0 9F 98 80. The extra ++i skips the second half.
            c = 0x10000 + ((c - 0xD800) << 10) + (text[i + 1] - 0xDC00);
            ++i;
        }
        if (c < 0x80) {
            out += static_cast<char>(c);
        } else if (c < 0x800) {
            // Two bytes carry 5 + 6 bits: 0xE9 becomes C3 A9.
            out += static_cast<char>(0xC0 | (c >> 6));
            out += static_cast<char>(0x80 | (c & 0x3F));
        } else if (c < 0x10000) {
            out += static_cast<char>(0xE0 | (c >> 12));
            out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (c & 0x3F));
        } else {
            out += static_cast<char>(0xF0 | (c >> 18));
            out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
            out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (c & 0x3F));
        }
    }
    return out;
}

// The payload is the list object itself, not an array of records, so the event's length plays no
// part. An empty list adds nothing to the line.
std::string Devices(const void* data) {
    std::string out;
    for (const auto& d : static_cast<const BtRecordList<BtDeviceRecord>*>(data)->Snapshot())
        out += " [" + Utf8(d.szID, 5) + " " + Utf8(d.szName, 32) + " " + Utf8(d.szAddress, 18) +
               " hfp=" + std::to_string(d.bHfpConnected) + " uuids=" + std::to_string(d.nUuidCount) + "]";
    return out;
}

// Shows at most 20 contacts, each number as type:number. With 21 or more, dots mark the rest;
// exactly 20 end without dots.
std::string Contacts(const void* data) {
    std::string out;
    auto contacts = static_cast<const BtRecordList<PhonebookContact>*>(data)->Snapshot();
    for (size_t i = 0; i < contacts.size() && i < 20; ++i) {
        out += " [" + Utf8(contacts[i].szName, 32);
        for (const auto& n : contacts[i].numbers)
            out += " " + std::to_string(n.type) + ":" + Utf8(n.szNumber, 20);
        out += "]";
    }
    if (contacts.size() > 20)
        out += " ...";
    return out;
}

// Same limit of 20 entries as Contacts, to keep a long log on a readable line.
std::string CallLog(const void* data) {
    std::string out;
    auto entries = static_cast<const BtRecordList<BtCallLogEntry>*>(data)->Snapshot();
    for (size_t i = 0; i < entries.size() && i < 20; ++i)
        out += " [" + std::to_string(entries[i].callType) + " " + Utf8(entries[i].szNumber, 20) + " " +
               Utf8(entries[i].szName, 32) + " " + Utf8(entries[i].szDate, 14) + " " +
               Utf8(entries[i].szTime, 14) + "]";
    if (entries.size() > 20)
        out += " ...";
    return out;
}

} // namespace

std::string BtEventPrinter::Format(DWORD id, int value, const void* data, int length) {
    std::string line = "event " + std::to_string(id) + " value=" + std::to_string(value) +
                       " length=" + std::to_string(length);
    // Without a payload the line ends here, so the cases below can read through data.
    if (!data)
        return line;
    switch (id) {
    // These three ids carry the same kind of device list.
    case ZEL_BT_EVENT_INQUIRY_DEVICE:
    case ZEL_BT_EVENT_PAIRED_LIST:
    case ZEL_BT_EVENT_DEVICE_FOUND:
        return line + Devices(data);
    case ZEL_BT_EVENT_PHONEBOOK_DOWNLOADED:
        return line + Contacts(data);
    case ZEL_BT_EVENT_CALLLOG_DOWNLOADED:
        return line + CallLog(data);
    // In this and the following record cases, the number passed to Utf8 bounds the read of each
    // text field.
    case ZEL_BT_EVENT_PAIR_REQUEST: {
        const auto* r = static_cast<const BtPairRequest*>(data);
        return line + " id=" + Utf8(r->szID, 5) + " name=" + Utf8(r->szName, 32) +
               " address=" + Utf8(r->szAddress, 18) + " passkey=" + Utf8(r->szPasskey, 10);
    }
    case ZEL_BT_EVENT_CALL_STATUS: {
        const auto* r = static_cast<const BtCallRecord*>(data);
        return line + " index=" + std::to_string(r->index) + " state=" + std::to_string(r->state) +
               " number=" + Utf8(r->szNumber, 20);
    }
    case ZEL_BT_EVENT_MEDIA_INFO: {
        const auto* r = static_cast<const BtMediaInfo*>(data);
        return line + " title=" + Utf8(r->szTitle, 30) + " artist=" + Utf8(r->szArtist, 30) +
               " album=" + Utf8(r->szAlbum, 30);
    }
    case ZEL_BT_EVENT_PLAY_POSITION: {
        const auto* r = static_cast<const BtPlayPosition*>(data);
        return line + " total=" + std::to_string(r->total) + " position=" + std::to_string(r->position) +
               " state=" + std::to_string(r->state);
    }
    case ZEL_BT_EVENT_SETTINGS: {
        const auto* r = static_cast<const BtSettingsBlock*>(data);
        return line + " autoConnect=" + std::to_string(r->bAutoConnect) +
               " autoAnswer=" + std::to_string(r->bAutoAnswer) +
               " autoSyncPB=" + std::to_string(r->bAutoSyncPB) +
               " familyFirst=" + std::to_string(r->bVcardFamilyNameFirst);
    }
    case ZEL_BT_EVENT_HFP_CONNECT_STATE:
    case ZEL_BT_EVENT_OPERATOR_NAME:
    case ZEL_BT_EVENT_LOCAL_ADDRESS:
    case ZEL_BT_EVENT_LOCAL_NAME:
    case ZEL_BT_EVENT_MODULE_INFO:
        // Here length is taken as the most UTF-16 units to read, not as bytes; a zero ends the
        // text sooner.
        return line + " text=" + Utf8(static_cast<const WCHAR*>(data), static_cast<size_t>(length));
    // Any other id is shown as hex, two digits a byte with the high half first: 0x3F gives "3F".
    // The dump stops at 64 bytes, while the line's length= still tells the full size.
    default: {
        static const char digits[] = "0123456789ABCDEF";
        line += " bytes=";
        const auto* p = static_cast<const uint8_t*>(data);
        for (int i = 0; i < length && i < 64; ++i) {
            line += digits[p[i] >> 4];
            line += digits[p[i] & 15];
        }
        return line;
    }
    }
}

// Formatting happens before the lock is taken, so a large payload doesn't hold up waiters. The
// payload is read only during this call; no pointer to it is kept.
void BtEventPrinter::Callback(DWORD id, int value, void* data, int length) {
    std::string line = Format(id, value, data, length);
    std::lock_guard<std::mutex> lock(s_mutex);
    std::printf("%s\n", line.c_str());
    // Output to a pipe or file is normally buffered in blocks; flushing lets a reader see each
    // event at once.
    std::fflush(stdout);
    // Counted after printing, so when a wait succeeds the event's line is already out.
    ++s_counts[id];
    // Wakes every waiter, since they may be waiting for different ids; each checks its own count.
    s_cv.notify_all();
}

// Looking up an id not seen yet inserts it with 0, so even this read changes the map and needs the
// lock.
unsigned BtEventPrinter::Count(DWORD id) {
    std::lock_guard<std::mutex> lock(s_mutex);
    return s_counts[id];
}

// The condition is tested before sleeping, so an event already counted returns at once. Wakeups
// for other ids go back to sleep for the time left; false means the count was still not above seen
// at the timeout.
bool BtEventPrinter::WaitFor(DWORD id, unsigned seen, int timeoutMs) {
    std::unique_lock<std::mutex> lock(s_mutex);
    return s_cv.wait_for(lock, std::chrono::milliseconds(timeoutMs), [&] { return s_counts[id] > seen; });
}
