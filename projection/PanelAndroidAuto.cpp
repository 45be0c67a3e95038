// The Android Auto panel's set-up: the library's version check, the head unit's description and the
// Bluetooth pairing between the library and the Bluetooth controller.
#include "PanelAndroidAuto.h"

#include <cstring>
#include <string>

#include "AndroidAutoVehicleId.h"
#include "base/AppConfig.h"
#include "base/RegistryKey.h"
#include "base/ScreenMetrics.h"
#include "base/ShellFlags.h"
#include "bluetooth/PanelBluetoothWrapper.h"
#include "FileVersionInfo.h"
#include "gui/TexManagerGL.h"
#include "shell/UIWndProcMessages.h"
#include "shell/WinMain.h"

namespace {

const WCHAR kRow[] = u"############################################################\r\n";

// Without a value the line is printed as it stands; with one, the line is the format and the value
// its argument.
void Banner(const WCHAR* line, const WCHAR* value) {
    NKDbgPrintfW(u"\r\n");
    NKDbgPrintfW(kRow);
    if (value)
        NKDbgPrintfW(line, value);
    else
        NKDbgPrintfW(line);
    NKDbgPrintfW(kRow);
    NKDbgPrintfW(u"\r\n");
}

// At most 19 characters, 8-bit.
void Narrow(const WCHAR* text, char* out) {
    // The caller's buffer must hold 20 bytes, for 19 characters and the NUL. A null text gives an
    // empty string, and a character above 255 keeps only its low byte.
    size_t n = 0;
    for (; text && text[n] && n < 19; ++n)
        out[n] = static_cast<char>(text[n]);
    out[n] = 0;
}

// Going through unsigned char keeps bytes above 127 positive: 0xE9 becomes U+00E9, not 0xFFE9. A
// null text gives an empty string.
std::u16string Wide(const char* text) {
    std::u16string s;
    for (; text && *text; ++text)
        s += static_cast<char16_t>(static_cast<unsigned char>(*text));
    return s;
}

} // namespace

// The order matters: the worker runs StartClient, which uses m_pAPI, so the library object is
// deleted only after the worker has ended.
CPanelAndroidAuto::~CPanelAndroidAuto() {
    for (int slot = 0; slot < kTimerCount; ++slot)
        KillTimer(static_cast<TimerSlot>(slot));
    if (m_hWorker) {
        // A suspended thread cannot end, so without this resume the wait below would never return.
        if (m_bWorkerSuspended)
            ResumeThread(m_hWorker);
        WaitForSingleObject(m_hWorker, INFINITE);
        CloseHandle(m_hWorker);
    }
    delete m_pAPI;
}

// Refuses only a version that was read and differs. When no version information can be loaded the
// answer is TRUE, and the set-up goes on.
BOOL CPanelAndroidAuto::CheckLibraryVersion() {
    CFileVersionInfo version;
    if (!version.Load(LibraryModuleName()))
        return TRUE;
    const VS_FIXEDFILEINFO& fixed = version.Fixed();
    if (fixed.dwProductVersionMS != (1u << 16 | 14) || fixed.dwProductVersionLS != 0) {
        Banner(u"##### Android Auto API Dll version isn't match!        #####\r\n", nullptr);
        return FALSE;
    }
    CWideString product = version.GetString(u"ProductVersion");
    Banner(u"##### Android Auto API DLL Version: %-19s#####\r\n", product.GetBuffer());
    return TRUE;
}

BOOL CPanelAndroidAuto::Initialize(int id, CPanelGL* pParentPanel, CTexManagerGL* pTexManager, CTextGL* pText,
                                   HWND hWnd, HINSTANCE hInstance, HINSTANCE hPrevInstance, LPWSTR lpCmdLine,
                                   int nCmdShow) {
    CPanelGL::Initialize(id, pParentPanel, pTexManager, pText, hWnd, hInstance, hPrevInstance, lpCmdLine,
                         nCmdShow);
    m_imgPicture.Initialize(0, nullptr, CTexManagerGL::TextureOf(pTexManager, 186));
    m_imgPicture.SetUniformScale(1.25f * ScreenMetrics::Get().scaleX);
    m_imgPicture.SetPos(0.0f, 0.0f, 0.0f, FALSE);
    BuildHint(pText);
    // The picture and the hint are built before this check, so they exist even when a wrong
    // version makes Initialize return FALSE. No library object or worker is created in that case.
    if (!CheckLibraryVersion())
        return FALSE;
    // This test and the one on m_hWorker let a repeated call keep the existing library object and
    // worker instead of making second ones.
    if (!m_pAPI)
        m_pAPI = CreateLibrary();
    if (!m_hWorker) {
        // Created suspended, so that m_hWorker and its flag are set before StartClient begins. If
        // the creation fails, the flag stays FALSE and Initialize still returns TRUE.
        m_hWorker = CreateThread(nullptr, 0, WorkerProc, this, CREATE_SUSPENDED, nullptr);
        m_bWorkerSuspended = m_hWorker != nullptr;
    }
    if (m_bWorkerSuspended) {
        ResumeThread(m_hWorker);
        m_bWorkerSuspended = FALSE;
    }
    return TRUE;
}

