/*
 * Holds the state that the stack callbacks and the rest of the module share: device lists, call
 * slots, settings and the addresses of the connected devices. One mutex guards the settings,
 * slots, addresses and text fields, while the lists are used without taking it. Settings and the
 * primary device's address are read from one registry key under the current user. Methods here
 * that take the mutex must not be called while it is held, as it is not recursive.
 */
#include "bluetooth/CBtContext.h"

#include <cstring>

#include "bluetooth/AudioPlayer.h"
#include "bluetooth/BtDebugLog.h"
#include "bluetooth/BtText.h"
#include "bluetooth/CBtHostBinding.h"
#include "bluetooth/CBtModule.h"
#include "bluetooth/PcmPlayer.h"
#include "windebug.h"
#include "winreg.h"

namespace {

const WCHAR kSettingsKey[] = u"Software\\QUILLONUI\\";
const WCHAR kPrimaryValue[] = u"btPrimaryDeviceAddr";

// Returns 0 for a null key, a missing value, a wrong type or data longer than four bytes, so
// callers cannot tell these from a stored 0.
DWORD ReadDword(HKEY key, const WCHAR* name) {
    DWORD value = 0, size = sizeof value, type = 0;
    if (!key ||
        RegQueryValueEx(key, name, nullptr, &type, reinterpret_cast<BYTE*>(&value), &size) != ERROR_SUCCESS ||
        type != REG_DWORD)
        return 0;
    return value;
}

} // namespace

CBtContext::CBtContext(const BtSetupRecord* setup) {
    if (setup)
        m_setup = *setup;
    ReadSettings();
    // The first FALSE makes the events auto-reset, so a signal wakes one waiter and is then used
    // up. The second makes them start unsignalled.
    hfpEvent = CreateEvent(nullptr, FALSE, FALSE, nullptr);
    a2dpEvent = CreateEvent(nullptr, FALSE, FALSE, nullptr);
    avrcpEvent = CreateEvent(nullptr, FALSE, FALSE, nullptr);
    sppEvent = CreateEvent(nullptr, FALSE, FALSE, nullptr);
    stopEvent = CreateEvent(nullptr, FALSE, FALSE, nullptr);
    CreatePlayers();
}

void CBtContext::ReadSettings() {
    HKEY key = nullptr; // a missing key reads as missing values: 0
    if (RegOpenKeyEx(HKEY_CURRENT_USER, kSettingsKey, 0, 0, &key) != ERROR_SUCCESS)
        key = nullptr;
    // Held across all four reads, so Settings() cannot return a block that mixes old and new
    // values.
    std::lock_guard<std::mutex> lock(m_mutex);
    m_settings.bAutoAnswer = ReadDword(key, u"bCallAutoAnswer");
    m_settings.bAutoConnect = ReadDword(key, u"bBluetoothAutoConnect");
    m_settings.bAutoSyncPB = ReadDword(key, u"bContactAutoDownload");
    // Stored the other way round: a value of 0, or none at all, sets the field to 1, and anything
    // else sets it to 0. SetSetting writes the field directly, without this inversion.
    m_settings.bVcardFamilyNameFirst = ReadDword(key, u"bVcardFirstNameFirst") == 0 ? 1 : 0;
    if (key)
        RegCloseKey(key);
    if (BtDebugLog::IsOn()) {
        NKDbgPrintfW(u"[BT_CONTEXT] setup.bAutoAnswer=%d \r\n", m_settings.bAutoAnswer);
        NKDbgPrintfW(u"[BT_CONTEXT] setup.bAutoConnect=%d \r\n", m_settings.bAutoConnect);
        NKDbgPrintfW(u"[BT_CONTEXT] setup.bAutoSyncPB=%d \r\n", m_settings.bAutoSyncPB);
        NKDbgPrintfW(u"[BT_CONTEXT] setup.bVcardFamilyNameFirst=%d \r\n", m_settings.bVcardFamilyNameFirst);
    }
}

