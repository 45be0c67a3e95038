// The shell's Bluetooth commands, the phone and music keys, and the pairing box's answer.
#include "base/AppConfig.h"
#include "base/RegistryKey.h"
#include "BtControllerApi.h"
#include "PanelBluetoothA2dp.h"
#include "PanelBluetoothMain.h"
#include "PanelBluetoothWrapper.h"
#include "shell/ShellCommands.h"
#include "windebug.h"
#include "winreg.h"

namespace {

// A phonebook or call log command is dropped if automatic download is on and the hands-free
// connection is younger than this. Connected at tick 10000, a command at 15999 is dropped (5999 <
// 6000) and one at 16000 goes through.
constexpr DWORD kAutoDownloadDueMs = 6000;

} // namespace

// The meaning of lParam depends on the command: a number for most, but a text pointer for
// BT_CMD_SET_DEVICE_NAME and a DWORD pointer for BT_CMD_QUERY_PLAYING. Such a pointer must stay
// valid for the length of the call. The result is 0 for handled and unknown commands alike.
LRESULT CPanelBluetoothWrapper::OnBluetoothCommand(WPARAM wParam, LPARAM lParam) {
    int param = static_cast<int>(lParam);
    CAppConfig* config = Config();
    // Music and call control need the module initialised and the configured power flag at 1; the
    // other commands make their own, weaker checks.
    bool bUp = m_bIsInit && config && config->GetData().bBluetoothPowerOn == 1;
    // The unsigned subtraction stays right when GetTickCount wraps round to zero.
    bool bAutoDownloadDue = m_bAutoDownloadFlag && GetTickCount() - m_dwHFPConnectTick < kAutoDownloadDueMs;
    switch (static_cast<int>(wParam)) {
    case BT_CMD_POWER:
        m_bPowerSetting = m_bPowerWanted = param;
        SetBTPower(param);
        break;
    case BT_CMD_DISCONNECT_DEVICE:
        // OnNotifyDeviceListChanged empties this id when no paired record reports a hands-free
        // connection, so there is then nothing to disconnect.
        if (m_szConnectedDeviceID[0]) {
            NKDbgPrintfW(u"MSG:BT_CMD_DISCONNECT_DEVICE: %s\r\n", m_strConnectedDevAddr);
            DisconnectCurrentDevice();
        }
        break;
    case BT_CMD_MUSIC_CONTROL:
        if (!bUp)
            break;
        // Codes 3 and 4 go to the adapter unchanged, and the track animation learns its direction
        // from which of them came. The play flag set by codes 1 and 2 is read again by key 255 in
        // OnKey.
        if (param == 1) {
            PreparePlay();
            m_bMusicPlayRequested = 1;
        } else if (param == 2) {
            PreparePause();
            m_bMusicPlayRequested = 0;
        } else if (param == 3 || param == 4) {
            m_pApi->MusicControl(param);
            if (m_pPanelA2dp)
                m_pPanelA2dp->StartTrackSlide(param == 3);
        } else if (param == 15 || param == 16) {
            EnableA2DP(param == 15, "CPanelBluetoothWrapper::OnBluetoothCommand");
        }
        break;
    case BT_CMD_CALL_CONTROL:
        if (!bUp)
            break;
        // Ranges are shifted down to the adapter's own numbering: 3 becomes Hangup(1), 7 becomes
        // MultiCallsControl(2). Codes 4 and 9 are toggles, worked out from the last state the
        // adapter reported.
        if (param == 0 || param == 1)
            m_pApi->Answer();
        else if (param == 2 || param == 3)
            m_pApi->Hangup(param - 2);
        else if (param == 4)
            m_pApi->AudioTransfer(m_iAudioTransferMode == 1 ? 0 : 1);
        else if (param >= 5 && param <= 8)
            m_pApi->MultiCallsControl(param - 5);
        else if (param == 9)
            m_pApi->MicControl(m_iMicState == 0 ? 1 : 0);
        break;
    case BT_CMD_SET_DEVICE_NAME: {
        const auto* name = reinterpret_cast<const WCHAR*>(lParam);
        if (!name)
            break;
        // The registry copy is written even while the module is not initialised; only the call to
        // the module is skipped.
        if (m_bIsInit)
            m_pApi->SetModuleName(name);
        CRegistryKey key;
        if (key.Create(HKEY_LOCAL_MACHINE, u"Ident\\"))
            key.SetString(u"Name", name);
        break;
    }
    case BT_CMD_QUERY_PLAYING:
        // The answer is written through the pointer because the return value is 0 in any case.
        if (auto* answer = reinterpret_cast<DWORD*>(lParam))
            *answer = m_iA2dpAudioState == 2 || m_iPlayState == 2 ? 1 : 0;
        break;
    case BT_CMD_AUTO_ANSWER:
    case BT_CMD_CONTACT_AUTO_DOWNLOAD:
    case BT_CMD_AUTO_CONNECT:
        if (m_bIsInit)
            m_pApi->SetIniSettingValue(wParam == BT_CMD_AUTO_ANSWER    ? 1
                                       : wParam == BT_CMD_AUTO_CONNECT ? 0
                                                                       : 2,
                                       param != 0);
        break;
    case BT_CMD_VCARD_NAME_ORDER:
        if (!m_bIsInit)
            break;
        // The setting is stored inverted: param 0 switches it on, any other value off.
        m_pApi->SetIniSettingValue(8, param == 0);
        if (m_pPanelMain && m_bHFPConnected)
            m_pPanelMain->RequestPhonebookReload();
        break;
    case BT_CMD_DOWNLOAD_PHONEBOOK:
        if (bAutoDownloadDue)
            break;
        NKDbgPrintfW(u"==BT_CMD_DOWNLOAD_PHONEBOOK==\r\n");
        m_pApi->DownloadPB(1);
        // SavePhonebook kills this timer when the phonebook arrives within the 5 seconds.
        SetTimerOf(TIMER_BT_AUTO_CANCLE_DOWNLOAD_PB, 5000);
        break;
    case BT_CMD_DOWNLOAD_CALLLOG:
        if (bAutoDownloadDue)
            break;
        NKDbgPrintfW(u"==BT_CMD_DOWNLOAD_CALLLOG==\r\n");
        m_pApi->GetCallLog(0);
        SetTimerOf(TIMER_BT_AUTO_CANCLE_DOWNLOAD_CALLLOG, 5000);
        break;
    case BT_CMD_RELOAD_CALLLOG:
        // The list is refilled from the call log already held; the phone is not asked again.
        if (m_pPanelMain && m_pCallLogList) {
            m_pPanelMain->ClearCallLogList();
            for (const BtCallLogEntry& entry : m_pCallLogList->Snapshot())
                m_pPanelMain->AddCallLogEntry(entry);
        }
        break;
    case BT_CMD_LOAD_FACTORY:
        m_pApi->LoadFactory();
        break;
    case BT_CMD_DEBUG_LOG:
        m_pApi->EnableDebugLog(param);
        break;
    default:
        break;
    }
    return 0;
}

