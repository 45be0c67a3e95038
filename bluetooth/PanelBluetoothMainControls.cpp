// The phone screen's device, tab and contact controls: device search, pairing, connecting,
// disconnecting and deleting, the page tabs with the first call-log download, the contact search, the
// number popup and the phonebook sync.
#include <cwctype>
#include <type_traits>

#include "BtControllerApi.h"
#include "gui/ControlNotifyCode.h"
#include "gui/ListItemGL.h"
#include "PanelBluetoothMain.h"
#include "PanelBluetoothWrapper.h"
#include "shell/ResString.h"
#include "shell/ShellCommands.h"
#include "shell/UIWndProcMessages.h"
#include "shell/WinMain.h"

namespace {

// Turns taps and typed text on the phone screen into controller calls and shell commands. An
// action sets its flags and locks the controls it affects, and the controller's later notices,
// handled by the same class, release them. Contact search reads the rows of the contact list and
// builds a second list that points at the same records. Dialling from a contact goes through the
// number popup unless there is just one number. Deleting a paired device also removes the
// phonebook file kept for it.
constexpr int kKeyConnected = 2;
constexpr int kKeyPaired = 1;
constexpr int kKeyFound = 0;

// The last accepted touch on a device list, for all phone screens alike.
DWORD s_dwLastDeviceTap = 0;

// Six two-digit hexadecimal bytes separated by colons: the only address text that names a file.
BOOL IsAddressText(const WCHAR* text) {
    // Indexes 2, 5, 8, 11 and 14 must be colons. A terminator is neither a colon nor a digit, so
    // short text stops the loop at its end: "00:1A" fails at index 5.
    for (int i = 0; i < 17; ++i) {
        const WCHAR c = text[i];
        const BOOL hex = (c >= u'0' && c <= u'9') || (c >= u'A' && c <= u'F') || (c >= u'a' && c <= u'f');
        if (i % 3 == 2 ? c != u':' : !hex)
            return FALSE;
    }
    return text[17] == 0;
}

// Works in place and one unit at a time, so the length stays the same. The text must be writable
// and terminated.
void FoldUpper(WCHAR* text) {
    for (; *text; ++text)
        *text = static_cast<WCHAR>(std::towupper(*text));
}

} // namespace

void CPanelBluetoothMain::OnSearchDevices() {
    // State 2 is what OnHfpConnected sets for a connected phone. The disconnect is sent whether
    // this press starts a search or stops one.
    if (m_nHfpState == 2)
        SendBluetoothCommand(BT_CMD_DISCONNECT_DEVICE, 0);
    if (m_bSearching) {
        m_bSearching = 0;
        Api()->InquiryDevice(0);
    } else {
        m_bSearching = 1;
        // Emptied before the inquiry starts, so that no device it reports is wiped. The paired
        // rows go as well.
        ClearDeviceList();
        Api()->InquiryDevice(1);
    }
    if (m_nPage == kPageDevices)
        m_listDevices.SetVisible(TRUE, FALSE);
    // Rows cannot be tapped during a search; OnInquiryFinished enables the list again.
    m_listDevices.SetEnable(!m_bSearching);
    m_btnSearch.SetCaption(GetResString(m_bSearching ? 57 : 120, -1));
}

