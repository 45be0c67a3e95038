// Each phone's stored phonebook, the download sequence around it, the call log and caller names.
#include <cstdio>

#include "base/WholeFile.h"
#include "BtControllerApi.h"
#include "BtControllerText.h"
#include "BtText.h"
#include "PanelBluetoothMain.h"
#include "PanelBluetoothWrapper.h"
#include "PhonebookRecordCodec.h"
#include "PhoneNumberMatch.h"
#include "windebug.h"
#include "winfile.h"

namespace {

const WCHAR kResidentFlash[] = u"\\ResidentFlash\\";

} // namespace

// The address must already have dashes in place of colons to give a valid file name. A null
// address gives a path ending in "Phonebook\.pb".
void CPanelBluetoothWrapper::PhonebookFileName(const WCHAR* address, WCHAR* path, size_t cchPath) {
    swprintf(path, cchPath, u"%sPhonebook\\%s.pb", kResidentFlash, address ? address : u"");
}

void CPanelBluetoothWrapper::FreeStoredContacts() {
    // The nodes hold untyped pointers, so the contacts are deleted through a cast here, before
    // ClearItems drops the nodes that lead to them.
    for (const CNodeList::Node* node = m_StoredContacts.GetHead(); node; node = node->pNext)
        delete static_cast<PhonebookContact*>(node->pData);
    m_StoredContacts.ClearItems();
}

void CPanelBluetoothWrapper::WritePhonebookRecord(const PhonebookContact& contact, std::vector<BYTE>* file) {
    if (file)
        CPhonebookRecordCodec::Append(contact, file);
}

// The new file is written beside the old one and replaces it only when complete, so that a power cut
// during the save leaves the old phonebook.
void CPanelBluetoothWrapper::SavePhonebook() {
    // The download is over whatever becomes of the contacts, so the flag and the cancel timer are
    // cleared before any early return.
    m_bDownloading = 0;
    KillTimerOf(TIMER_BT_AUTO_CANCLE_DOWNLOAD_PB);
    // A phonebook is taken only if the refresh timer, automatic download or the panel in state 1
    // was waiting for it. An unasked one changes neither the file nor the shown list.
    bool asked = m_bPBRequestedByTimer || m_bAutoDownloadFlag ||
                 (m_pPanelMain && m_pPanelMain->GetPhonebookState() == 1);
    if (!asked) {
        if (m_pPanelMain)
            m_pPanelMain->OnDownloadFinished();
        return;
    }
    m_bPBRequestedByTimer = 0;
    // The panel and the file are both fed from this one snapshot, so they agree even if the
    // adapter changes its list meanwhile.
    std::vector<PhonebookContact> contacts =
        m_pPhonebookList ? m_pPhonebookList->Snapshot() : std::vector<PhonebookContact>{};
    // An empty delivery returns before the contact list is cleared and before the file is
    // replaced, so the phonebook saved earlier survives.
    if (contacts.empty()) {
        if (m_pPanelMain) {
            m_pPanelMain->OnDownloadFinished();
            m_pPanelMain->OnPhonebookLoaded(0);
        }
        return;
    }
    if (m_pPanelMain)
        m_pPanelMain->ClearContactList();
    DWORD start = GetTickCount();
    WCHAR path[MAX_PATH] = {};
    std::vector<BYTE> file;
    std::vector<BYTE>* pFile = nullptr;
    // Without a connected address there is no file name: the contacts are still shown, but pFile
    // stays null and WritePhonebookRecord does nothing.
    if (m_strConnectedDevAddr[0]) {
        PhonebookFileName(m_strConnectedDevAddr, path, MAX_PATH);
        WCHAR folder[MAX_PATH];
        swprintf(folder, MAX_PATH, u"%sPhonebook\\", kResidentFlash);
        // CreateDirectory makes one level at a time, so the parent comes first. It also fails when
        // the folder exists, which does no harm here.
        CreateDirectory(kResidentFlash, nullptr);
        CreateDirectory(folder, nullptr);
        NKDbgPrintfW(u"\n*************Begin SavePhonebook.%s*************\n", path);
        // Room for two numbers per contact; more numbers only make the vector grow.
        file.reserve(contacts.size() * (kPhonebookContactBytes + 2 * kPhonebookNumberBytes));
        pFile = &file;
    }
    if (m_pPanelMain)
        m_pPanelMain->AddContacts(contacts);
    for (const PhonebookContact& contact : contacts)
        WritePhonebookRecord(contact, pFile);
    if (pFile) {
        if (CWholeFile::Replace(path, file)) {
            NKDbgPrintfW(u"\n*************end SavePhonebook.cnt=%d, take %dms*************\n",
                         static_cast<int>(contacts.size()), static_cast<int>(GetTickCount() - start));
        } else {
            NKDbgPrintfW(u"\n*************Open file FAILED!!!.%s*************\n", path);
        }
    }
    // The call log follows a second later, even if the file could not be written.
    // OnDownloadFinished is not called on this path, because the call log step does that at its
    // end.
    SetTimerOf(TIMER_BT_AUTO_DOWNLOAD_CALLLOG, 1000);
    if (m_pPanelMain)
        m_pPanelMain->OnPhonebookLoaded(static_cast<int>(contacts.size()));
}

