// The road of an adapter event: the callback's copy and post, the dispatcher on the GUI thread, and
// the handlers of devices, pairing, indicators and module information.
#include <cstring>
#include <new>

#include "base/RegistryKey.h"
#include "BtControllerApi.h"
#include "BtControllerText.h"
#include "home/StatusBarEx.h"
#include "PanelBluetoothA2dp.h"
#include "PanelBluetoothCall.h"
#include "PanelBluetoothMain.h"
#include "PanelBluetoothWrapper.h"
#include "projection/CarplayAdapter.h"
#include "shell/PageRequests.h"
#include "shell/ShellCommands.h"
#include "shell/UIWndProcMessages.h"
#include "windebug.h"
#include "winreg.h"

namespace {

// HandleControlMSG compares against the literal 601, so the two must change together or the user's
// answer to the pairing box is ignored.
constexpr int kPairBoxReturnId = 601;

// For these events the callback's length counts characters, not bytes, and CopyPayload adds a
// terminating zero. An event listed here by mistake would have twice its length read.
bool IsTextEvent(DWORD id) {
    switch (id) {
    case 5:
    case 13:
    case 20:
    case 21:
    case 22:
    case 80:
    case 81:
    case 83:
        return true;
    default:
        return false;
    }
}

// For these events the length is in bytes. Events in neither list keep the adapter's own pointer,
// which is how the live device, phonebook and call log lists reach the dispatcher.
bool IsRecordEvent(DWORD id) {
    return id == 17 || id == 33 || id == 66 || id == 67 || id == 82;
}

// Returns null for missing data, a length of zero or less, or failed allocation. A text of length
// 3 takes 8 bytes: 6 are copied and the WCHAR at index 3 becomes zero.
void* CopyPayload(DWORD id, const void* data, int length) {
    if (!data || length <= 0)
        return nullptr;
    // The length is widened before one is added and before the multiplication, so neither step can
    // overflow an int.
    size_t bytes =
        IsTextEvent(id) ? (static_cast<size_t>(length) + 1) * sizeof(WCHAR) : static_cast<size_t>(length);
    BYTE* copy = new (std::nothrow) BYTE[bytes];
    if (!copy)
        return nullptr;
    if (IsTextEvent(id)) {
        std::memcpy(copy, data, static_cast<size_t>(length) * sizeof(WCHAR));
        reinterpret_cast<WCHAR*>(copy)[length] = 0;
    } else {
        std::memcpy(copy, data, bytes);
    }
    return copy;
}

// A record copied by the callback has at least its length; a shorter one is not handed on.
template <typename T> const T* RecordOf(const BtAdapterEvent& event) {
    return event.data && event.length >= sizeof(T) ? static_cast<const T*>(event.data) : nullptr;
}

} // namespace

// The event is handled later, when this callback has already returned, so texts and records are
// copied first. Once PostMessage succeeds the event belongs to OnBluetoothEvent and must not be
// touched here again.
void __CoCallBack(DWORD id, int value, void* data, int length) {
    NKDbgPrintfW(u"__CoCallBack ID=0x%x, dataID=%d, len=%d\r\n", id, value, length);
    CPanelBluetoothWrapper* wrapper = g_pBtWrapper.load();
    if (!wrapper || id == ZEL_BT_EVENT_SPP_DATA)
        return;
    HWND hWnd = wrapper->GetHostWindow();
    auto* event = new (std::nothrow) BtAdapterEvent{id, value, data, static_cast<DWORD>(length), 0};
    if (!event)
        return;
    if (IsTextEvent(id) || IsRecordEvent(id)) {
        // A failed copy leaves null in data, not the adapter's pointer, so the handler sees a
        // missing payload and not memory that may have changed.
        event->data = CopyPayload(id, data, length);
        event->bOwnsData = event->data ? 1 : 0;
    }
    // No receiver: the record is ours to free.
    if (!hWnd || !PostMessage(hWnd, WM_MSG_BT_EVENT, 0, reinterpret_cast<LPARAM>(event)))
        DeleteBtAdapterEvent(event);
}

