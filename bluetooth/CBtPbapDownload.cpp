/*
 * Handles the stack's phone book callbacks: a connection starts a download, the entries become
 * contacts or call-log records in the context, and the end of a list either starts the next one or
 * reports the result and disconnects. The context's `downloadType` steers all of this: 0 is the
 * phone book, while 1 leads through call lists 1, 2 and 3 in turn. Whoever changes it during a
 * transfer changes how the entries still to come are stored.
 */
#include "bluetooth/CBtPbapDownload.h"

#include <cstring>
#include <string>

#include "bluetooth/BtCallbackLog.h"
#include "bluetooth/BtDebugLog.h"
#include "bluetooth/BtText.h"
#include "bluetooth/CBtContext.h"
#include "bluetooth/CBtHostBinding.h"
#include "bluetooth/CBtModule.h"
#include "windebug.h"

namespace {

void CallAddr(BtApi api, const CBtContext::Address& a) {
    BtStackAddr addr;
    std::memcpy(addr.address, a.data(), 6);
    if (CBtHostBinding* binding = CBtModule::Binding())
        binding->Call<BtStackFnAddr>(api, &addr);
}

void StartList(int32_t type, int32_t max) {
    if (CBtHostBinding* binding = CBtModule::Binding())
        binding->Call<BtStackFnPbapDownload>(BtApi::k_start_download_pbap, 0, type, max, 0);
}

} // namespace

void CBtPbapDownload::ConnectionState(int32_t state, const BtStackAddr* address) {
    OutputDebugStringA("==>[BT_CALLBACK]pbap_connection_state_callback()\r\n");
    BtCallbackLog::Int(u"state", state);
    BtCallbackLog::Address(address);
    CBtContext* ctx = CBtModule::Context();
    if (!ctx)
        return;
    // State 1 is the connected state; anything else is treated as the end of the connection.
    ctx->pbapConnected = state == 1;
    if (state == 1) {
        if (ctx->downloadType != 0) {
            // Emptied once, before the first list, because the call lists that follow are all
            // collected in the same log.
            ctx->callLog.Clear();
            StartList(1, 100);
        } else {
            ctx->EmptyContacts();
            StartList(0, 10000);
        }
        CBtModule::Raise(ZEL_BT_EVENT_PB_SYNC_STATE, 1, nullptr, 0);
        return;
    }
    // `exchange` reads and clears the flag in one step, so the event goes out only if a download
    // was still marked as running; after `OnListEnd` has cleared it, nothing is raised here.
    if (ctx->downloadRunning.exchange(false))
        CBtModule::Raise(ZEL_BT_EVENT_PB_SYNC_STATE, 0, nullptr, 0);
}

// Joins the parts that are not empty with single spaces. Family "Li", given "Wei" and no middle
// name give "Li Wei" with `familyFirst`, else "Wei Li". A middle name alone gives an empty result,
// which makes `OnEntry` fall back to the number.
void CBtPbapDownload::BuildName(const WCHAR* family, const WCHAR* given, const WCHAR* middle,
                                bool familyFirst, WCHAR* out, size_t capacity) {
    std::u16string f(family), g(given), m(middle), name;
    auto join = [](std::initializer_list<const std::u16string*> parts) {
        std::u16string text;
        for (const auto* p : parts)
            if (!p->empty())
                text += (text.empty() ? u"" : u" ") + *p;
        return text;
    };
    if (g.empty())
        name = f.empty() ? u"" : join({&m, &f});
    else if (f.empty())
        name = join({&g, &m});
    else
        name = familyFirst ? join({&f, &m, &g}) : join({&g, &m, &f});
    if (name.size() > 126)
        name.resize(126);
    BtText::Copy(name.c_str(), out, capacity);
}

// Gives a number that grows with the time, not true seconds, as each month counts 31 days. 1
// January 1990, 00:00:00 gives (1 * 31 + 1) * 86400 = 2764800. Index 1 holds the seconds and index
// 6 the year, which must be the full one: below 1990 the unsigned subtraction wraps.
DWORD CBtPbapDownload::SortKey(const int32_t* t) {
    const uint32_t second = static_cast<uint32_t>(t[1]), minute = static_cast<uint32_t>(t[2]),
                   hour = static_cast<uint32_t>(t[3]), day = static_cast<uint32_t>(t[4]),
                   month = static_cast<uint32_t>(t[5]), year = static_cast<uint32_t>(t[6]);
    return (((((year - 1990u) * 12u + month) * 31u + day) * 24u + hour) * 60u + minute) * 60u + second;
}