// Returns the number of contacts loaded, 0 if the file cannot be read. The former contacts are
// freed before reading, so a phone without a file does not show or look up another phone's names.
int CPanelBluetoothWrapper::LoadStoredPhonebook(const WCHAR* address) {
    DWORD start = GetTickCount();
    WCHAR path[MAX_PATH];
    PhonebookFileName(address, path, MAX_PATH);
    NKDbgPrintfW(u"\n*************Begin LoadStoredPhonebook.%s*************\n", path);
    FreeStoredContacts();
    if (m_pPanelMain)
        m_pPanelMain->ClearContactList();
    std::vector<BYTE> bytes;
    if (!CWholeFile::Read(path, &bytes)) {
        NKDbgPrintfW(u"ERROR: phonbook data file not found,%s\n", path);
        return 0;
    }
    std::vector<PhonebookContact> contacts;
    // A damaged file is not refused: the contacts decoded before the damage are used like those of
    // a good file.
    if (!CPhonebookRecordCodec::Decode(bytes.data(), bytes.size(), &contacts))
        NKDbgPrintfW(u"ERROR: phonebook file damaged after %d contacts,%s\n",
                     static_cast<int>(contacts.size()), path);
    // The panel must get the contacts before the loop below, which moves their contents away.
    if (m_pPanelMain)
        m_pPanelMain->AddContacts(contacts);
    for (PhonebookContact& contact : contacts) {
        auto* stored = new PhonebookContact(std::move(contact));
        // From here the list owns the contact, until FreeStoredContacts deletes it. The id is read
        // from the new object, as the old one has been moved from.
        m_StoredContacts.Add(stored, static_cast<int>(stored->id));
    }
    int count = m_StoredContacts.GetCount();
    if (m_pPanelMain) {
        m_pPanelMain->SetStoredPhonebookFlag(count > 0);
        m_pPanelMain->OnPhonebookLoaded(count);
    }
    NKDbgPrintfW(u"\n*************End LoadStoredPhonebook, total count:%d,  take %d ms*************\n", count,
                 static_cast<int>(GetTickCount() - start));
    return count;
}

void CPanelBluetoothWrapper::OnNotifyPBSyncState(int state) {
    NKDbgPrintfW(u"MSG:[CPanelBluetoothWrapper::OnNotifyPBSyncState]: %d\r\n", state);
    if (state == 1) {
        m_bDownloading = 1;
        if (m_pPanelMain)
            m_pPanelMain->OnDownloadStarted();
    } else if (m_bDownloading) {
        // An end report counts only while a download is marked as running. One that comes after
        // SavePhonebook has cleared the mark is ignored and cannot report an empty phonebook over
        // the loaded one.
        m_bDownloading = 0;
        if (m_pPanelMain) {
            m_pPanelMain->OnPhonebookLoaded(0);
            m_pPanelMain->OnDownloadFinished();
        }
    }
}

void CPanelBluetoothWrapper::OnNotifyCallLogDownloaded() {
    KillTimerOf(TIMER_BT_AUTO_CANCLE_DOWNLOAD_CALLLOG);
    m_bDownloading = 0;
    if (!m_pPanelMain)
        return;
    m_pPanelMain->ClearCallLogList();
    if (m_pCallLogList)
        for (const BtCallLogEntry& entry : m_pCallLogList->Snapshot())
            m_pPanelMain->AddCallLogEntry(entry);
    m_pPanelMain->OnDownloadFinished();
}

