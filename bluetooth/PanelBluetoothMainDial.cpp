// The phone screen's dial pad, call-back box and phonebook download buttons.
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

constexpr int kCallWordText = 126;

} // namespace

CBtControllerApi* CPanelBluetoothMain::Api() const {
    return m_pApi ? m_pApi : CBtControllerApi::Default();
}

// A long press comes after the press has typed its digit: 0 becomes "+", * becomes ",".
void CPanelBluetoothMain::OnDialKey(int idControl, int wMsg) {
    static const WCHAR kKeys[] = u"1234567890*#";
    const WCHAR key = kKeys[idControl - IDC_KEY_1];
    if (wMsg == NOTIFY_PRESSED) {
        m_dial.Append(key);
    } else if (wMsg == NOTIFY_LONG_PRESS && (idControl == IDC_KEY_0 || idControl == IDC_KEY_STAR)) {
        m_dial.Delete(1);
        m_dial.Append(idControl == IDC_KEY_0 ? u'+' : u',');
    } else {
        return;
    }
    PlaySoundEffect(0);
}

// With no number typed, the key puts the last one back; the next press dials it.
void CPanelBluetoothMain::OnCallKey() {
    if (!m_dial.IsEmpty()) {
        m_strLastDialNumber = m_dial.GetNumber();
        Api()->Dial(m_dial.GetNumber().GetBuffer());
        m_dial.Delete(0);
    } else if (m_strLastDialNumber.GetLength()) {
        m_dial.Set(m_strLastDialNumber.GetBuffer());
    }
}

void CPanelBluetoothMain::AskCallBack(int row) {
    if (row < 0 || row >= static_cast<int>(m_callLog.size()))
        return;
    const BtCallLogEntry& entry = m_callLog[static_cast<size_t>(row)];
    WCHAR name[std::size(entry.szName) + 1] = {};
    WCHAR number[std::size(entry.szNumber) + 1] = {};
    std::copy_n(entry.szName, std::size(entry.szName), name);
    std::copy_n(entry.szNumber, std::size(entry.szNumber), number);
    const WCHAR* word = GetResString(kCallWordText, -1);
    WCHAR title[96];
    wsprintf(title, u"%s %s", word ? word : u"", name);
    m_strCallBackNumber = number;
    ShowMessageBox(g_hUIWnd, IDC_CALL_BACK_ANSWER, CPanelFade::ToPanel, this, 0, title, number, 0, 1,
                   0xFFFFFFFF);
    PlaySoundEffect(0);
}

void CPanelBluetoothMain::HandleControlMSG(int idControl, int wMsg, int wPara, LPARAM) {
    if (idControl >= IDC_KEY_1 && idControl <= IDC_KEY_HASH) {
        OnDialKey(idControl, wMsg);
        return;
    }
    switch (idControl) {
    case IDC_CALL:
        OnCallKey();
        break;
    case IDC_DELETE:
        m_dial.Delete(1);
        break;
    case IDC_DOWNLOAD:
        if (m_bPhonebookSyncing)
            return;
        SendBluetoothCommand(BT_CMD_DOWNLOAD_PHONEBOOK, 0);
        m_nPhonebookState = 1;
        m_bDownloadRequested = 1;
        break;
    case IDC_CANCEL:
        Api()->DownloadPB(0);
        m_nPhonebookState = 0;
        m_bDownloadRequested = 0;
        break;
    case IDC_CALL_LOG_LIST:
        if (wMsg == NOTIFY_CLICK || wMsg == NOTIFY_RESELECT)
            AskCallBack(wPara);
        return;
    case IDC_CALL_BACK_ANSWER:
        if (wMsg == 1 && m_strCallBackNumber.GetLength())
            Api()->Dial(m_strCallBackNumber.GetBuffer());
        m_strCallBackNumber = nullptr;
        break;
    default:
        return;
    }
    PlaySoundEffect(0);
}