// A null pointer gives the all-zero address. The byte order is kept as received; the log lines
// print it from index 5 down to 0.
CBtContext::Address CBtContext::ToAddress(const BYTE* bytes) {
    Address a{};
    if (bytes)
        std::memcpy(a.data(), bytes, 6);
    return a;
}

void CBtContext::AddressText(const Address& address, WCHAR* out) {
    // The caller's buffer must hold 18 characters, since that capacity is passed on unchecked.
    BtText::AddrToText(address.data(), 6, out, 18);
}

// Builds the id from the list size: prefix P and three records give P3. Nothing is reserved, so
// the caller has to add its record before asking for the next id. On a full list it returns false
// and leaves id unwritten.
bool CBtContext::NextId(BtRecordList<BtDeviceRecord>& list, WCHAR prefix, WCHAR* id) const {
    const size_t n = list.Count();
    if (n >= static_cast<size_t>(kMaxListRecords)) {
        NKDbgPrintfW(u"[BT_CONTEXT] <%s>, list full at %d records, device skipped\r\n", u"NextId",
                     kMaxListRecords);
        return false;
    }
    WCHAR text[8];
    swprintf(text, 8, u"%c%d", prefix, static_cast<int>(n));
    BtText::Copy(text, id, 5);
    return true;
}

BOOL CBtContext::addInquiredDevice(const BtDeviceRecord& record) {
    // Devices are matched by address text alone. A second record for the same address is refused
    // even with a new name or id, and the first one stays.
    if (inquired.AddUnless(record, [&](const BtDeviceRecord& r) {
            return std::u16string_view(r.szAddress) == std::u16string_view(record.szAddress);
        }) < 0) {
        NKDbgPrintfW(u"[ERR]: addInquiredDevice failed! already exist. [%s]\r\n", record.szAddress);
        return FALSE;
    }
    return TRUE;
}

BOOL CBtContext::addPairedDevice(const BtDeviceRecord& record) {
    if (paired.AddUnless(record, [&](const BtDeviceRecord& r) {
            return std::u16string_view(r.szAddress) == std::u16string_view(record.szAddress);
        }) < 0) {
        NKDbgPrintfW(u"[ERR]: addPairedDevice failed! already exist. [%s]\r\n", record.szAddress);
        return FALSE;
    }
    if (BtDebugLog::IsOn())
        NKDbgPrintfW(u"[BT_CONTEXT] <%s>, ID=%s, name=%s, addr=%s\r\n", u"addPairedDevice", record.szID,
                     record.szName, record.szAddress);
    return TRUE;
}

bool CBtContext::FindById(const BtRecordList<BtDeviceRecord>& list, const WCHAR* id,
                          BtDeviceRecord* out) const {
    if (!id)
        return false;
    return list.Find(
               [&](const BtDeviceRecord& r) {
                   return std::u16string_view(r.szID) == std::u16string_view(id);
               },
               out) >= 0;
}

bool CBtContext::FindByAddress(const BtRecordList<BtDeviceRecord>& list, const Address& address,
                               BtDeviceRecord* out) const {
    WCHAR text[18];
    AddressText(address, text);
    // Records hold the address only as text, so the bytes are converted once and compared as text.
    // A match depends on the records having been formatted by the same conversion.
    return list.Find([&](const BtDeviceRecord& r) { return std::u16string_view(r.szAddress) == text; },
                     out) >= 0;
}

void CBtContext::RefreshPairedList() {
    // Cleared first because addPairedDevice refuses an address that is already listed, which would
    // keep old names and connection flags. Without a binding the list simply stays empty.
    paired.Clear();
    if (CBtHostBinding* binding = CBtModule::Binding())
        binding->Call<BtStackFn>(BtApi::k_get_pairied_device);
}