// The result of StartClient becomes the thread's exit code.
DWORD WINAPI CPanelAndroidAuto::WorkerProc(LPVOID pParam) {
    return static_cast<DWORD>(static_cast<CPanelAndroidAuto*>(pParam)->StartClient());
}

BOOL CPanelAndroidAuto::DriveTypeRight() const {
    // Without a texture manager or a configuration the answer is FALSE, which StartClient passes
    // on as driver position 0.
    CAppConfig* config = m_pTexManager ? m_pTexManager->GetConfig() : nullptr;
    return config && config->GetData().dwDriveType != 0;
}

BOOL CPanelAndroidAuto::AutoLaunch() const {
    CAppConfig* config = m_pTexManager ? m_pTexManager->GetConfig() : nullptr;
    // Both the configuration's flag and GetAndroidAutoAutoStart must agree; either one alone turns
    // the automatic start off.
    return config && config->GetData().bAAPAutoLaunch && GetAndroidAutoAutoStart();
}

// Runs on the worker thread. It gives the library its whole description first and calls init last;
// the result is that of init, or -1 without a library object.
int CPanelAndroidAuto::StartClient() {
    if (!m_pAPI)
        return -1;
    std::string id = CAndroidAutoVehicleId::Get();
    m_pAPI->setIdentityInfo("Tolmach", "After Market", "2018", id.c_str());
    m_pAPI->setHeadUnitInfo("Tolmach", "Kite3", "multi", "R58_V1.9.5.7");
    m_pAPI->setDriverPosition(DriveTypeRight() ? 1 : 0);
    const ScreenMetrics& screen = ScreenMetrics::Get();
    // Both fallbacks test the width, so the pair comes from one source: the real screen or 800 x
    // 480, never a mix. It also keeps the division below from dividing by zero.
    int width = screen.width > 0 ? screen.width : 800;
    int height = screen.width > 0 ? screen.height : 480;
    // The video size stays 800 x 480 on any screen; only the fifth argument follows the screen's
    // shape. Multiplying before dividing keeps the precision in integers: 800 x 480 gives 480 *
    // 17906 / 800 = 10743, and 1024 x 600 gives 10491.
    m_pAPI->setVideoParameters(800, 480, 160, 142, height * 17906 / width, 2);
    m_pAPI->setGPSPort(6);
    BOOL bEnable = AutoLaunch();
    NKDbgPrintfW(u"MSG:[%s]: bEnable:%d \r\n", u"CPanelAndroidAuto::StartClient", bEnable);
    m_pAPI->setAutoStart(bEnable ? 1 : 0);
    for (int code : {84, 126, 127, 87, 88, 5, 6, 65540})
        m_pAPI->addKeycode(code);
    m_pAPI->addAudioIDs(1, 0);
    m_pAPI->addAudioIDs(2, 0);
    m_pAPI->addAudioIDs(3, 1);
    m_pAPI->addAudioIDs(4, 1);
    m_pAPI->setAudioSourceID(1);
    CRegistryKey key;
    WCHAR mac[20] = {};
    // A missing key or value is no error: the library then gets no Bluetooth address, and init
    // still runs.
    if (key.Open(HKEY_LOCAL_MACHINE, u"SOFTWARE\\Microsoft\\Bluetooth\\hci\\", KEY_READ) &&
        key.GetString(u"mac", mac, 20)) {
        char address[20];
        Narrow(mac, address);
        if (*address) {
            NKDbgPrintfW(u"++Get device bluetooth mac: %S", address);
            m_pAPI->setBluetoothAddress(address);
        }
    }
    return m_pAPI->init(this, "\\Windows");
}

void CPanelAndroidAuto::SetBluetoothWrapper(CPanelBluetoothWrapper* pWrapper) {
    m_pBluetoothWrapper = pWrapper;
    // The panel registers itself as the context, which the static callback casts back. With a null
    // wrapper nothing is registered, and pairing requests take the delayed path.
    if (pWrapper)
        pWrapper->SetPairRequestCallback(onBluetoothPairRequestCallback, this);
}

// The library's thread: the Bluetooth controller and the call state belong to the GUI thread, which
// gets the request by a post (a send could wait for ever on a GUI thread that is stopping the library).
void CPanelAndroidAuto::onPairingRequest(const char* address) {
    {
        std::lock_guard<std::mutex> g(m_lockPairingRequests);
        // A null address becomes an empty string, since std::string must not be built from null.
        // The cut to 19 characters limits the copy in HandlePairingRequest to 20 bytes with the
        // NUL.
        m_pairingRequests.emplace_back(std::string(address ? address : "").substr(0, 19));
    }
    PostMessage(g_hUIWnd, WM_MSG_ANDROID_AUTO_PAIRING, 0, 0);
}