// Takes ownership of the posted event. An owned payload dies with it on return, so a handler that
// needs the contents later must copy them, as OnPairRequest does.
void CPanelBluetoothWrapper::OnBluetoothEvent(WPARAM, BtAdapterEvent* pEvent) {
    if (!pEvent)
        return;
    DispatchEvent(*pEvent);
    DeleteBtAdapterEvent(pEvent);
}

// The event id decides what data holds: a text, a record, a live list or nothing. The casts below
// are right only as long as they agree with what the callback passed for that id.
void CPanelBluetoothWrapper::DispatchEvent(const BtAdapterEvent& e) {
    const auto* text = static_cast<const WCHAR*>(e.data);
    switch (e.id) {
    case ZEL_BT_EVENT_INIT_STATUS:
        if (e.value == 1)
            OnIniStatus(1);
        else
            OnIniStatus(0);
        break;
    case ZEL_BT_EVENT_DEINIT_STATUS:
        OnDeiniStatus(e.value == 1);
        break;
    case ZEL_BT_EVENT_PHONE_SIGNAL:
        m_iSignal = e.value;
        // The -1 arguments stand for the values this event does not carry; the connection state is
        // passed along each time.
        SetBTStatus(m_iHFPState, e.value, -1, -1);
        break;
    case ZEL_BT_EVENT_PHONE_BATTERY:
        m_iBattery = e.value;
        SetBTStatus(m_iHFPState, -1, e.value, -1);
        break;
    case ZEL_BT_EVENT_HFP_CONNECT_STATE:
        OnNotifyHFPConnectState(e.value == 1);
        NKDbgPrintfW(u"###HFP_CONNECT_STATE_CONNECT = %d, id=%s\r\n", e.value, text ? text : u"");
        // Without an id in the event the former m_strCurDeviceID stays.
        if (text)
            bt_text::CopyAtMost(m_strCurDeviceID, 7, text);
        break;
    case ZEL_BT_EVENT_A2DPCONNECT_STATE:
        NKDbgPrintfW(u"###ZEL_BT_EVENT_A2DPCONNECT_STATE = %d\r\n", e.value);
        OnNotifyA2dpConnected(e.value == 1);
        break;
    case 10:
        OnNotifyPowerStatus(0);
        break;
    case 11:
        OnNotifyPowerStatus(1);
        break;
    case ZEL_BT_EVENT_AVRCP_CONNECT_STATE:
        if (m_pPanelMain)
            m_pPanelMain->OnDeviceStateChanged();
        break;
    case ZEL_BT_EVENT_OPERATOR_NAME:
        if (m_pStatusBar)
            m_pStatusBar->SetOperatorName(0, 0);
        break;
    case ZEL_BT_EVENT_PHONE_SERVICE:
        SetBTStatus(m_iHFPState, -1, -1, e.value);
        break;
    case ZEL_BT_EVENT_RINGTONE:
        if (e.value == 0 && m_hWnd)
            SendMessage(m_hWnd, WM_MSG_RING_TONE, 1, 0);
        break;
    case ZEL_BT_EVENT_INQUIRY_DEVICE:
        NKDbgPrintfW(u"###ZEL_BT_EVENT_INQUIRY_DEVICE Finish. _data=0x%x\r\n",
                     static_cast<unsigned>(reinterpret_cast<uintptr_t>(e.data)));
        // This keeps a pointer to the adapter's list, not a copy. Later readers take a Snapshot,
        // and the list must live as long as the member points to it.
        m_pInquiredList = static_cast<BtRecordList<BtDeviceRecord>*>(e.data);
        if (m_pPanelMain)
            m_pPanelMain->OnInquiryFinished();
        OnNotifyDeviceListChanged();
        break;
    case ZEL_BT_EVENT_PAIR_REQUEST:
        OnPairRequest(RecordOf<BtPairRequest>(e));
        break;
    case ZEL_BT_EVENT_BOND_STATE:
        if (m_pPanelMain)
            m_pPanelMain->OnDeviceStateChanged();
        if (e.value != 1)
            OnNotifyDeviceListChanged();
        break;
    case ZEL_BT_EVENT_PAIRED_LIST:
        m_pPairedList = static_cast<BtRecordList<BtDeviceRecord>*>(e.data);
        OnNotifyDeviceListChanged();
        // Two nulls tell the listener that the paired list has changed; OnPairRequest calls the
        // same function with a real address and passkey. A listener has to check for null.
        if (m_pfnPairRequest)
            m_pfnPairRequest(nullptr, nullptr, m_pPairRequestContext);
        break;
    case ZEL_BT_EVENT_LOCAL_ADDRESS:
        OnLocalAddress(text);
        break;
    case 22:
        OnNotifyDeviceListChanged();
        break;
    case ZEL_BT_EVENT_DEVICE_FOUND:
        m_pInquiredList = static_cast<BtRecordList<BtDeviceRecord>*>(e.data);
        OnNotifyDeviceListChanged();
        break;
    case ZEL_BT_EVENT_CALL_COUNT:
        // A negative count is taken as 0, since the cast would turn -1 into 4294967295 calls.
        OnNotifyCallCount(e.value < 0 ? 0 : static_cast<DWORD>(e.value));
        break;
    case ZEL_BT_EVENT_CALL_STATUS:
        if (e.data && e.length >= sizeof(BtCallRecord))
            OnNotifyCallStatus(static_cast<BtCallRecord*>(e.data));
        break;
    case ZEL_BT_EVENT_AUDIO_TRANSFER_MODE:
        OnNotifyAudioTransferMode(e.value);
        break;
    case ZEL_BT_EVENT_MIC_STATE:
        OnNotifyMicState(e.value);
        break;
    case ZEL_BT_EVENT_PB_SYNC_STATE:
        OnNotifyPBSyncState(e.value);
        break;
    case ZEL_BT_EVENT_PHONEBOOK_DOWNLOADED:
        // The member must be set before SavePhonebook, which reads the contacts from it and takes
        // no argument.
        m_pPhonebookList = static_cast<BtRecordList<PhonebookContact>*>(e.data);
        SavePhonebook();
        break;
    case ZEL_BT_EVENT_CALLLOG_DOWNLOADED:
        // With any other value the call log list held so far remains in use.
        if (e.value == 0) {
            m_pCallLogList = static_cast<BtRecordList<BtCallLogEntry>*>(e.data);
            OnNotifyCallLogDownloaded();
        }
        break;
    case ZEL_BT_EVENT_AUDIO_SOURCE_STATE:
        // Here the length field is no size but a second number belonging to the event.
        OnNotifyAudioSourceState(e.value, static_cast<int>(e.length));
        break;
    case ZEL_BT_EVENT_PLAY_STATUS:
        OnNotifyPlayStatus(e.value);
        break;
    case ZEL_BT_EVENT_MEDIA_INFO:
        if (!m_bAndroidAutoConnected && m_pPanelA2dp)
            if (const auto* info = RecordOf<BtMediaInfo>(e))
                m_pPanelA2dp->SetMediaInfo(*info);
        break;
    case ZEL_BT_EVENT_PLAY_POSITION:
        OnNotifyPlayPosition(RecordOf<BtPlayPosition>(e));
        break;
    case ZEL_BT_EVENT_MODULE_INFO:
        // The text is kept in a member because the posted message is read only after this event
        // has been deleted. The number 3 marks the module version, 4 the local name and 2 the
        // settings flags.
        m_strModuleVersion = text;
        if (m_hWnd)
            PostMessage(m_hWnd, WM_MSG_BT_SETTING_NOTIFY, 3,
                        reinterpret_cast<LPARAM>(m_strModuleVersion.GetBuffer()));
        break;
    case ZEL_BT_EVENT_LOCAL_NAME:
        m_strLocalName = text;
        if (m_hWnd)
            PostMessage(m_hWnd, WM_MSG_BT_SETTING_NOTIFY, 4,
                        reinterpret_cast<LPARAM>(m_strLocalName.GetBuffer()));
        break;
    case ZEL_BT_EVENT_SETTINGS:
        OnSettingsBlock(RecordOf<BtSettingsBlock>(e));
        break;
    default:
        break;
    }
}