void CPanelBluetoothWrapper::OnTimerUpdatePhonebook() {
    NKDbgPrintfW(u"==TIMER_BT_UPDATE_PHONEBOOK Downloading=%d, AutoDownloadFlag=%d \r\n", m_bDownloading,
                 m_bAutoDownloadFlag);
    if (m_bAutoDownloadFlag) {
        KillTimerOf(TIMER_BT_UPDATE_PHONEBOOK);
        return;
    }
    // The timer is left running here, so the refresh is tried again at its next tick, when the
    // current download may be over.
    if (m_bDownloading)
        return;
    KillTimerOf(TIMER_BT_UPDATE_PHONEBOOK);
    if (m_bCarPlaySession || !m_bHFPConnected)
        return;
    NKDbgPrintfW(u"MSG:[CPanelBluetoothWrapper::BTTimerProc]: BT_DownloadPB \r\n");
    // Set before the request, because SavePhonebook would otherwise drop the delivery as unasked.
    m_bPBRequestedByTimer = 1;
    m_pApi->DownloadPB(1);
    NKDbgPrintfW(u"MSG:[CPanelBluetoothWrapper::OnNotifyPBSyncState]: %d\r\n", 1);
    // The download is marked and shown as started at once, as OnNotifyPBSyncState does for state
    // 1, without waiting for the adapter's report.
    m_bDownloading = 1;
    if (m_pPanelMain)
        m_pPanelMain->OnDownloadStarted();
    SetTimerOf(TIMER_BT_AUTO_CANCLE_DOWNLOAD_PB, 5000);
}

// Second half of the sequence begun by SavePhonebook. Each path that gives up must call
// OnDownloadFinished, or the panel would go on waiting; when the log is requested,
// OnNotifyCallLogDownloaded does it.
void CPanelBluetoothWrapper::OnTimerAutoDownloadCallLog() {
    NKDbgPrintfW(u"==TIMER_BT_AUTO_DOWNLOAD_CALLLOG Downloading=%d, AutoDownloadFlag=%d \r\n", m_bDownloading,
                 m_bAutoDownloadFlag);
    if (m_bAutoDownloadFlag) {
        KillTimerOf(TIMER_BT_AUTO_DOWNLOAD_CALLLOG);
        if (m_pPanelMain)
            m_pPanelMain->OnDownloadFinished();
        return;
    }
    if (m_bDownloading)
        return;
    KillTimerOf(TIMER_BT_AUTO_DOWNLOAD_CALLLOG);
    if (!m_bCarPlaySession && m_bHFPConnected) {
        NKDbgPrintfW(u"MSG:[CPanelBluetoothWrapper::BTTimerProc]: BT_GetCallLog \r\n");
        m_pApi->GetCallLog(0);
        SetTimerOf(TIMER_BT_AUTO_CANCLE_DOWNLOAD_CALLLOG, 5000);
    } else if (m_pPanelMain) {
        m_pPanelMain->OnDownloadFinished();
    }
}

// The delivered phonebook is read under its own lock: a disconnection may empty it meanwhile.
const WCHAR* CPanelBluetoothWrapper::LookupCallerName(const WCHAR* number, WCHAR* name, size_t cchName) {
    DWORD start = GetTickCount();
    int examined = 0;
    // One test serves both searches, so the examined count in the log covers the stored and the
    // delivered contacts together.
    auto matches = [&](const PhonebookContact& contact) {
        ++examined;
        for (const PhonebookNumber& n : contact.numbers)
            if (PhoneNumbersMatch(number, n.szNumber))
                return true;
        return false;
    };
    const PhonebookContact* found = nullptr;
    // The stored contacts come first; the delivered phonebook is searched only if they give no
    // match.
    for (const CNodeList::Node* node = m_StoredContacts.GetHead(); node && !found; node = node->pNext)
        if (matches(*static_cast<const PhonebookContact*>(node->pData)))
            found = static_cast<const PhonebookContact*>(node->pData);
    // Find copies the match into this object, which must outlive the block below because found may
    // point to it until the name is copied.
    PhonebookContact delivered;
    if (!found && m_pPhonebookList && m_pPhonebookList->Find(matches, &delivered) >= 0)
        found = &delivered;
    if (found)
        BtText::Copy(found->szName, name, cchName);
    NKDbgPrintfW(u"####Search name for number=%s, ret=%s,search_cnt=%d, take %dms\r\n", number,
                 found ? name : u"(null)", examined, static_cast<int>(GetTickCount() - start));
    // On no match the result is null and the caller's buffer is left as it was, so the caller must
    // test the result before using the name.
    return found ? name : nullptr;
}