void CPanelBluetoothMain::OnDeviceList(int wMsg, int wPara) {
    const DWORD now = GetTickCount();
    // The unsigned differences hold when the tick count wraps: a last tap at 0xFFFFFF00 and now at
    // 0x100 give 512 ms, so the tap is dropped. A tap at exactly 2000 ms is dropped too.
    if (now - s_dwLastDeviceTap <= kDeviceTapGapMs || now - m_dwModuleReadyTick <= kModuleSettleMs)
        return;
    // Noted before the row is looked up, so a touch that hits no row also starts the gap.
    s_dwLastDeviceTap = now;
    // An accessory touch carries its row index in wPara; a click acts on the selected row.
    CListItemGL* row =
        wMsg == NOTIFY_ACCESSORY ? m_listDevices.GetItem(wPara) : m_listDevices.GetSelectedItem();
    if (!row)
        return;
    const WCHAR* id = row->GetSubText() ? row->GetSubText() : u"";
    const auto* device = static_cast<const BtDeviceRecord*>(row->GetData());
    const int key = row->GetID();
    if (wMsg == NOTIFY_CLICK || wMsg == NOTIFY_RESELECT) {
        if (key == kKeyConnected) {
            // The second argument is 0 to drop the link and 1, as for a paired row below, to make
            // it.
            Api()->ConnectPairedDevice(id, 0, 0);
        } else if ((key == kKeyPaired || key == kKeyFound) && m_bDeviceConnected) {
            // While a device is connected, a tap on another one just disconnects. It takes a
            // further tap, once the refilled list shows no connection, to connect the new one.
            SendBluetoothCommand(BT_CMD_DISCONNECT_DEVICE, 0);
        } else if (key == kKeyPaired || key == kKeyFound) {
            if (key == kKeyPaired)
                Api()->ConnectPairedDevice(id, 1, 0);
            else
                Api()->PairDevice(id, 0);
            m_listDevices.SetSelectedTagText(GetResString(key == kKeyPaired ? 60 : 213, -1));
            // Both controls stay locked until OnDeviceStateChanged, OnA2dpConnected or
            // OnHfpConnected reports the outcome, so no second attempt starts meanwhile.
            m_btnSearch.SetEnable(FALSE);
            m_listDevices.SetEnable(FALSE);
        }
        PlaySoundEffect(0);
    } else if (wMsg == NOTIFY_ACCESSORY && (key == kKeyConnected || key == kKeyPaired)) {
        // The file is named by the address in the row's record, so it goes first, while that
        // record is still held.
        DeleteStoredPhonebook(device);
        // A connected device is disconnected before its pairing is deleted.
        if (key == kKeyConnected)
            Api()->ConnectPairedDevice(id, 0, 0);
        Api()->DeletePairedDevice(id);
        PlaySoundEffect(0);
    }
}

void CPanelBluetoothMain::DeleteStoredPhonebook(const BtDeviceRecord* pDevice) {
    if (!pDevice || !pDevice->szAddress[0])
        return;
    // At most 19 units are copied, so the text stays terminated. That still leaves room to notice
    // an address that is too long: an 18th character fails the check at index 17.
    WCHAR address[20] = {};
    std::copy_n(pDevice->szAddress, std::min<size_t>(std::size(pDevice->szAddress), 19), address);
    // The text becomes part of a path handed to DeleteFile, and slashes or dots in it could name
    // some other file.
    if (!IsAddressText(address)) {
        NKDbgPrintfW(u"\n*************Delete StoredPhonebook refused, address [%s]\n", address);
        return;
    }
    // A colon cannot stand in a Windows file name, so "00:1A" becomes "00-1A" in the stored name.
    for (WCHAR* p = address; *p; ++p)
        if (*p == u':')
            *p = u'-';
    WCHAR path[MAX_PATH];
    CPanelBluetoothWrapper::PhonebookFileName(address, path, MAX_PATH);
    const BOOL deleted = DeleteFile(path);
    NKDbgPrintfW(u"\n*************Delete StoredPhonebook.%s, Ret=%d\n", path, deleted);
}

void CPanelBluetoothMain::LeaveSearchMode() {
    m_btnSync.SetCaption(GetResString(302, -1));
    m_bSearchMode = 0;
    // Just the result list is hidden here; what is shown in its place is left to the caller.
    m_listSearch.SetVisible(FALSE, FALSE);
    m_btnSearchContact.SetCaption(u"");
    m_btnSearchContact.SetIcon(&m_imgSearchFieldIcon, &m_imgSearchFieldIcon);
}

