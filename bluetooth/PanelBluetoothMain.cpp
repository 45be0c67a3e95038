// What the Bluetooth controller tells the phone screen: the device, contact and call-log rows, the
// phonebook and download states, the module's start and the phone's connections.
#include "PanelBluetoothMain.h"

#include <algorithm>
#include <cstddef>

#include "gui/ListItemGL.h"
#include "gui/TexManagerGL.h"
#include "PanelBluetoothWrapper.h"
#include "shell/ResString.h"
#include "shell/ShellCommands.h"
#include "shell/UIWndProcMessages.h"
#include "shell/WinMain.h"

namespace {

// Fills the phone screen's lists and moves its state flags as the controller reports devices,
// contacts, calls and connections. A pushed record is copied to the end of a deque, and its row is
// given a pointer to that copy, so the clearing methods empty the list before the deque. The
// search, download and hands-free flags set here decide which controls are enabled and how later
// taps are taken. Device rows are keyed 2, 1 or 0 for connected, paired and found, and the tap
// handling reads those keys back.
constexpr int kKeyConnected = 2;
constexpr int kKeyPaired = 1;
constexpr int kKeyFound = 0;
const float kWhite[4] = {1.0f, 1.0f, 1.0f, 1.0f};
// Missed calls are drawn in red.
const float kMissedRed[4] = {1.0f, 0.188f, 0.286f, 1.0f};

// A record's text field up to its terminator or its end.
template <size_t N> CWideString Field(const WCHAR (&text)[N]) {
    // One unit longer than the field and zeroed, so a field with no terminator of its own still
    // ends: four characters in a field of 4 go into copy[5], whose last unit stays 0.
    WCHAR copy[N + 1] = {};
    std::copy_n(text, N, copy);
    return CWideString(copy);
}

// The pointer belongs to s. A temporary passed in lives to the end of the full expression, which
// is long enough for the wsprintf call in AddCallLogEntry but not for keeping the result.
const WCHAR* Text(const CWideString& s) {
    return s.GetBuffer() ? s.GetBuffer() : u"";
}

// Posted, not sent, so the caller goes on before the window handles it. Without a window the
// notice is dropped. The value is 0 when a download starts and 1 when it ends.
void PostSettingNotify(LPARAM value) {
    if (g_hUIWnd)
        PostMessage(g_hUIWnd, WM_MSG_BT_SETTING_NOTIFY, 5, value);
}

} // namespace

CPanelBluetoothMain::CPanelBluetoothMain() = default;

CPanelBluetoothMain::~CPanelBluetoothMain() {
    // The rows point at the records: they go first.
    for (CListBoxGL* list : {&m_listNumbers, &m_listCallLog, &m_listSearch, &m_listContacts, &m_listDevices})
        list->DeleteAllItems();
}

void CPanelBluetoothMain::OnIniStatus(BOOL bSucc) {
    m_bModuleReady = bSucc;
    // Stamped on failure too: OnDeviceList drops taps until kModuleSettleMs has passed since this
    // tick.
    m_dwModuleReadyTick = GetTickCount();
    m_btnSearch.SetVisible(bSucc && m_nPage == kPageDevices, FALSE);
}

void CPanelBluetoothMain::ClearDeviceList() {
    m_listDevices.DeleteAllItems();
    m_paired.clear();
    m_found.clear();
    // AddPairedDevice raises this flag but does not lower it, so a refill has to start here.
    // Otherwise a tap on a paired or found row would still send a disconnect.
    m_bDeviceConnected = 0;
}

void CPanelBluetoothMain::AddPairedDevice(const BtDeviceRecord& device) {
    m_paired.push_back(device);
    BtDeviceRecord& record = m_paired.back();
    // SPP does not count by itself: a device with only bSppConnected set is filed as paired and
    // gets the text of string 214.
    const BOOL connected = record.bHfpConnected == 1 || record.bA2dpConnected == 1;
    CWideString tag;
    if (connected) {
        const WCHAR* word = GetResString(61, -1);
        tag = word ? word : u"";
        // With HFP and A2DP up and SPP down, the tag is the word of string 61 followed by " HFP
        // A2DP AVRCP".
        if (record.bHfpConnected == 1)
            tag.Append(u" HFP");
        if (record.bA2dpConnected == 1)
            tag.Append(u" A2DP AVRCP");
        if (record.bSppConnected == 1)
            tag.Append(u" SPP");
        m_bDeviceConnected = 1;
    } else {
        const WCHAR* text = GetResString(214, -1);
        tag = text ? text : u"";
    }
    const CWideString name = Field(record.szName), id = Field(record.szID);
    auto* row = new CListItemGL(name.GetBuffer(), id.GetBuffer(), tag.GetBuffer(), 70.0f);
    const int key = connected ? kKeyConnected : kKeyPaired;
    m_listDevices.AddItem(row, key);
    row->SetBackgrounds(Texture(1212), Texture(1212), Texture(1212));
    row->SetLeftMargin(30.0f);
    // The hidden subtext is the device id, which OnDeviceList reads back to address the
    // controller.
    row->ShowSubText(FALSE);
    row->SetData(&record);
    if (connected) {
        row->SetIcons(&m_imgConnected, nullptr, 32.0f, 0.0f);
        row->SetTextColors(kWhite, kWhite, kWhite);
        // With two devices connected, the row found by key need not be the one just added, so the
        // selected row gets its colours set again.
        const int first = m_listDevices.GetIndexById(kKeyConnected);
        m_listDevices.SetCurSel(first);
        if (CListItemGL* selected = m_listDevices.GetItem(first))
            selected->SetTextColors(kWhite, kWhite, kWhite);
    } else {
        row->SetIcons(&m_imgPaired, &m_imgConnected, 32.0f, 0.0f);
    }
}