// Returns 0 only while the module is not initialised; after that even an unknown key or event
// gives 1.
BOOL CPanelBluetoothWrapper::OnKey(int idKey, int event) {
    if (!m_bIsInit)
        return 0;
    constexpr int kReleased = 1, kShortRelease = 8;
    switch (idKey) {
    case 113:
        if (event == kReleased) {
            m_bKeyPaused = !m_bKeyPaused;
            EnableA2DP(!m_bKeyPaused, "CPanelBluetoothWrapper::OnKey");
        }
        break;
    case 119:
        if (event == kReleased) {
            NKDbgPrintfW(u"MSG:[%s]: =>PreparePause\r\n", u"CPanelBluetoothWrapper::OnKey");
            PreparePause();
        }
        break;
    case 128:
        if (event == kReleased && m_iPlayState == 2)
            m_pApi->MusicControl(1);
        break;
    case 255:
        if (event == kReleased && m_bMusicPlayRequested) {
            SwitchAudioSRC(1, 0, 400, 1);
            PreparePlay();
        }
        [[fallthrough]];
    case 207:
        if (event == kReleased) {
            SwitchAudioSRC(1, 1, 400, 1);
            PreparePlay();
        }
        break;
    case 407:
    case 412:
        // These keys act on the short release, unlike the others here, and send the same codes 3
        // and 4 as BT_CMD_MUSIC_CONTROL.
        if (event == kShortRelease) {
            m_pApi->MusicControl(idKey == 407 ? 3 : 4);
            if (m_pPanelA2dp)
                m_pPanelA2dp->StartTrackSlide(idKey == 407);
        }
        break;
    case 624:
        if (event == kReleased)
            m_pApi->Answer();
        break;
    case 625:
        if (event != kReleased)
            break;
        // One key serves both ways: status 1 answers, 2 and 3 hang up, and any other status
        // ignores the key.
        if (m_dwCallStatus == 1)
            m_pApi->Answer();
        else if (m_dwCallStatus == 2 || m_dwCallStatus == 3)
            m_pApi->Hangup(0);
        break;
    case 626:
        if (event == kReleased)
            m_pApi->Hangup(0);
        break;
    case 627:
        if (event == kReleased)
            m_pApi->AudioTransfer(m_iAudioTransferMode == 1 ? 0 : 1);
        break;
    default:
        break;
    }
    return 1;
}

void CPanelBluetoothWrapper::HandleControlMSG(int idControl, int wMsg, int, LPARAM) {
    if (idControl != 601)
        return;
    // The id comes from the request that OnPairRequest kept. Box answer 1 accepts, and every other
    // answer is sent as 2.
    m_pApi->PairDevice(m_PairRequest.szID, wMsg == 1 ? 1 : 2);
    PlaySoundEffect(0);
}
