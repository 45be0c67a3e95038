// The Bluetooth phone screen 0x40000: a column of page tabs on the left (devices, and while a phone is
// connected for hands-free also history, contacts and the dial pad) beside the page's content. The
// controller pushes the device, contact and call-log rows in; the panel keeps copies of the records the
// rows show, so that a row never points at a record the controller has freed.
#pragma once

#include <deque>
#include <vector>

#include "bluetooth/BtAdapterTypes.h"
#include "bluetooth/DialString.h"
#include "bluetooth/PhonebookContact.h"
#include "gui/ButtonGL.h"
#include "gui/ImageGL.h"
#include "gui/ListBoxGL.h"
#include "gui/PanelGL.h"

class CBtControllerApi;

class CPanelBluetoothMain : public CPanelGL {
public:
    enum ControlId {
        IDC_BT_BTN_HOME = 500,
        IDC_BT_BTN_DIAL_1 = 519, // 519..527 are "1".."9"
        IDC_BT_BTN_DIAL_0 = 528,
        IDC_BT_BTN_DIAL_STAR = 529,
        IDC_BT_BTN_DIAL_POUND = 530,
        IDC_BT_BTN_CALL = 531,
        IDC_BT_BTN_DIAL_DELETE = 534,
        IDC_BT_LIST_CONTACTS = 550,
        IDC_BT_BTN_DOWNLOAD_PB = 553,
        IDC_BT_BTN_CANCEL_DOWNLOAD = 554,
        IDC_CALL_BACK_ANSWER = 565,
        IDC_BT_LIST_CALL_LOG = 566,
        IDC_BT_LIST_NUMBERS = 573,
        IDC_BT_BTN_SEARCH_DEVICE = 581,
        IDC_BT_LIST_PAGES = 585,
        IDC_BT_LIST_DEVICES = 591,
        IDC_BT_BTN_SEARCH_CONTACT = 592,
        IDC_BT_LIST_SEARCH_RESULT = 596,
        IDC_BT_BTN_SYNC = 602,
        IDC_KEYBOARD_SEARCH_CONTACT = 5592,
    };
    enum Page { kPageDevices = 1, kPageHistory = 2, kPageContacts = 3, kPageDial = 4 };
    // The dialled number's size, and the smallest a long number is drawn at.
    static constexpr int kDialDigitsSize = 36;
    static constexpr int kDialDigitsMinSize = 20;
    static constexpr int kKeyCount = 12;
    // The mark of the tabs of the pages not shown, a skin picture of our own.
    static constexpr int kTexTabOther = 9005;
    // Device-list taps are dropped this soon after the last accepted one or after the module came up.
    static constexpr DWORD kDeviceTapGapMs = 2000;
    static constexpr DWORD kModuleSettleMs = 4000;
    static constexpr DWORD kNumberPopupMs = 10000;

    CPanelBluetoothMain();
    ~CPanelBluetoothMain() override;

#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Woverloaded-virtual"
    BOOL Initialize(int id, CPanelGL* pParentPanel, CTexManagerGL* pTexManager, CTextGL* pText, HWND hWnd,
                    HINSTANCE hInstance, HINSTANCE hPrevInstance, LPWSTR lpCmdLine, int nCmdShow) override;
#pragma GCC diagnostic pop
    BOOL IsReady() override;
    void Render() override;
    void OnEnterPanel(int iParam, AnimationId idAnimation, CObjectGL* pZoomTarget) override;
    void OnQuitPanel(int iParam, AnimationId idAnimation, CObjectGL* pZoomTarget) override;
    void HandleControlMSG(int idControl, int wMsg, int wPara, LPARAM lpPara) override;
    void SelectPage(int page);

    // What the controller tells the panel.
    virtual void OnIniStatus(BOOL bSucc);
    virtual void ClearDeviceList();
    virtual void AddPairedDevice(const BtDeviceRecord& device);
    virtual void AddFoundDevice(const BtDeviceRecord& device);
    virtual void OnInquiryFinished();
    virtual void OnDeviceStateChanged();
    virtual void ClearContactList();
    virtual void AddContact(const PhonebookContact& contact);
    // As AddContact for each, in this order.
    virtual void AddContacts(const std::vector<PhonebookContact>& contacts);
    // count < 0 changes nothing; a count, or a stored phonebook noted earlier, gives state 2.
    virtual void OnPhonebookLoaded(int count);
    virtual void SetStoredPhonebookFlag(BOOL bStored) {
        m_bStoredPhonebook = bStored;
    }
    // 0 no contacts, 1 a download runs, 2 contacts loaded.
    virtual int GetPhonebookState() {
        return m_nPhonebookState;
    }
    virtual void OnDownloadStarted();
    virtual void OnDownloadFinished();
    // Asks for a new download (command 14) and shows it as pending.
    virtual void RequestPhonebookReload();
    virtual void ClearCallLogList();
    virtual void AddCallLogEntry(const BtCallLogEntry& entry);
    virtual void OnA2dpConnected(BOOL bConnected);
    virtual void OnHfpConnected(BOOL bConnected);
    // A null contact changes nothing; one number is dialled at once, several open the popup.
    void ShowNumberList(BOOL bShow, const PhonebookContact* pContact);
    // Fills the search result list with the contacts whose name or initials hold the text, any case.
    int SearchContacts(const WCHAR* text);
    // Removes the ".pb" file stored for the device's address.
    void DeleteStoredPhonebook(const BtDeviceRecord* pDevice);

    // The adapter that numbers are dialled on; the process's own one unless a test gives another.
    void SetApi(CBtControllerApi* pApi) {
        m_pApi = pApi;
    }
    void SetDialString(const WCHAR* text);
    void AppendDialChar(WCHAR c);
    void DeleteDialChars(int n);
    const CDialString& GetDial() const {
        return m_dial;
    }
    const CWideString& GetLastDialNumber() const {
        return m_strLastDialNumber;
    }