void CPanelBluetoothWrapper::SetBTStatus(int state, int signal, int battery, int service) {
    if (m_pStatusBar)
        m_pStatusBar->SetBTStatus(state, signal, battery, service);
}

void CPanelBluetoothWrapper::OnNotifyMicState(int state) {
    NKDbgPrintfW(u"MSG:[CPanelBluetoothWrapper::OnNotifyMicState]: %d\r\n", state);
    // State 0 means muted. The microphone toggle in OnBluetoothCommand reads this member, so it
    // follows what the adapter reported and not what was last asked for.
    m_iMicState = state;
    if (m_pPanelCall)
        m_pPanelCall->SetMicMute(state == 0);
}

// Only the phone that the Android Auto session named pairs unasked; any other phone is confirmed.
void CPanelBluetoothWrapper::OnPairRequest(const BtPairRequest* pRequest) {
    if (!pRequest)
        return;
    // The request is kept as a member because the user answers the box after the event is gone;
    // HandleControlMSG then needs the id.
    m_PairRequest = *pRequest;
    // The texts come from outside and may fill their fields, so each is cut at a fixed place
    // before it is read as a string.
    m_PairRequest.szID[4] = m_PairRequest.szName[31] = m_PairRequest.szAddress[17] =
        m_PairRequest.szPasskey[9] = 0;
    WCHAR address[20];
    bt_text::CopyAtMost(address, 19, m_PairRequest.szAddress);
    // The address named by the Android Auto session is compared in the form with dashes, so the
    // colons must go first.
    bt_text::ColonsToDashes(address);
    // The test for an empty stored address keeps a request without an address from matching a
    // session that named none.
    if (m_bAndroidAutoConnected && m_szAndroidAutoPairAddr[0] &&
        bt_text::Equal(address, m_szAndroidAutoPairAddr, true)) {
        m_pApi->PairDevice(m_PairRequest.szID, 1);
    } else {
        // The lambda captures nothing and gets the wrapper back through the context argument, so
        // the wrapper must outlive the box.
        ShowMessageBox(
            m_hWnd, kPairBoxReturnId,
            [](int idControl, int wMsg, int wPara, LPARAM lpPara, void* context) {
                static_cast<CPanelBluetoothWrapper*>(context)->HandleControlMSG(idControl, wMsg, wPara,
                                                                                lpPara);
            },
            this, 0, m_PairRequest.szName, m_PairRequest.szPasskey, 0, 1, 0xFFFFFFFF);
    }
    // The listener is told in both cases, whether the phone was accepted at once or the user is
    // still being asked.
    if (m_pfnPairRequest)
        m_pfnPairRequest(m_PairRequest.szAddress, m_PairRequest.szPasskey, m_pPairRequestContext);
}

