// The phone screen's dial pad, call-back box and the dispatch of its controls' notifications.
#include <type_traits>

#include "BtControllerApi.h"
#include "gui/ControlNotifyCode.h"
#include "home/PanelFade.h"
#include "PanelBluetoothMain.h"
#include "PanelBluetoothWrapper.h"
#include "shell/PageRequests.h"
#include "shell/ResString.h"
#include "shell/ShellCommands.h"
#include "shell/WinMain.h"

namespace {

// Turns touches on the dial pad, buttons and lists into edits of the typed number, calls to the
// controller API and page changes. HandleControlMSG takes each notification, passes the twelve
// dial keys to OnDialKey and sorts the rest in a switch. Edits of m_dial go through SetDialString,
// AppendDialChar or DeleteDialChars, which redraw the display afterwards. Calling back takes two
// steps: AskCallBack keeps the number and opens a box, and the box's answer returns to
// HandleControlMSG as another notification.
constexpr int kCallWordText = 126;

} // namespace

// An API object set on this panel comes before the default one. m_pApi may be null, so calls go
// through here.
CBtControllerApi* CPanelBluetoothMain::Api() const {
    return m_pApi ? m_pApi : CBtControllerApi::Default();
}

void CPanelBluetoothMain::ShowDialDisplay() {
    m_btnDialDisplay.SetCaption(m_dial.GetDisplay().GetBuffer() ? m_dial.GetDisplay().GetBuffer() : u"");
    // A long number is drawn smaller until it fits the display.
    m_btnDialDisplay.SetCaptionSize(CaptionSize(kDialDigitsSize), CaptionSize(kDialDigitsSize));
    m_btnDialDisplay.FitCaptionSize(CaptionSize(kDialDigitsMinSize));
    // The number can also be edited while another page is shown, as OnQuitPanel does from the
    // contacts page, so the page is tested too.
    m_btnDelete.SetVisible(m_nPage == kPageDial && !m_dial.IsEmpty(), FALSE);
}

void CPanelBluetoothMain::SetDialString(const WCHAR* text) {
    m_dial.Set(text);
    ShowDialDisplay();
}

void CPanelBluetoothMain::AppendDialChar(WCHAR c) {
    m_dial.Append(c);
    ShowDialDisplay();
}

void CPanelBluetoothMain::DeleteDialChars(int n) {
    m_dial.Delete(n);
    ShowDialDisplay();
}

// A long press comes after the press has typed its digit: 0 becomes "+", * becomes ",".
void CPanelBluetoothMain::OnDialKey(int idControl, int wMsg) {
    static const WCHAR kKeys[] = u"1234567890*#";
    // The control ids must be consecutive and in this order: IDC_BT_BTN_DIAL_1 + 9 gives '0', + 10
    // gives '*'. HandleControlMSG checks the range before calling.
    const WCHAR key = kKeys[idControl - IDC_BT_BTN_DIAL_1];
    if (wMsg == NOTIFY_PRESSED) {
        AppendDialChar(key);
    } else if (wMsg == NOTIFY_LONG_PRESS &&
               (idControl == IDC_BT_BTN_DIAL_0 || idControl == IDC_BT_BTN_DIAL_STAR)) {
        // Holding 0 after "12" gives "120", then "12", then "12+".
        DeleteDialChars(1);
        AppendDialChar(idControl == IDC_BT_BTN_DIAL_0 ? u'+' : u',');
    } else {
        return;
    }
    PlaySoundEffect(0);
}

// With no number typed, the key puts the last one back; the next press dials it.
void CPanelBluetoothMain::OnCallKey() {
    if (!m_dial.IsEmpty()) {
        // Kept and dialled before the typed number is deleted, so an empty pad can bring it back.
        m_strLastDialNumber = m_dial.GetNumber();
        Api()->Dial(m_dial.GetNumber().GetBuffer());
        DeleteDialChars(0);
    } else if (m_strLastDialNumber.GetLength()) {
        SetDialString(m_strLastDialNumber.GetBuffer());
    }
}