    // What the screen holds, for the controller's tests and the tools.
    const std::deque<BtDeviceRecord>& PairedRows() const {
        return m_paired;
    }
    const std::deque<BtDeviceRecord>& FoundRows() const {
        return m_found;
    }
    const std::deque<PhonebookContact>& ContactRows() const {
        return m_contacts;
    }
    const std::deque<BtCallLogEntry>& CallLogRows() const {
        return m_callLog;
    }
    BOOL IsDownloadShown() const {
        return m_bPhonebookSyncing;
    }
    BOOL IsPhonebookSyncing() const {
        return m_bPhonebookSyncing;
    }
    BOOL HasStoredPhonebook() const {
        return m_bStoredPhonebook;
    }
    BOOL IsModuleReady() const {
        return m_bModuleReady;
    }
    BOOL IsSearching() const {
        return m_bSearching;
    }
    BOOL IsSearchMode() const {
        return m_bSearchMode;
    }
    BOOL IsCallLogDownloading() const {
        return m_bCallLogDownloading;
    }
    BOOL IsDeviceConnected() const {
        return m_bDeviceConnected;
    }
    int GetPage() const {
        return m_nPage;
    }
    int GetHfpState() const {
        return m_nHfpState;
    }
    int GetEnterSource() const {
        return m_nEnterSource;
    }
    const CButtonGL& GetButton(int idControl) const;
    const CListBoxGL& GetList(int idControl) const;
    CListBoxGL& List(int idControl);

private:
    // Layout and drawing.
    CTextureGL* Texture(int id) const;
    CButtonGL* Button(int idControl);
    void BuildButton(CButtonGL* pButton, int idControl, int idUp, int idDown, float x, float y, int w, int h,
                     int idSelected = 0, int idFourth = 0);
    void BuildPlain(CButtonGL* pButton, int idTexture, float x, float y, int w, int h);
    void BuildLists();
    void BuildList(CListBoxGL* pList, int idControl, float x, float y, int w, int h, int rowHeight,
                   BOOL bLetterPad);
    void BuildDialPad();
    void AddTab(int idText, int key, int idBackground, int idPressed);
    void MarkCurrentTab(int page);
    void ShowContactButtons();
    int CaptionSize(int size) const;
    int Language() const;
    void RenderContacts();
    void RenderDial();
    void RenderDevices();
    void RenderHistory();
    void DrawSpinner(float x, float y);
    void DrawHint(int idText, float scale, float y);

    // Controls.
    void OnDialKey(int idControl, int wMsg);
    void OnCallKey();
    void ShowDialDisplay();
    void AskCallBack(int row);
    void OnSearchDevices();
    void OnDeviceList(int wMsg, int wPara);
    void OnPageTab(int wMsg, int wPara);
    void LeaveSearchMode();
    void OnSync();
    void OnSearchText(const WCHAR* text);
    void OnNumberChosen(int wMsg);
    void HideNumberPopup();
    CBtControllerApi* Api() const;

    CBtControllerApi* m_pApi = nullptr;
    int m_nPage = kPageDevices;
    int m_nPhonebookState = 0;
    int m_nHfpState = 0;
    BOOL m_bDownloadRequested = 0;
    BOOL m_bModuleReady = 0;
    DWORD m_dwModuleReadyTick = 0;
    BOOL m_bDeviceConnected = 0;
    BOOL m_bSearching = 0;
    BOOL m_bSearchMode = 0;
    BOOL m_bCallLogDownloading = 0;
    BOOL m_bStoredPhonebook = 0;
    BOOL m_bPhonebookSyncing = 0;
    int m_nEnterSource = 0;
    DWORD m_dwNumberListTick = 0;
    float m_fSpinnerAngle = 0.0f;
    CDialString m_dial;
    CWideString m_strLastDialNumber;
    // The number the call-back box shows; Yes dials it even when the call log changed meanwhile.
    CWideString m_strCallBackNumber;

    // The records behind the rows (deques keep them in place as rows are added).
    std::deque<BtDeviceRecord> m_paired;
    std::deque<BtDeviceRecord> m_found;
    std::deque<PhonebookContact> m_contacts;
    std::deque<BtCallLogEntry> m_callLog;

    CButtonGL m_btnContentBack;
    CButtonGL m_btnHome;
    CButtonGL m_btnSearch;
    CButtonGL m_btnDownload;
    CButtonGL m_btnCancel;
    CButtonGL m_btnSearchContact;
    CButtonGL m_btnSync;
    CButtonGL m_btnDialBack;
    CButtonGL m_btnDialDisplay;
    CButtonGL m_btnDelete;
    CButtonGL m_btnCall;
    CButtonGL m_btnKeys[kKeyCount];
    CButtonGL m_btnKeyLetters[kKeyCount];
    CButtonGL m_btnKeyFrames[9];
    CListBoxGL m_listPages;
    CListBoxGL m_listDevices;
    CListBoxGL m_listContacts;
    CListBoxGL m_listSearch;
    CListBoxGL m_listCallLog;
    CListBoxGL m_listNumbers;
    // Shared pictures of the rows: the tab marks, the device icons, the search-field and key icons.
    CImageGL m_imgTabCurrent;
    CImageGL m_imgTabOther;
    CImageGL m_imgPaired;
    CImageGL m_imgConnected;
    CImageGL m_imgSearchIcon;
    CImageGL m_imgSearchFieldIcon;
    CImageGL m_imgCallIcon;
    CImageGL m_imgSpinner;
};