void CPanelBluetoothWrapper::OnLocalAddress(const WCHAR* address) {
    NKDbgPrintfW(u"###BT local Adress: %s\r\n", address ? address : u"");
    if (!address)
        return;
    CRegistryKey key;
    if (!key.Open(HKEY_LOCAL_MACHINE, u"SOFTWARE\\Microsoft\\Bluetooth\\hci\\", KEY_ALL_ACCESS))
        key.Create(HKEY_LOCAL_MACHINE, u"SOFTWARE\\Microsoft\\Bluetooth\\hci\\");
    WCHAR stored[64] = {};
    // The registry is written only when the value is missing or differs, so a repeated event with
    // the same address costs no write.
    if (!key.GetString(u"mac", stored, 64) || !bt_text::Equal(stored, address, false)) {
        NKDbgPrintfW(u"==save bt mac: %s \r\n", address);
        key.SetString(u"mac", address);
    }
    CCarplayAdapter* carplay = CCarplayAdapter::GetInstance();
    // The address is added only while the adapter has none, so a repeated event makes no second
    // entry.
    if (carplay->GetBluetoothIDCount() == 0)
        carplay->AddBluetoothIDFromString(address);
}

void CPanelBluetoothWrapper::OnSettingsBlock(const BtSettingsBlock* pBlock) {
    if (!pBlock)
        return;
    // Each setting becomes one bit, and only the exact value 1 counts as on. Auto connect and
    // phonebook sync without auto answer give 1 | 4 = 5.
    LPARAM flags = (pBlock->bAutoConnect == 1 ? 1 : 0) | (pBlock->bAutoAnswer == 1 ? 2 : 0) |
                   (pBlock->bAutoSyncPB == 1 ? 4 : 0);
    if (m_hWnd)
        PostMessage(m_hWnd, WM_MSG_BT_SETTING_NOTIFY, 2, flags);
    // This flag rules the download logic: it holds back early download commands and makes both
    // phonebook and call log timers stop without a request.
    m_bAutoDownloadFlag = pBlock->bAutoSyncPB == 1;
}

