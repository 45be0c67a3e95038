// The library's start: the version check, the projection driver, the configuration record, the unit's
// Bluetooth address and MAC; then the worker thread waits for the service and for a MAC address.
#include <cstring>

#include "base/AppConfig.h"
#include "base/RegistryKey.h"
#include "CarplayAdapter.h"
#include "CarplayCoprocessor.h"
#include "gui/TexManagerGL.h"
#include "ICarplayLibrary.h"

namespace {

constexpr DWORD kTurkish = 17;
constexpr int kRoleTries = 10;
constexpr DWORD kRoleRetryMs = 100;
constexpr DWORD kMacWaitMs = 1000;

} // namespace

// Each early return leaves m_bServiceStarted unset, so a later call runs the whole sequence again.
// Once it has been set, further calls return at once and the first window and callback stay in
// force.
void CCarplayAdapter::Init(CTexManagerGL* pTexManager, HWND hWnd, CarPlayMacStateProc pfnMacState,
                           void* pContext) {
    if (m_bServiceStarted)
        return;
    // These members come first because later steps read them: FillInitRecord takes the language
    // through m_pTexManager, and LoadMAC asks the driver for an address only when m_pfnMacState is
    // set.
    m_pTexManager = pTexManager;
    m_hWnd = hWnd;
    m_pfnMacState = pfnMacState;
    m_pMacContext = pContext;
    ICarplayLibrary& library = ICarplayLibrary::Get();
    char version[260] = {};
    if (library.GetVersion(version, sizeof(version)) != 0) {
        NKDbgPrintfW(u"Get Version Failed!\n");
        return;
    }
    // The last byte is forced to zero so that strlen stops inside the 260 bytes, however the
    // library filled them.
    version[sizeof(version) - 1] = 0;
    std::u16string wide(version, version + std::strlen(version));
    NKDbgPrintfW(u"CarPlay API Version : %s\n", wide.c_str());
    // The match is exact: a library newer than kVersion is turned away just as an older one is.
    if (std::strcmp(version, kVersion) != 0) {
        NKDbgPrintfW(u"Version is incorrect, Please upgrade the new version of the library!\n");
        return;
    }
    if (!OpenProjectionDriver()) {
        NKDbgPrintfW(u"CPD Open Failed! err = %d\n", static_cast<int>(GetLastError()));
        return;
    }
    FillInitRecord();
    if (!library.Init(&m_record)) {
        NKDbgPrintfW(u"CarplayAPIInit Failed!\n");
        return;
    }
    // Both flags may have been set before the library was ready; SetLimitedUI, for one, keeps its
    // value in the member, so it is handed over here.
    library.LimitedUI(m_bLimitedUI);
    library.SetNightMode(m_bNightModeFlag);
    AddUnitBluetoothAddress();
    // LoadMAC runs before Resume so that the worker thread finds m_bMacPresent settled when Run
    // decides whether to wait for an address.
    LoadMAC();
    Resume();
    m_bServiceStarted = TRUE;
}

void CCarplayAdapter::AddUnitBluetoothAddress() {
    CRegistryKey key;
    // A missing key or value is no error: no address is added and Init carries on.
    if (!key.Open(HKEY_LOCAL_MACHINE, u"SOFTWARE\\Microsoft\\Bluetooth\\hci\\", KEY_READ))
        return;
    if (const WCHAR* mac = key.QueryValue(u"mac"))
        AddBluetoothIDFromString(mac);
}