void CBtContext::AddCallLogEntry(const BtCallLogEntry& entry) {
    // The test holds for entries with an equal or smaller key, which keeps the log in descending
    // order. Adding 5 to 9, 5, 3 passes over 9 and stops at the existing 5, so the new entry goes
    // ahead of it.
    callLog.InsertBefore(entry, [&](const BtCallLogEntry& e) { return e.sortKey <= entry.sortKey; });
}

bool CBtContext::SetCallState(DWORD callId, BYTE state) {
    // Ids are 1-based; an id of 0 would wrap in the index below. The false result tells
    // HfCurrentCalls to raise no events.
    if (callId < 1 || callId > kCallSlots) {
        NKDbgPrintfW(u"[BT_CONTEXT] <%s>, call id %u out of range, ignored\r\n", u"SetCallState", callId);
        return false;
    }
    std::lock_guard<std::mutex> lock(m_mutex);
    m_callSlots[callId - 1] = state;
    return true;
}

BYTE CBtContext::CallState(DWORD callId) const {
    std::lock_guard<std::mutex> lock(m_mutex);
    // An id out of range reads as 0, the same as a free slot.
    return callId >= 1 && callId <= kCallSlots ? m_callSlots[callId - 1] : 0;
}

DWORD CBtContext::CallCount() const {
    std::lock_guard<std::mutex> lock(m_mutex);
    DWORD n = 0;
    for (BYTE s : m_callSlots)
        n += s != 0;
    return n;
}

DWORD CBtContext::ClearCalls() {
    // CallCount locks the mutex itself, so it has to finish before the lock below is taken; the
    // other order would deadlock.
    DWORD before = CallCount();
    std::lock_guard<std::mutex> lock(m_mutex);
    std::memset(m_callSlots, 0, sizeof m_callSlots);
    return before;
}

BtSettingsBlock CBtContext::Settings() const {
    std::lock_guard<std::mutex> lock(m_mutex);
    // Returned by value, so the caller can read the fields after the lock is gone.
    return m_settings;
}

void CBtContext::SetSetting(int index, DWORD value) {
    std::lock_guard<std::mutex> lock(m_mutex);
    // Changes only the copy in memory; nothing is written to the registry here. Indexes not listed
    // are ignored.
    switch (index) {
    case 0:
        m_settings.bAutoConnect = value;
        break;
    case 1:
        m_settings.bAutoAnswer = value;
        break;
    case 2:
        m_settings.bAutoSyncPB = value;
        break;
    case 8:
        m_settings.bVcardFamilyNameFirst = value;
        break;
    default:
        break;
    }
}

CBtContext::Address CBtContext::HandsFreeDevice() const {
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_hfpDevice;
}

void CBtContext::SetHandsFreeDevice(const Address& address) {
    std::lock_guard<std::mutex> lock(m_mutex);
    m_hfpDevice = address;
}

CBtContext::Address CBtContext::SppDevice() const {
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_sppDevice;
}

void CBtContext::SetSppDevice(const Address& address) {
    std::lock_guard<std::mutex> lock(m_mutex);
    m_sppDevice = address;
}

void CBtContext::SetText(WCHAR* field, size_t capacity, const WCHAR* text) {
    // Protects the field only against code that takes the same mutex, so readers of these texts
    // need it too.
    std::lock_guard<std::mutex> lock(m_mutex);
    BtText::Copy(text, field, capacity);
}