// Takes every request left: one whose post was lost goes with the next.
void CPanelAndroidAuto::OnPairingRequestMsg() {
    std::vector<std::string> requests;
    {
        std::lock_guard<std::mutex> g(m_lockPairingRequests);
        // The swap empties the shared list in one step, so the lock is not held while the requests
        // are handled and the library's thread can add more. If two posts are waiting, the first
        // may take both requests, and the second then finds an empty list.
        requests.swap(m_pairingRequests);
    }
    for (const std::string& address : requests)
        HandlePairingRequest(address);
}

// The address replaces the one kept from an earlier request, so of several requests in a row the
// last stays in m_szPairAddress. It is stored before the branch because both ways need it:
// ReportPairingReady reads it at once, the Bluetooth callback later.
void CPanelAndroidAuto::HandlePairingRequest(const std::string& address) {
    std::memcpy(m_szPairAddress, address.c_str(), address.size() + 1);
    // An immediate answer needs a wrapper, a started Bluetooth controller and no phone call;
    // otherwise the library is asked to delay the pairing.
    if (m_pBluetoothWrapper && m_pBluetoothWrapper->IsBTInitialized() && !m_bPhoneCallActive) {
        ReportPairingReady(u"CPanelAndroidAuto::onPairingRequest");
    } else {
        NKDbgPrintfW(u".......requestDelayedPairing...\r\n");
        if (m_pAPI)
            m_pAPI->requestDelayedPairing();
        m_bDelayedPairing = TRUE;
    }
    NKDbgPrintfW(u"[%s]---\r\n", u"CPanelAndroidAuto::onPairingRequest");
}

// Tells the Bluetooth controller which phone to accept and the library whether it is paired already.
void CPanelAndroidAuto::ReportPairingReady(const WCHAR* caller) {
    std::u16string address = Wide(m_szPairAddress);
    BOOL paired = m_pBluetoothWrapper ? m_pBluetoothWrapper->IsDevicePaired(address.c_str()) : FALSE;
    NKDbgPrintfW(u"[%s]: IsDevicePaired: %s, %d...\r\n", caller, address.c_str(), paired);
    // The controller learns the address before the library is told that pairing can start. Without
    // a wrapper the phone counts as not paired.
    if (m_pBluetoothWrapper)
        m_pBluetoothWrapper->OnPairRequestFromAndroidAuto(address.c_str());
    if (m_pAPI)
        m_pAPI->onReadyForPairing(paired != 0);
}

// Serves two cases. With an address and a passkey it forwards the passkey to the library;
// otherwise it answers the request whose address is still kept. Without a library object or a
// connection it does nothing.
void CPanelAndroidAuto::onBluetoothPairRequestCallback(const WCHAR* address, const WCHAR* passkey,
                                                       void* context) {
    auto* self = static_cast<CPanelAndroidAuto*>(context);
    if (!self || !self->m_pAPI || !self->m_bConnected)
        return;
    if (address && passkey && *passkey) {
        char data[20];
        Narrow(passkey, data);
        // The pairing data is the phone's secret: the line says that it went, never what it was.
        NKDbgPrintfW(u"[%s], sendAuthData\r\n", u"CPanelAndroidAuto::onBluetoothPairRequestCallback");
        self->m_pAPI->sendAuthData(data);
        return;
    }
    std::u16string pending = Wide(self->m_szPairAddress);
    // No address is kept, so there is no request to answer.
    if (pending.empty())
        return;
    const WCHAR* caller = u"CPanelAndroidAuto::onBluetoothPairRequestCallback";
    BOOL paired =
        self->m_pBluetoothWrapper ? self->m_pBluetoothWrapper->IsDevicePaired(pending.c_str()) : FALSE;
    NKDbgPrintfW(u"[%s]: IsDevicePaired: %s, %d...\r\n", caller, pending.c_str(), paired);
    // Read once, so that the controller, the log line and the library are all given the same call
    // state.
    BOOL call = self->m_bPhoneCallActive;
    if (!call && self->m_pBluetoothWrapper)
        self->m_pBluetoothWrapper->OnPairRequestFromAndroidAuto(pending.c_str());
    NKDbgPrintfW(u"[%s]: ----m_bPhoneCallActive=--: %d...\r\n", caller, call);
    // During a call the library hears false even for a paired phone, and the controller is not
    // told to accept it.
    self->m_pAPI->onReadyForPairing(!call && paired);
    // Cleared so that the next call without a passkey stops at the empty test above instead of
    // answering the same request again.
    self->m_szPairAddress[0] = 0;
}