void CPanelBluetoothMain::AddFoundDevice(const BtDeviceRecord& device) {
    m_found.push_back(device);
    BtDeviceRecord& record = m_found.back();
    const CWideString name = Field(record.szName);
    // A device that sent no name is listed by its address.
    const CWideString caption = name.GetLength() ? name : Field(record.szAddress);
    const CWideString id = Field(record.szID);
    auto* row = new CListItemGL(caption.GetBuffer(), id.GetBuffer(), nullptr, 70.0f);
    m_listDevices.AddItem(row, kKeyFound);
    row->SetBackgrounds(Texture(1211), Texture(1211), Texture(1211));
    row->SetLeftMargin(30.0f);
    row->ShowSubText(FALSE);
    row->SetData(&record);
}

void CPanelBluetoothMain::OnInquiryFinished() {
    m_bSearching = 0;
    m_listDevices.SetEnable(TRUE);
    // The search may end after the user has gone to another page, where the list must stay hidden.
    if (m_nPage == kPageDevices)
        m_listDevices.SetVisible(TRUE, FALSE);
    m_btnSearch.SetCaption(GetResString(120, -1));
}

void CPanelBluetoothMain::OnDeviceStateChanged() {
    // OnDeviceList disables this button while it pairs or connects. The list itself stays disabled
    // as long as a search runs.
    m_btnSearch.SetEnable(TRUE);
    m_listDevices.SetEnable(!m_bSearching);
}

void CPanelBluetoothMain::ClearContactList() {
    // Search rows carry the same record pointers as the contact rows, so both lists must be empty
    // before the deque is cleared.
    m_listSearch.DeleteAllItems();
    m_listNumbers.DeleteAllItems();
    m_listContacts.DeleteAllItems();
    m_contacts.clear();
}

void CPanelBluetoothMain::AddContact(const PhonebookContact& contact) {
    AddContacts({contact});
}

// A phonebook of thousands goes into the list at once, sorted there once.
void CPanelBluetoothMain::AddContacts(const std::vector<PhonebookContact>& contacts) {
    // An empty batch leaves the state alone, so it cannot mark a phonebook as loaded.
    if (contacts.empty())
        return;
    m_nPhonebookState = 2;
    // The request counts as answered with the first contacts: a later OnDownloadStarted does not
    // take the state back to 1.
    m_bDownloadRequested = 0;
    std::vector<CListBoxGL::NewRow> rows;
    rows.reserve(contacts.size());
    for (const PhonebookContact& contact : contacts) {
        m_contacts.push_back(contact);
        const CWideString name = Field(m_contacts.back().szName);
        rows.push_back({new CListItemGL(name.GetBuffer(), nullptr, nullptr, 70.0f),
                        static_cast<int>(m_contacts.back().id)});
    }
    // Ids need not differ (a phone may number its cards alike): the row is dressed by its pointer.
    m_listContacts.InsertItems(rows, FALSE);
    // Taken after the last push_back, which would invalidate a deque iterator. With 100 contacts
    // held before and 3 added, it starts at index 100.
    auto record = m_contacts.end() - static_cast<std::ptrdiff_t>(contacts.size());
    for (const CListBoxGL::NewRow& row : rows) {
        // Advanced before the null check, so a refused row still uses up its record and the later
        // rows keep their own.
        PhonebookContact& contact = *record++;
        if (!row.pRow)
            continue; // refused: no name to file it by
        row.pRow->SetBackgrounds(Texture(1201), Texture(1201), Texture(1202));
        row.pRow->SetLeftMargin(34.0f);
        row.pRow->SetData(&contact);
    }
}