BOOL CBtContext::getPrimaryDevice(Address* out) const {
    HKEY key = nullptr;
    BOOL found = FALSE;
    Address a{};
    if (RegOpenKeyEx(HKEY_CURRENT_USER, kSettingsKey, 0, 0, &key) == ERROR_SUCCESS) {
        BYTE bytes[6];
        DWORD size = sizeof bytes, type = 0;
        // A value longer than six bytes does not fit and fails the query; a shorter one is refused
        // by the size test, so the buffer is used only when completely filled.
        found =
            RegQueryValueEx(key, kPrimaryValue, nullptr, &type, bytes, &size) == ERROR_SUCCESS && size == 6;
        if (found)
            a = ToAddress(bytes);
        RegCloseKey(key);
    }
    // The output is left alone when nothing is stored. A null pointer is allowed for callers that
    // only want to know whether an address exists.
    if (found && out)
        *out = a;
    if (BtDebugLog::IsOn()) {
        if (found)
            NKDbgPrintfW(u"[BT_CONTEXT] <%s>, addr: [%02X:%02X:%02X:%02X:%02X:%02X], \r\n",
                         u"getPrimaryDevice", a[5], a[4], a[3], a[2], a[1], a[0]);
        else
            NKDbgPrintfW(u"[BT_CONTEXT] <%s>, failed! \r\n", u"getPrimaryDevice");
    }
    return found;
}

BOOL CBtContext::setPrimaryDevice(const Address* address) {
    HKEY key = nullptr;
    DWORD disposition = 0;
    // Creates the key if it is missing, so the first address can be stored on a machine that has
    // none of these settings.
    if (RegCreateKeyEx(HKEY_CURRENT_USER, kSettingsKey, 0, nullptr, 0, 0, nullptr, &key, &disposition) !=
        ERROR_SUCCESS)
        return FALSE;
    BOOL written = FALSE;
    if (!address) {
        // A null address forgets the stored device. The method still returns FALSE, since TRUE is
        // kept for an address newly written.
        RegDeleteValue(key, kPrimaryValue);
    } else {
        Address stored{};
        // An address that is already stored is not written again, which spares the registry on
        // each reconnect of the same phone. The target is then left as it is and the result is
        // FALSE, so FALSE alone does not mean failure.
        if (!getPrimaryDevice(&stored) || stored != *address) {
            {
                // The inner scope ends the lock before the logging and the registry write.
                std::lock_guard<std::mutex> lock(m_mutex);
                m_target = *address;
            }
            NKDbgPrintfW(u"[BT_CONTEXT] <%s>, addr: [%02X:%02X:%02X:%02X:%02X:%02X], \r\n",
                         u"setPrimaryDevice", (*address)[5], (*address)[4], (*address)[3], (*address)[2],
                         (*address)[1], (*address)[0]);
            written = RegSetValueEx(key, kPrimaryValue, 0, REG_BINARY, address->data(), 6) == ERROR_SUCCESS;
        }
    }
    RegCloseKey(key);
    return written;
}

BOOL CBtContext::deletePairedDeviceById(const WCHAR* id) {
    BtDeviceRecord record{};
    // A null id is treated like an unknown one. On a match the record is copied out, so it can
    // still be used after the entry is removed.
    int index =
        id ? paired.Find([&](const BtDeviceRecord& r) { return std::u16string_view(r.szID) == id; }, &record)
           : -1;
    if (index < 0)
        return FALSE;
    if (BtDebugLog::IsOn())
        NKDbgPrintfW(u"[BT_CONTEXT] <%s>, index=%d, ID=%s, name=%s, addr=%s\r\n", u"deletePairedDeviceById",
                     index, record.szID, record.szName, record.szAddress);
    Address primary{}, address{};
    // The record has the address as text while the registry has bytes, so it is converted back for
    // the comparison.
    BtText::TextToAddr(record.szAddress, address.data(), 6);
    if (getPrimaryDevice(&primary) && primary == address) {
        {
            // Released before setPrimaryDevice, which takes the same mutex when it stores an
            // address.
            std::lock_guard<std::mutex> lock(m_mutex);
            m_target = {};
        }
        setPrimaryDevice(nullptr);
    }
    paired.RemoveAt(static_cast<size_t>(index));
    // The stack is given the position the device had in the local list, not its address. This
    // relies on both lists having the same order, so the paired list must not be sorted or
    // filtered.
    if (CBtHostBinding* binding = CBtModule::Binding())
        binding->Call<BtStackFnInt>(BtApi::k_remove_pairied_device, index);
    return TRUE;
}