// The lists are read as snapshots: the stack's threads may change them meanwhile.
void CPanelBluetoothWrapper::OnNotifyDeviceListChanged() {
    if (m_pPanelMain)
        m_pPanelMain->ClearDeviceList();
    // The connected device is worked out anew each time. If no paired record below reports
    // hands-free, these stay empty, and SavePhonebook then writes no file.
    m_strConnectedDevAddr[0] = m_szConnectedDeviceID[0] = m_szConnectedDeviceName[0] = 0;
    std::vector<BtDeviceRecord> paired =
        m_pPairedList ? m_pPairedList->Snapshot() : std::vector<BtDeviceRecord>{};
    for (BtDeviceRecord& device : paired) {
        // The loop runs by reference over the snapshot, so the cut texts also serve the address
        // comparison with the found devices further down.
        device.szID[4] = device.szName[31] = device.szAddress[17] = 0;
        if (m_pPanelMain)
            m_pPanelMain->AddPairedDevice(device);
        if (device.bHfpConnected != 1)
            continue;
        if (device.szID[0])
            bt_text::CopyAtMost(m_szConnectedDeviceID, 7, device.szID);
        if (device.szName[0])
            bt_text::CopyAtMost(m_szConnectedDeviceName, 33, device.szName);
        if (!device.szAddress[0])
            continue;
        // The form with dashes also serves as the phonebook's file name, where Windows allows no
        // colon.
        bt_text::CopyAtMost(m_strConnectedDevAddr, 19, device.szAddress);
        bt_text::ColonsToDashes(m_strConnectedDevAddr);
        NKDbgPrintfW(u"####CPanelBT::OnNotifyDeviceListChanged, get connect device id=%s  \r\n",
                     m_szConnectedDeviceID);
        if (m_bLoadStoredPhonebook) {
            // LoadStoredPhonebook has to stand on the left of &&, so that it runs whatever the
            // flag says. The refresh after 10 seconds is armed only if contacts were loaded and
            // automatic download is off.
            if (LoadStoredPhonebook(m_strConnectedDevAddr) > 0 && !m_bAutoDownloadFlag)
                SetTimerOf(TIMER_BT_UPDATE_PHONEBOOK, 10000);
            // One load for each time the flag is set, even when no file was found; otherwise every
            // list change would read the file again.
            m_bLoadStoredPhonebook = 0;
        }
    }
    std::vector<BtDeviceRecord> found =
        m_pInquiredList ? m_pInquiredList->Snapshot() : std::vector<BtDeviceRecord>{};
    for (BtDeviceRecord& device : found) {
        device.szID[4] = device.szName[31] = device.szAddress[17] = 0;
        bool isPaired = false;
        // A device that is already paired is not listed a second time among the found ones.
        for (const BtDeviceRecord& p : paired)
            isPaired = isPaired || bt_text::Equal(p.szAddress, device.szAddress, true);
        if (!isPaired && m_pPanelMain)
            m_pPanelMain->AddFoundDevice(device);
    }
}

// The address is compared as the record writes it, without turning colons into dashes, so the form
// held in m_strConnectedDevAddr does not match a record with colons.
BOOL CPanelBluetoothWrapper::IsDevicePaired(const WCHAR* address) const {
    if (!m_pPairedList || !address)
        return 0;
    return m_pPairedList->Find([&](const BtDeviceRecord& d) {
        // The record inside the list cannot be cut in place as the snapshots are, so at most 17
        // characters are copied out before comparing.
        WCHAR text[19];
        bt_text::CopyAtMost(text, 17, d.szAddress);
        return bt_text::Equal(text, address, true);
    }) >= 0;
}