// Relies on `Download` having checked that the context exists.
void CBtPbapDownload::OnEntry(const BtStackPbapEntry& entry, int32_t listType) {
    CBtContext* ctx = CBtModule::Context();
    const bool phonebook = ctx->downloadType == 0;
    PhonebookContact contact;
    BtCallLogEntry log{};
    log.callType = 1;
    WCHAR family[32] = {}, given[32] = {}, middle[32] = {};
    for (uint32_t i = 0; i < entry.propertyCount && entry.properties; ++i) {
        const BtStackPbapProperty& p = entry.properties[i];
        const char* text = p.text ? p.text : "";
        if (p.id == 0)
            BtText::Utf8ToText(text, family, 32);
        else if (p.id == 1)
            BtText::Utf8ToText(text, given, 32);
        else if (p.id == 2)
            BtText::Utf8ToText(text, middle, 32);
        else if (p.id >= 10 && p.id <= 24) {
            if (phonebook) {
                PhonebookNumber number{};
                // A contact collects all its numbers, but a call-log record has room for one, so
                // there a later number property overwrites an earlier one.
                number.type = p.id == 11 ? 3 : p.id == 12 ? 2 : p.id == 16 ? 4 : 1;
                BtText::Utf8ToText(text, number.szNumber, 20);
                contact.numbers.push_back(number);
            } else {
                BtText::Utf8ToText(text, log.szNumber, 20);
            }
        }
    }
    WCHAR name[32];
    BuildName(family, given, middle, ctx->Settings().bVcardFamilyNameFirst != 0, name, 32);
    // Without a name the number is shown instead, for a contact the first one, and "Unknown" if
    // there is none either.
    if (!name[0]) {
        const WCHAR* number =
            phonebook ? (contact.numbers.empty() ? u"" : contact.numbers[0].szNumber) : log.szNumber;
        BtText::Copy(number[0] ? number : u"Unknown", name, 32);
    }
    if (phonebook) {
        BtText::Copy(name, contact.szName, 32);
        contact.numberCount = static_cast<DWORD>(contact.numbers.size());
        ctx->contacts.Add(contact);
        return;
    }
    BtText::Copy(name, log.szName, 32);
    // The log is ordered by time, so a call without one is dropped.
    if (!entry.callTime)
        return;
    const int32_t* t = entry.callTime;
    swprintf(log.szDate, 14, u"%02d/%02d/%02d", t[6], t[5], t[4]);
    swprintf(log.szTime, 14, u"%02d:%02d:%02d", t[3], t[2], t[1]);
    log.callType = listType == 1 ? 3 : listType == 2 ? 1 : listType == 3 ? 2 : 1;
    log.sortKey = SortKey(t);
    ctx->AddCallLogEntry(log);
}

void CBtPbapDownload::Download(int32_t status, int32_t location, int32_t listType, int32_t current,
                               int32_t total, const BtStackPbapEntry* entry) {
    if (BtDebugLog::IsOn())
        OutputDebugStringA("==>[BT_CALLBACK]pbap_download_callback()\r\n");
    BtCallbackLog::Int(u"status", status);
    BtCallbackLog::Int(u"location", location);
    BtCallbackLog::Int(u"listType", listType);
    BtCallbackLog::Int(u"current", current);
    BtCallbackLog::Int(u"total", total);
    CBtContext* ctx = CBtModule::Context();
    if (!ctx)
        return;
    // Stored before the status is looked at, so that an entry arriving with the final status is
    // still part of the reported list.
    if (entry && entry->propertyCount > 0)
        OnEntry(*entry, listType);
    switch (status) {
    case 0:
        OnListEnd();
        break;
    case 4:
        CBtModule::Raise(ZEL_BT_EVENT_PB_SYNC_STATE, 0, nullptr, 0);
        ctx->downloadRunning = false;
        break;
    case 1:
        break;
    default:
        ctx->downloadRunning = false;
        break;
    }
}

// For the phone book one list is the whole download. For the call log, types 1 and 2 request the
// next list and return; only after the third does the client get the log, with the number of
// records as the length.
void CBtPbapDownload::OnListEnd() {
    CBtContext* ctx = CBtModule::Context();
    const BYTE type = ctx->downloadType;
    if (type == 0) {
        CBtModule::Raise(ZEL_BT_EVENT_PHONEBOOK_DOWNLOADED, 0, &ctx->contacts,
                         static_cast<int>(ctx->contacts.Count()));
        ctx->downloadRunning = false;
        CallAddr(BtApi::k_disconnect_pbap, ctx->HandsFreeDevice());
        return;
    }
    if (BtDebugLog::IsOn())
        NKDbgPrintfW(u"[BT_ADAPTER] <%s>, DownloadType=%d\r\n", u"pbap_download_callback", type);
    if (type == 1 || type == 2) {
        // Advanced before the request, because the callbacks for the new list read it to decide
        // what follows.
        ctx->downloadType = static_cast<BYTE>(type + 1);
        StartList(type + 1, 100);
        return;
    }
    ctx->downloadType = 0;
    CBtModule::Raise(ZEL_BT_EVENT_CALLLOG_DOWNLOADED, 0, &ctx->callLog,
                     static_cast<int>(ctx->callLog.Count()));
    ctx->downloadRunning = false;
    CallAddr(BtApi::k_disconnect_pbap, ctx->HandsFreeDevice());
}