void CPanelBluetoothMain::OnPhonebookLoaded(int count) {
    if (count < 0)
        return;
    // A count of 0 gives state 2 if a stored phonebook was noted and 0 if not, so a pending state
    // 1 ends either way.
    m_nPhonebookState = count > 0 || m_bStoredPhonebook ? 2 : 0;
}

void CPanelBluetoothMain::OnDownloadStarted() {
    m_bPhonebookSyncing = 1;
    // A download nobody asked for on this screen leaves the shown state as it is, though it still
    // counts as syncing.
    if (m_bDownloadRequested)
        m_nPhonebookState = 1;
    m_btnSync.SetEnable(FALSE);
    PostSettingNotify(0);
}

void CPanelBluetoothMain::OnDownloadFinished() {
    // Call-log and phonebook downloads both end here. The phonebook state is not touched:
    // AddContacts or OnPhonebookLoaded moves it on from 1.
    m_bCallLogDownloading = 0;
    m_bPhonebookSyncing = 0;
    m_btnSync.SetEnable(TRUE);
    PostSettingNotify(1);
}

void CPanelBluetoothMain::RequestPhonebookReload() {
    SendBluetoothCommand(BT_CMD_DOWNLOAD_PHONEBOOK, 0);
    m_nPhonebookState = 1;
    m_bDownloadRequested = 1;
}

void CPanelBluetoothMain::ClearCallLogList() {
    // An empty list is also what lets OnPageTab fetch the log again when the history page is next
    // opened.
    m_listCallLog.DeleteAllItems();
    m_callLog.clear();
}

void CPanelBluetoothMain::AddCallLogEntry(const BtCallLogEntry& entry) {
    m_callLog.push_back(entry);
    BtCallLogEntry& record = m_callLog.back();
    WCHAR when[40];
    wsprintf(when, u"%s %s", Text(Field(record.szDate)), Text(Field(record.szTime)));
    const CWideString name = Field(record.szName), number = Field(record.szNumber);
    auto* row = new CListItemGL(name.GetBuffer(), number.GetBuffer(), when, 70.0f);
    static const int kBackgrounds[4][2] = {{1201, 1201}, {1208, 1209}, {1206, 1207}, {1213, 1214}};
    // Types outside 1 to 3 use the first pair: a callType of 7 gives index 0 and picture 1201
    // throughout.
    const int type = record.callType >= 1 && record.callType <= 3 ? static_cast<int>(record.callType) : 0;
    if (type == 3)
        row->SetTextColors(kMissedRed, kMissedRed, kMissedRed);
    m_listCallLog.AddItem(row, 0);
    row->SetBackgrounds(Texture(kBackgrounds[type][0]), Texture(kBackgrounds[type][0]),
                        Texture(kBackgrounds[type][1]));
    row->SetLeftMargin(34.0f);
    row->SetData(&record);
    if (type == 3)
        row->SetTextColors(kMissedRed, kMissedRed, kMissedRed);
}

void CPanelBluetoothMain::OnA2dpConnected(BOOL bConnected) {
    if (bConnected && m_nEnterSource == 2) {
        SendMediaCommand(2, 11);
        // Used up by the first connection, so a reconnect does not repeat the media command. At 0
        // it also lets a later hands-free connection open the dial pad.
        m_nEnterSource = 0;
    }
    m_btnSearch.SetEnable(TRUE);
    m_listDevices.SetEnable(!m_bSearching);
}

void CPanelBluetoothMain::OnHfpConnected(BOOL bConnected) {
    if (bConnected) {
        // A repeated connected notice finds the history tab and does not add the three tabs twice.
        if (m_listPages.GetIndexById(kPageHistory) < 0) {
            AddTab(207, kPageHistory, 1205, 1210);
            AddTab(208, kPageContacts, 1201, 1202);
            AddTab(274, kPageDial, 1203, 1204);
        }
        if (m_nEnterSource == 0 || m_nEnterSource == 1)
            SelectPage(kPageDial);
        m_nHfpState = 2;
    } else {
        // The device page is chosen before the other tabs go, so the page on show is not one whose
        // tab is being deleted.
        SelectPage(kPageDevices);
        for (int key : {kPageHistory, kPageContacts, kPageDial})
            m_listPages.DeleteItem(key);
        ClearContactList();
        ClearCallLogList();
        // Left set, it would make OnPhonebookLoaded(0) report contacts for the next phone.
        m_bStoredPhonebook = 0;
        m_nPhonebookState = 0;
        m_bDownloadRequested = 0;
        m_nHfpState = 0;
    }
    m_btnSearch.SetEnable(TRUE);
    m_listDevices.SetEnable(!m_bSearching);
}