void CPanelBluetoothMain::OnPageTab(int wMsg, int wPara) {
    if (wMsg != NOTIFY_CLICK && wMsg != NOTIFY_RESELECT && wMsg != NOTIFY_ACCESSORY)
        return;
    if (m_bSearchMode)
        LeaveSearchMode();
    // An accessory touch does not rely on the selection having moved, so the tab is selected here.
    if (wMsg == NOTIFY_ACCESSORY)
        m_listPages.SetCurSel(wPara);
    CListItemGL* row = m_listPages.GetItem(wMsg == NOTIFY_ACCESSORY ? wPara : m_listPages.GetCurSel());
    if (!row)
        return;
    // SelectPage runs last, so m_nPage still names the page being left, and tapping the open
    // history tab again fetches nothing. A running or pending phonebook download also holds the
    // fetch back.
    const int page = row->GetID();
    // The call log is fetched the first time the history page opens.
    if (page == kPageHistory && m_nPage != kPageHistory && !m_bPhonebookSyncing && m_nPhonebookState != 1 &&
        m_listCallLog.GetItemCount() == 0) {
        m_bCallLogDownloading = 1;
        // Sync stays disabled until OnDownloadFinished, which ends this download as well.
        m_btnSync.SetEnable(FALSE);
        if (g_hUIWnd)
            PostMessage(g_hUIWnd, WM_MSG_BT_SETTING_NOTIFY, 5, 0);
        SendBluetoothCommand(BT_CMD_DOWNLOAD_CALLLOG, 0);
    }
    SelectPage(page);
    PlaySoundEffect(0);
}

void CPanelBluetoothMain::OnSync() {
    // Emptying the list closes its pad: whether it was open is taken first.
    const BOOL padShown = m_listContacts.IsLetterPadShown();
    HideNumberPopup();
    ClearContactList();
    // From here one press does one thing, tried in this order: leave the search, do nothing while
    // a sync runs, close the letter pad, or ask for a download.
    if (m_bSearchMode) {
        LeaveSearchMode();
        return;
    }
    if (m_bPhonebookSyncing)
        return;
    if (padShown) {
        m_listContacts.SetLetterPad(FALSE, nullptr);
        return;
    }
    SendBluetoothCommand(BT_CMD_DOWNLOAD_PHONEBOOK, 0);
    m_nPhonebookState = 1;
    // Lets OnDownloadStarted show state 1 for this download, as after RequestPhonebookReload.
    m_bDownloadRequested = 1;
}

void CPanelBluetoothMain::OnSearchText(const WCHAR* text) {
    NKDbgPrintfW(u"CPanelBluetoothMain IDC_PANEL_KEYBOARD search name :[%s]\r\n", text);
    // Clearing the search text ends the search and brings back the plain contact page. The text
    // itself must not be null.
    if (!text[0]) {
        m_btnSync.SetCaption(GetResString(302, -1));
        m_bSearchMode = 0;
        SelectPage(kPageContacts);
        m_btnSearchContact.SetCaption(u"");
        m_btnSearchContact.SetIcon(&m_imgSearchFieldIcon, &m_imgSearchFieldIcon);
        return;
    }
    m_btnSync.SetCaption(GetResString(303, -1));
    m_bSearchMode = 1;
    SelectPage(kPageContacts);
    // The lists are swapped after SelectPage, so that these two calls have the last word on which
    // one shows.
    m_listSearch.SetVisible(TRUE, FALSE);
    m_listContacts.SetVisible(FALSE, FALSE);
    // Matching reads the rows of the contact list, which keeps them while hidden.
    SearchContacts(text);
    CWideString upper(text);
    upper.MakeUpper();
    m_btnSearchContact.SetCaption(upper.GetBuffer());
    m_btnSearchContact.SetIcon(nullptr, nullptr);
}

void CPanelBluetoothMain::OnNumberChosen(int wMsg) {
    if (wMsg == NOTIFY_VALUE_CHANGED) {
        // Activity in the popup renews the time stamp it was given on opening.
        m_dwNumberListTick = GetTickCount();
        return;
    }
    if (wMsg != NOTIFY_CLICK && wMsg != NOTIFY_RESELECT)
        return;
    HideNumberPopup();
    PlaySoundEffect(0);
    // Read after the popup is hidden, so HideNumberPopup must leave the rows and their selection
    // in place.
    const WCHAR* number = m_listNumbers.GetSelectedText();
    if (number && number[0])
        Api()->Dial(number);
}