// The record is reset first, so a second attempt at Init starts from the same state as the first.
// Several fields point into members of this object, which must outlive the library's use of them.
void CCarplayAdapter::FillInitRecord() {
    CarPlayInitRecord& r = m_record;
    r = {};
    r.pszServiceProgram = u"\\Windows\\CarPlayService.exe";
    r.pszClientProgram = u"\\Windows\\CarPlayClient.exe";
    for (int32_t& flag : r.flags)
        flag = 1;
    r.flags2[0] = r.flags2[1] = 1;
    r.pfnControlStatus = OnControlStatus;
    r.pfnStreamStates = OnStreamStates;
    r.pfnConnectState = ConnectState;
    r.pfnIAP2ConnectState = IAP2ConnectState;
    r.pfnModesChanged = OnModesChanged;
    r.pfnNativeUIRequest = OnNativeUIRequest;
    r.pfnDuckStatus = OnDuckStatus;
    r.pfnUnduck = OnUnduck;
    r.pfnDisableBluetooth = DisableBluetooth;
    r.pfnStartVehicleData = StartVehicleData;
    r.pfnStopVehicleData = StopVehicleData;
    r.pfnPhoneAudioFormat = OnPhoneAudioFormat;
    r.pfnSiriAudioFormat = OnSiriAudioFormat;
    r.pfnGetDriveSide = GetDriveSide;
    r.pfnGetInitialModes = GetInitialModes;
    r.pfnGetBluetoothIDs = GetBluetoothIDsProc;
    r.pfnIdentity = Identity;
    r.pfnSetTimeFromPhone = SetTimeFromPhone;
    r.pfnDeviceUUIDUpdate = OnDeviceUUIDUpdate;
    r.pfnSetMAC = SetMACProc;
    r.pfnPhoneCallStatus = UpdatePhoneCallStatus;
    // Each context field gets this object, which is how a callback without an object of its own
    // finds the adapter. A new callback with a context needs its field in this list, or the
    // context stays null.
    void** contexts[] = {&r.pControlStatusContext,    &r.pStreamStatesContext,    &r.pConnectStateContext,
                         &r.pIAP2ConnectStateContext, &r.pModesChangedContext,    &r.pNativeUIRequestContext,
                         &r.pDuckStatusContext,       &r.pUnduckContext,          &r.pDisableBluetoothContext,
                         &r.pStartVehicleDataContext, &r.pStopVehicleDataContext, &r.pPhoneAudioFormatContext,
                         &r.pSiriAudioFormatContext,  &r.pGetDriveSideContext,    &r.pGetInitialModesContext,
                         &r.pGetBluetoothIDsContext,  &r.pIdentityContext,        &r.pSetTimeFromPhoneContext,
                         &r.pDeviceUUIDUpdateContext, &r.pSetMACContext,          &r.pPhoneCallStatusContext,
                         &r.pIperfOutputContext,      &r.pIperfResultContext};
    for (void** context : contexts)
        *context = this;
    // These four take no context: they are plain C functions that work on one handle shared by the
    // process.
    r.pfnI2COpen = IAP_I2C_Open;
    r.pfnI2CClose = IAP_I2C_Close;
    r.pfnI2CWrite = IAP_I2C_Write;
    r.pfnI2CRead = IAP_I2C_Read;
    r.pfnIperfOutput = OnIperfOutput;
    r.pfnIperfResult = OnIperfResult;
    r.screenWidthPx = 800;
    r.screenHeightPx = 480;
    r.screenWidthMm = 154;
    r.screenHeightMm = 86;
    r.number6 = 6;
    r.number15 = 15;
    r.pszFirmwareVersion = "R58_V1.9.5.7";
    r.pszHardwareVersion = "V1.3.0";
    r.pszName = u"CarPlay HU";
    r.ppszLanguages = m_languages;
    r.languageCount = 1;
    r.pszManufacturer = "CarPlay";
    r.pszModel = "Kite1";
    r.flags3[0] = r.flags3[1] = 1;
    r.pszIcon = "\\Windows\\oemIcon.png";
    r.pszIcon120 = "\\Windows\\oemIcon_120_120.png";
    r.pszIcon180 = "\\Windows\\oemIcon_180_180.png";
    r.pszIcon256 = "\\Windows\\oemIcon_256_256.png";
    r.flags4[0] = r.flags4[1] = r.flags4[2] = 1;
    CAppConfig* pConfig = m_pTexManager ? m_pTexManager->GetConfig() : nullptr;
    // The escapes are UTF-8: C3 A7 is ç and C3 BC is ü. A hex escape runs on through any hex digit
    // after it, so a changed label may need its literal split; here a space, an s or another
    // escape ends each one.
    m_iconLabel = pConfig && pConfig->GetData().idLanguage == kTurkish ? "Ara\xC3\xA7 Men\xC3\xBCs\xC3\xBC"
                                                                       : "Main menu";
    // The pointer goes into m_iconLabel's own buffer, so assigning that string again would leave
    // the record pointing at old text.
    r.pszIconLabel = m_iconLabel.c_str();
    r.featureFlags = 0x1F;
}

// The worker's job in order: wait for the service, obtain a MAC address if one is wanted and
// missing, then give the USB port back to host role. It returns -1 when the service wait fails,
// otherwise 1.
int CCarplayAdapter::Run() {
    ICarplayLibrary& library = ICarplayLibrary::Get();
    if (m_nServerState == 0) {
        int err = library.WaitServerInit(-1, &m_nServerState);
        // Success needs both a zero result and a non-zero server state.
        if (err != 0 || m_nServerState == 0) {
            NKDbgPrintfW(u"Wait Server Init failed! err = %d\n", err);
            return -1;
        }
    }
    if (m_pfnMacState && !m_bMacPresent) {
        // The drives are tried before anyone is told, so a file with a good address avoids the
        // prompt. SetMACFromMedia does not set m_bMacPresent, hence the LoadMAC after it.
        if (SetMACFromMedia())
            LoadMAC();
        if (!m_bMacPresent) {
            // The callback gets 0 when an address is needed and 1 once it is there. If m_bQuit
            // ends the loop first, the 1 is not sent.
            m_pfnMacState(m_pMacContext, 0);
            while (!m_bQuit && !m_bMacPresent && !WaitForMAC()) {
            }
            if (m_bMacPresent)
                m_pfnMacState(m_pMacContext, 1);
        }
    }
    if (m_bSwitchedToDevice)
        SwitchRole(TRUE);
    return 1;
}

// One round of the MAC-entry wait: the port in device role, the MAC event or a file; TRUE once a MAC
// is present.
BOOL CCarplayAdapter::WaitForMAC() {
    // The flag is set only by a successful switch, so later rounds skip this step, while a round
    // after ten failed tries attempts it again.
    if (!m_bSwitchedToDevice)
        SwitchRole(FALSE);
    // DeviceSetMac's event ends the wait early. Otherwise each one-second timeout is the moment to
    // look at the drives and at m_bQuit.
    while (WaitForSingleObject(m_hMacEvent, kMacWaitMs) == WAIT_TIMEOUT && !m_bQuit) {
        if (SetMACFromMedia())
            break;
    }
    // Whatever ended the wait, the stored value decides. An event without a usable address gives
    // FALSE and Run starts another round.
    return LoadMAC();
}

void CCarplayAdapter::SwitchRole(BOOL bHost) {
    ICarplayLibrary& library = ICarplayLibrary::Get();
    // Ten failures cost about a second of sleeping, 10 times 100 ms, and leave m_bSwitchedToDevice
    // as it was.
    for (int i = 0; i < kRoleTries; ++i) {
        if ((bHost ? library.SwitchHost(kUsbPort) : library.SwitchDevice(kUsbPort)) == 0) {
            m_bSwitchedToDevice = !bHost;
            return;
        }
        Sleep(kRoleRetryMs);
    }
}