void CPanelBluetoothMain::AskCallBack(int row) {
    if (row < 0 || row >= m_listCallLog.GetItemCount())
        return;
    const auto* entry = static_cast<const BtCallLogEntry*>(m_listCallLog.GetItemData(row));
    if (!entry)
        return;
    // One unit longer than the record's field and zero-filled, so the copy ends in a zero even
    // when the field is full.
    WCHAR name[std::extent_v<decltype(BtCallLogEntry::szName)> + 1] = {};
    WCHAR number[std::extent_v<decltype(BtCallLogEntry::szNumber)> + 1] = {};
    std::copy_n(entry->szName, std::size(entry->szName), name);
    std::copy_n(entry->szNumber, std::size(entry->szNumber), number);
    const WCHAR* word = GetResString(kCallWordText, -1);
    WCHAR title[96];
    wsprintf(title, u"%s %s", word ? word : u"", name);
    // The answer arrives later, when the row may have changed, so the number is kept here.
    m_strCallBackNumber = number;
    ShowMessageBox(g_hUIWnd, IDC_CALL_BACK_ANSWER, CPanelFade::ToPanel, this, 0, title, number, 0, 1,
                   0xFFFFFFFF);
    PlaySoundEffect(0);
}

void CPanelBluetoothMain::HandleControlMSG(int idControl, int wMsg, int wPara, LPARAM lpPara) {
    if (idControl >= IDC_BT_BTN_DIAL_1 && idControl <= IDC_BT_BTN_DIAL_POUND) {
        OnDialKey(idControl, wMsg);
        return;
    }
    // A tap on the row already selected counts as well, so the same contact can be opened twice
    // running.
    const BOOL rowTap = wMsg == NOTIFY_CLICK || wMsg == NOTIFY_RESELECT;
    switch (idControl) {
    case IDC_BT_BTN_HOME:
        SwitchPage(1, -1, 1, 0);
        break;
    case IDC_BT_BTN_CALL:
        OnCallKey();
        break;
    case IDC_BT_BTN_DIAL_DELETE:
        DeleteDialChars(1);
        break;
    case IDC_BT_LIST_CONTACTS:
    case IDC_BT_LIST_SEARCH_RESULT:
        if (!rowTap)
            return;
        ShowNumberList(1, static_cast<const PhonebookContact*>(List(idControl).GetSelectedData()));
        break;
    case IDC_BT_BTN_DOWNLOAD_PB:
        if (m_bPhonebookSyncing)
            return;
        SendBluetoothCommand(BT_CMD_DOWNLOAD_PHONEBOOK, 0);
        // State 1 makes ShowContactButtons swap Download for Cancel on the next frame.
        m_nPhonebookState = 1;
        m_bDownloadRequested = 1;
        break;
    case IDC_BT_BTN_CANCEL_DOWNLOAD:
        Api()->DownloadPB(0);
        m_nPhonebookState = 0;
        m_bDownloadRequested = 0;
        break;
    case IDC_BT_LIST_CALL_LOG:
        if (rowTap)
            AskCallBack(wPara);
        return;
    case IDC_CALL_BACK_ANSWER:
        // Only answer 1 dials. Every answer clears the number, so it cannot be dialled by a later
        // one.
        if (wMsg == 1 && m_strCallBackNumber.GetLength())
            Api()->Dial(m_strCallBackNumber.GetBuffer());
        m_strCallBackNumber = nullptr;
        break;
    case IDC_BT_LIST_NUMBERS:
        OnNumberChosen(wMsg);
        return;
    case IDC_BT_BTN_SEARCH_DEVICE:
        OnSearchDevices();
        break;
    case IDC_BT_LIST_PAGES:
        OnPageTab(wMsg, wPara);
        return;
    case IDC_BT_LIST_DEVICES:
        OnDeviceList(wMsg, wPara);
        return;
    case IDC_BT_BTN_SEARCH_CONTACT:
        ShowKeyboardPanel(IDC_KEYBOARD_SEARCH_CONTACT, CPanelFade::ToPanel, this, Language() == 17 ? 6 : 1,
                          u"", u"", 20, 1);
        break;
    case IDC_BT_BTN_SYNC:
        OnSync();
        return;
    case IDC_KEYBOARD_SEARCH_CONTACT:
        if (lpPara)
            OnSearchText(reinterpret_cast<const WCHAR*>(lpPara));
        return;
    default:
        return;
    }
    // Only cases that break get here; AskCallBack and OnDialKey play their own sound.
    PlaySoundEffect(0);
}