void CPanelBluetoothMain::ShowNumberList(BOOL bShow, const PhonebookContact* pContact) {
    if (bShow && !pContact)
        return;
    if (bShow) {
        m_listNumbers.DeleteAllItems();
        for (const PhonebookNumber& number : pContact->numbers) {
            // The extra zeroed unit ends a number that fills its whole field.
            WCHAR text[std::extent_v<decltype(PhonebookNumber::szNumber)> + 1] = {};
            std::copy_n(number.szNumber, std::size(number.szNumber), text);
            auto* row = new CListItemGL(text, nullptr, nullptr, 0.0f);
            m_listNumbers.AddItem(row, -1);
            const int background = number.type == 2   ? 549
                                   : number.type == 3 ? 547
                                   : number.type == 4 ? 548
                                                      : 518;
            row->SetBackgrounds(Texture(background), Texture(background), Texture(background));
        }
        // The row is built even for a single number, because the dialled text is taken from row 0.
        // No popup opens then.
        if (pContact->numbers.size() == 1) {
            Api()->Dial(m_listNumbers.GetItemText(0));
            return;
        }
        if (pContact->numbers.empty())
            return;
    }
    // Reached when hiding, where a null contact is fine, and when showing two or more numbers.
    m_dwNumberListTick = GetTickCount();
    ShowWithFlipAnimation(&m_listNumbers, bShow, TRUE);
    // The list under the popup lets go of touches at once, not at the next frame.
    m_listContacts.EnableNotify(!bShow);
    m_listSearch.EnableNotify(!bShow);
}

int CPanelBluetoothMain::SearchContacts(const WCHAR* text) {
    m_listSearch.DeleteAllItems();
    WCHAR wanted[CListItemGL::kMaxTextLength + 1] = {};
    std::copy_n(text,
                std::min<size_t>(wcsnlen(text, CListItemGL::kMaxTextLength), CListItemGL::kMaxTextLength),
                wanted);
    // Query and captions are both folded, so "ann" finds "Joanna": "ANN" stands at index 2 of
    // "JOANNA". The initials are compared as they are stored, so they must be in upper case to
    // match.
    FoldUpper(wanted);
    int matches = 0;
    for (int i = 0; i < m_listContacts.GetItemCount(); ++i) {
        CListItemGL* row = m_listContacts.GetItem(i);
        WCHAR caption[260] = {};
        if (row->GetText())
            std::copy_n(row->GetText(), std::min<size_t>(wcsnlen(row->GetText(), 259), 259), caption);
        FoldUpper(caption);
        const CWideString& initials = row->GetIndexText();
        // An empty query would match every row, since an empty string is found at position 0;
        // OnSearchText returns before that. The length test keeps an empty initials string out of
        // the view.
        const BOOL match = std::u16string_view(caption).find(wanted) != std::u16string_view::npos ||
                           (initials.GetLength() && std::u16string_view(initials.GetBuffer()).find(wanted) !=
                                                        std::u16string_view::npos);
        if (!match)
            continue;
        // The result list gets rows of its own, since DeleteAllItems on one list must not take the
        // other's rows.
        auto* copy = new CListItemGL(row->GetText(), nullptr, nullptr, 70.0f);
        m_listSearch.AddItem(copy, matches);
        copy->SetBackgrounds(Texture(1201), Texture(1201), Texture(1202));
        copy->SetLeftMargin(34.0f);
        // The record is shared, not copied, so these rows must be gone before m_contacts is
        // cleared, as ClearContactList sees to.
        copy->SetData(row->GetData());
        ++matches;
    }
    NKDbgPrintfW(u"####SearchResultList: %s, cnt=%d\r\n", text, matches);
    return matches;
}
