// The Bluetooth main screen 0x40000: devices, dialling, phonebook. Its pages come with the phone; for
// now it keeps what the controller hands it (device, contact and call-log rows, the phonebook state).
#pragma once

#include <vector>

#include "bluetooth/BtAdapterTypes.h"
#include "bluetooth/DialString.h"
#include "bluetooth/PhonebookContact.h"
#include "gui/PanelGL.h"

class CBtControllerApi;

class CPanelBluetoothMain : public CPanelGL {
public:
    enum ControlId {
        IDC_KEY_1 = 519, // 519..527 are "1".."9"
        IDC_KEY_0 = 528,
        IDC_KEY_STAR = 529,
        IDC_KEY_HASH = 530,
        IDC_CALL = 531,
        IDC_DELETE = 534,
        IDC_DOWNLOAD = 553,
        IDC_CANCEL = 554,
        IDC_CALL_BACK_ANSWER = 565,
        IDC_CALL_LOG_LIST = 566,
    };

    // Nothing of its own to draw yet; each frame still moves its animations on.
    void Render() override {
        BeginRender();
        EndRender();
    }

    virtual void OnIniStatus(BOOL bSucc);
    virtual void ClearDeviceList();
    virtual void AddPairedDevice(const BtDeviceRecord& device) { m_paired.push_back(device); }
    virtual void AddFoundDevice(const BtDeviceRecord& device) { m_found.push_back(device); }
    virtual void OnInquiryFinished() { m_bSearching = 0; }
    virtual void OnDeviceStateChanged() {}
    virtual void ClearContactList() { m_contacts.clear(); }
    virtual void AddContact(const PhonebookContact& contact) { m_contacts.push_back(contact); }
    // count < 0 changes nothing; a count, or a stored phonebook noted earlier, gives state 2.
    virtual void OnPhonebookLoaded(int count);
    virtual void SetStoredPhonebookFlag(BOOL bStored) { m_bStoredPhonebook = bStored; }
    // 1 while a download the user asked for is pending.
    virtual int GetPhonebookState() { return m_nPhonebookState; }
    virtual void OnDownloadStarted() { m_bDownloadShown = 1; }
    virtual void OnDownloadFinished() { m_bDownloadShown = 0; }
    // Asks for a new download (command 14) and shows it as pending.
    virtual void RequestPhonebookReload();
    virtual void ClearCallLogList() { m_callLog.clear(); }
    virtual void AddCallLogEntry(const BtCallLogEntry& entry) { m_callLog.push_back(entry); }
    virtual void OnA2dpConnected(BOOL) {}
    virtual void OnHfpConnected(BOOL bConnected) { m_bHfpConnected = bConnected; }
    void HandleControlMSG(int idControl, int wMsg, int wPara, LPARAM lpPara) override;

    // The adapter that numbers are dialled on; the process's own one unless a test gives another.
    void SetApi(CBtControllerApi* pApi) { m_pApi = pApi; }
    void SetDialString(const WCHAR* text) { m_dial.Set(text); }
    void AppendDialChar(WCHAR c) { m_dial.Append(c); }
    void DeleteDialChars(int n) { m_dial.Delete(n); }
    const CDialString& GetDial() const { return m_dial; }
    const CWideString& GetLastDialNumber() const { return m_strLastDialNumber; }
    BOOL IsPhonebookSyncing() const { return m_bPhonebookSyncing; }
    void SetPhonebookSyncing(BOOL b) { m_bPhonebookSyncing = b; }

    const std::vector<BtDeviceRecord>& PairedRows() const { return m_paired; }
    const std::vector<BtDeviceRecord>& FoundRows() const { return m_found; }
    const std::vector<PhonebookContact>& ContactRows() const { return m_contacts; }
    const std::vector<BtCallLogEntry>& CallLogRows() const { return m_callLog; }
    BOOL IsDownloadShown() const { return m_bDownloadShown; }
    BOOL HasStoredPhonebook() const { return m_bStoredPhonebook; }
    BOOL IsModuleReady() const { return m_bModuleReady; }

private:
    void OnDialKey(int idControl, int wMsg);
    void OnCallKey();
    void AskCallBack(int row);
    CBtControllerApi* Api() const;

    CBtControllerApi* m_pApi = nullptr;
    CDialString m_dial;
    CWideString m_strLastDialNumber;
    // The number the call-back box shows; Yes dials it even when the call log changed meanwhile.
    CWideString m_strCallBackNumber;
    BOOL m_bPhonebookSyncing = 0;
    std::vector<BtDeviceRecord> m_paired;
    std::vector<BtDeviceRecord> m_found;
    std::vector<PhonebookContact> m_contacts;
    std::vector<BtCallLogEntry> m_callLog;
    int m_nPhonebookState = 0;
    BOOL m_bStoredPhonebook = 0;
    BOOL m_bDownloadShown = 0;
    BOOL m_bDownloadRequested = 0;
    BOOL m_bModuleReady = 0;
    DWORD m_dwModuleReadyTick = 0;
    BOOL m_bSearching = 0;
    BOOL m_bDeviceConnected = 0;
    BOOL m_bHfpConnected = 0;
};
