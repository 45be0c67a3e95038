/*
 * Runs a separate client program and presents its window as a page of the shell. Initialize
 * creates a hidden notification window and starts the client with -h; Render makes up for either
 * step if it is still undone, then keeps raising the client's window until an interactive session
 * is reported. The client reports by messages to the hidden window, which set the flags that
 * Render and IsReady read. Its plug reports are passed on as device-change notifications for
 * ECD1:, the name that the arrival and removal handlers look for. Service and client state is
 * process-wide, while window and session flags belong to the panel.
 */
#include "PanelEasyConnected.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <iterator>

#include "base/AppConfig.h"
#include "devload.h"
#include "gui/TexManagerGL.h"
#include "HomeWidgetPlug.h"
#include "PanelFace.h"
#include "shell/PageRequests.h"
#include "shell/UIWndProcMessages.h"
#include "shell/WinMain.h"
#include "velmora/RemoteWindows.h"

namespace {

const WCHAR kProgram[] = u"\\ResidentFlash\\easyconnected\\EasyConnected.exe";
const WCHAR kHiddenClass[] = u"HiddenEasyConnected";
constexpr UINT kWidget = 75;
constexpr DWORD kEasyConnectedClass = 18;

// Process-wide, as the hidden window and the client are.
bool g_bServiceReady = false;
// Set by a successful RunApp and cleared by the client's exit message, after which Render may
// start the program again.
bool g_bClientStarted = false;
// Zero means that no client has been started, and then every notification is dropped.
DWORD g_dwClientProcess = 0;

// Indexed by message type. A nullptr entry, as for 0 and 7, marks a type that is logged as an
// error and ignored, so a new type needs a name here as well as a case in the switch.
const WCHAR* const kTypeNames[] = {nullptr,
                                   u"EC_PHONE_PLUGIN",
                                   u"EC_PHONE_PLUGOUT",
                                   u"EC_PROCESS_START",
                                   u"EC_PROCESS_EXIT",
                                   u"EC_INTERACTIVE_START",
                                   u"EC_INTERACTIVE_EXIT",
                                   nullptr,
                                   u"ECST_GUI_MIN",
                                   u"ECST_FOCUS_CHANGE"};

} // namespace

BOOL CPanelEasyConnected::IsClientStarted() {
    return g_bClientStarted;
}

// Only forgets the state; it neither destroys the hidden window nor ends a running client.
void CPanelEasyConnected::ResetProcessState() {
    g_bServiceReady = false;
    g_bClientStarted = false;
    g_dwClientProcess = 0;
}

// Ids without a case, including the 0 that LanguageId returns without a config, get 1033. The
// longest result is 9 characters, which the fixed buffers of the callers rely on.
const WCHAR* CPanelEasyConnected::LanguageArgument(DWORD idLanguage) {
    switch (idLanguage) {
    case 2:
        return u"-lan 1028";
    case 3:
        return u"-lan 2052";
    case 4:
        return u"-lan 1042";
    case 7:
        return u"-lan 2070";
    case 11:
        return u"-lan 1049";
    default:
        return u"-lan 1033";
    }
}

// Only the panel that created the hidden window tears the service down. The window goes first,
// because a class cannot be unregistered while a window of it exists, and because the window holds
// a pointer to this panel. The client is left running and stays marked as started.
CPanelEasyConnected::~CPanelEasyConnected() {
    NKDbgPrintfW(u"MSG:[CPanelEasyConnected::~CPanelEasyConnected] \r\n");
    if (m_hwndNotify) {
        DestroyWindow(m_hwndNotify);
        UnregisterClass(kHiddenClass, g_hInstance);
        g_bServiceReady = false;
    }
}

DWORD CPanelEasyConnected::LanguageId() const {
    CAppConfig* config = m_pTexManager ? m_pTexManager->GetConfig() : nullptr;
    return config ? config->GetData().idLanguage : 0;
}

DWORD CPanelEasyConnected::CurrentSourceClass() const {
    CAppConfig* config = m_pTexManager ? m_pTexManager->GetConfig() : nullptr;
    // The class is the high word of the source id: 0x0012ffff gives 18, which is
    // kEasyConnectedClass.
    return config ? config->GetData().idCurSRC >> 16 : 0;
}

DWORD CPanelEasyConnected::SenderProcess() const {
    return velmora::MessageSenderProcess();
}

// Returns the new process id, or 0 when the start failed. The process handles are closed at once,
// which does not end the program; from then on it is known by its id alone.
DWORD CPanelEasyConnected::StartProgram(const WCHAR* pszArguments, BOOL bVisible) {
    if (bVisible) {
        SHELLEXECUTEINFO info = {};
        info.cbSize = sizeof info;
        // Without this flag no process handle is returned, and the id could not be read from it.
        info.fMask = SEE_MASK_NOCLOSEPROCESS;
        info.lpFile = kProgram;
        info.lpParameters = pszArguments;
        info.nShow = 5;
        if (!ShellExecuteEx(&info))
            return 0;
        DWORD pid = GetProcessId(info.hProcess);
        CloseHandle(info.hProcess);
        return pid;
    }
    WCHAR line[64];
    // CreateProcess may write to its command line, so it gets a private copy instead of the
    // caller's constant string.
    wcscpy(line, pszArguments);
    PROCESS_INFORMATION pi = {};
    if (!CreateProcess(kProgram, line, nullptr, nullptr, FALSE, 0, nullptr, nullptr, nullptr, &pi))
        return 0;
    CloseHandle(pi.hThread);
    CloseHandle(pi.hProcess);
    return pi.dwProcessId;
}

// Starts the client and records its id. On failure the process-wide state is left untouched, so a
// later call can try again.
BOOL CPanelEasyConnected::RunApp(BOOL bVisible) {
    WCHAR arguments[32];
    // The longest line, such as "-lan 1033 -h", takes 12 characters and the terminator, well
    // within 32.
    wcscpy(arguments, LanguageArgument(LanguageId()));
    if (!bVisible)
        wcscat(arguments, u" -h");
    DWORD pid = StartProgram(arguments, bVisible);
    if (bVisible)
        NKDbgPrintfW(pid ? u"MSG:[CPanelEasyConnected::EasyConnectedRunApp]: ShellExecuteEx %s SUCCEED\r\n"
                         : u"ERR:[CPanelEasyConnected::EasyConnectedRunApp] ShellExecuteEx %s ERROR\r\n",
                     kProgram);
    else
        NKDbgPrintfW(pid ? u"MSG:[CPanelEasyConnected::EasyConnectedRunApp] CreateProcess SUCCEED:%s\r\n"
                         : u"ERR:[CPanelEasyConnected::EasyConnectedRunApp] CreateProcess ERROR:%s\r\n",
                     arguments);
    if (!pid)
        return FALSE;
    // OnEasyConnectedMsg compares each sender with this id, so messages from the new client pass
    // only once it is stored.
    g_dwClientProcess = pid;
    g_bClientStarted = true;
    return TRUE;
}

LRESULT CALLBACK CPanelEasyConnected::NotifyProc(HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_CREATE) {
        auto* create = reinterpret_cast<CREATESTRUCT*>(lParam);
        // The panel pointer arrives as the last argument of CreateWindowEx. Messages sent before
        // WM_CREATE find no pointer yet and just get default handling.
        SetWindowLongPtr(hWnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(create->lpCreateParams));
    }
    auto* panel = reinterpret_cast<CPanelEasyConnected*>(GetWindowLongPtr(hWnd, GWLP_USERDATA));
    if (panel && (message == kNotifyMessage || message == kQuitMessage))
        panel->OnEasyConnectedMsg(message, wParam, lParam);
    return DefWindowProc(hWnd, message, wParam, lParam);
}

// Creates the window that the client reports to. Callers check g_bServiceReady first, because
// registering the same class a second time fails.
BOOL CPanelEasyConnected::InitService() {
    NKDbgPrintfW(u"MSG:[CPanelEasyConnected::EasyConnectedInitSrv]\r\n");
    // The send function is looked up at run time. If that fails the pointer stays null and
    // AnnounceDevice uses the linked SendNotifyMessage. The library is kept loaded because the
    // pointer leads into it.
    if (!m_pfnSendNotify)
        if (HMODULE core = LoadLibrary(u"COREDLL.DLL"))
            m_pfnSendNotify = reinterpret_cast<BOOL (*)(HWND, UINT, WPARAM, LPARAM)>(
                GetProcAddress(core, "SendNotifyMessageW"));
    WNDCLASS wc = {};
    wc.lpfnWndProc = NotifyProc;
    wc.hInstance = g_hInstance;
    wc.lpszClassName = kHiddenClass;
    if (!RegisterClass(&wc)) {
        NKDbgPrintfW(u"ERR:[CPanelEasyConnected::EasyConnectedInitSrv] RegisterClass ERROR:%d\r\n",
                     static_cast<int>(GetLastError()));
        return FALSE;
    }
    // The style is WS_POPUP with WS_DISABLED, so the 1 by 1 window takes no input. Passing this
    // lets NotifyProc find the panel.
    m_hwndNotify = CreateWindowEx(0, kHiddenClass, kHiddenClass, 0x88000000, 0, 0, 1, 1, nullptr, nullptr,
                                  g_hInstance, this);
    NKDbgPrintfW(u"MSG:[CPanelEasyConnected::EasyConnectedInitSrv] m_hwndEasyConnectedNotify[%x]\r\n",
                 static_cast<unsigned>(reinterpret_cast<uintptr_t>(m_hwndNotify)));
    if (!m_hwndNotify)
        return FALSE;
    ::ShowWindow(m_hwndNotify, SW_HIDE);
    // The client is another process, so both messages have to be admitted explicitly for this
    // window.
    velmora::AcceptFromOtherProcesses(m_hwndNotify, kNotifyMessage);
    velmora::AcceptFromOtherProcesses(m_hwndNotify, kQuitMessage);
    g_bServiceReady = true;
    return TRUE;
}

void CPanelEasyConnected::OnEasyConnectedMsg(UINT message, WPARAM type, LPARAM value) {
    // Only the client this shell started may steer the page; anyone else's notification is dropped.
    if (!g_dwClientProcess || SenderProcess() != g_dwClientProcess)
        return;
    const WCHAR* prefix = u"MSG:[CPanelEasyConnected::OnEasyConnectedMsg] >";
    if (message == kQuitMessage) {
        NKDbgPrintfW(u"%sINER_QUIT\r\n", prefix);
        return;
    }
    // The type is unsigned, so a negative value from the client turns into a huge one and is
    // caught here before it can index the table.
    if (type >= std::size(kTypeNames) || !kTypeNames[type]) {
        NKDbgPrintfW(u"%sParam Error [%X]!!!\r\n", prefix, static_cast<unsigned>(type));
        return;
    }
    if (type == 9)
        NKDbgPrintfW(u"%s%s [%d]\r\n", prefix, kTypeNames[type], static_cast<int>(value));
    else
        NKDbgPrintfW(u"%s%s\r\n", prefix, kTypeNames[type]);
    switch (type) {
    case 1:
        // The plug report does not open the page itself; it is sent on as a device arrival, and
        // OnDeviceArrivedReady makes the switch.
        AnnounceDevice(u"ECD1:", TRUE);
        break;
    case 2:
        // The session flag falls first. The removal is then announced, the home widget and source
        // 22 are withdrawn, and the shell goes home only if this page is the current one.
        m_bInteractive = FALSE;
        AnnounceDevice(u"ECD1:", FALSE);
        SetHomeWidgetPlugged(kWidget, FALSE);
        PostMessage(g_hUIWnd, WM_MSG_AVAILABLE_SOURCE_CHANGED, 22, 0);
        if (IsCurrentPage())
            GoHome();
        break;
    case 3:
        // From now on IsReady also waits for the client's window to be shown.
        m_bProcessRunning = TRUE;
        break;
    case 4:
        // Clearing this lets Render start the program again when the page is next drawn.
        g_bClientStarted = false;
        m_bProcessRunning = FALSE;
        m_bInteractive = FALSE;
        if (m_iPowerStateCopy == 1)
            GoHome();
        break;
    case 5:
        PostMessage(g_hUIWnd, WM_MSG_AVAILABLE_SOURCE_CHANGED, 22, 1);
        SetHomeWidgetPlugged(kWidget, TRUE);
        // While this is set, Render stops raising the client's window and draws its face without
        // the waiting state.
        m_bInteractive = TRUE;
        break;
    case 6:
        // The end of a session withdraws the source but leaves the home widget plugged; only the
        // unplug report changes that.
        m_bInteractive = FALSE;
        PostMessage(g_hUIWnd, WM_MSG_AVAILABLE_SOURCE_CHANGED, 22, 0);
        break;
    case 8:
        if (m_iPowerStateCopy == 1)
            GoHome();
        break;
    case 9:
        m_FocusState = static_cast<WPARAM>(value);
        break;
    default:
        break;
    }
}

void CPanelEasyConnected::AnnounceDevice(const WCHAR* pszName, BOOL bArrived) {
    size_t length = wcslen(pszName);
    // The 7 extra characters are the 12-byte header, worth 6, plus the terminator. For "ECD1:"
    // that makes (5 + 7) * 2 = 24 bytes. The zeroed allocation supplies the terminator, as only
    // the 5 characters are copied.
    DWORD size = static_cast<DWORD>((length + 7) * sizeof(WCHAR));
    auto* block = static_cast<DEV_BROADCAST_PORT*>(std::calloc(1, size + sizeof(DEV_BROADCAST_PORT)));
    if (!block) {
        NKDbgPrintfW(u"%s LocalAlloc failed.\r\n", u"CPanelEasyConnected::OnDeviceChange");
        return;
    }
    block->dbcp_size = size;
    block->dbcp_devicetype = DBT_DEVTYP_PORT;
    std::memcpy(block->dbcp_name, pszName, length * sizeof(WCHAR));
    NKDbgPrintfW(u"%s %s,%d size:%d.\r\n", u"CPanelEasyConnected::OnDeviceChange", pszName, bArrived,
                 static_cast<int>(size));
    auto send = m_pfnSendNotify ? m_pfnSendNotify : SendNotifyMessage;
    // The top-level window is of this thread: the notification is handled before the send returns,
    // so the block can go at once.
    send(g_hMainWnd, WM_DEVICECHANGE, bArrived ? DBT_DEVICEARRIVAL : DBT_DEVICEREMOVECOMPLETE,
         reinterpret_cast<LPARAM>(block));
    std::free(block);
}

// Asks the ADB1: device for its status. If it cannot be opened, the driver is activated and the
// open tried once more. Every failure gives 0, so a caller cannot tell an absent device from one
// that reports 0.
DWORD CPanelEasyConnected::DeviceStatus() {
    HANDLE device = CreateFile(u"ADB1:", GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                               nullptr, OPEN_EXISTING, 0, nullptr);
    if (device == INVALID_HANDLE_VALUE) {
        HANDLE active = ActivateDevice(u"Drivers\\USB\\ClientDrivers\\ADB_Driver", 0);
        if (!active) {
            NKDbgPrintfW(
                u"MSG:[CPanelEasyConnected::EasyConnectedDeviceStatusCheck]: failed to activate device: "
                u"%d\r\n",
                static_cast<int>(GetLastError()));
            return 0;
        }
        CloseHandle(active);
        device = CreateFile(u"ADB1:", GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                            nullptr, OPEN_EXISTING, 0, nullptr);
        if (device == INVALID_HANDLE_VALUE)
            return 0;
    }
    DWORD status = 0, returned = 0;
    // A failed request may have left something in status, so it is set back to 0.
    if (!DeviceIoControl(device, 1, nullptr, 0, &status, sizeof status, &returned, nullptr))
        status = 0;
    CloseHandle(device);
    return status;
}

// Without a client window nothing happens and m_bWindowShown keeps its last value.
void CPanelEasyConnected::ShowClientWindow(BOOL bShow) {
    HWND client = FindWindow(u"EasyConnected", u"EasyConnect");
    if (!client)
        return;
    if (bShow) {
        // The flags 0x43 keep size and position and show the window, so only its place in the
        // stacking order changes.
        m_bWindowShown = SetWindowPos(client, HWND_TOPMOST, 0, 0, 0, 0, 0x43) ? TRUE : FALSE;
        if (!m_bWindowShown)
            NKDbgPrintfW(u"ERR:[CPanelEasyConnected::EasyConnectedShowWindow] SetWindowPos failed\r\n");
        ::ShowWindow(client, SW_SHOW);
        SetForegroundWindow(client);
    } else {
        // Handle 1 is the bottom of the stacking order, and 0x83 keeps size and position while
        // hiding. The result is inverted: if the call fails, the window still counts as shown.
        m_bWindowShown = SetWindowPos(client, reinterpret_cast<HWND>(1), 0, 0, 0, 0, 0x83) ? FALSE : TRUE;
        if (m_bWindowShown)
            NKDbgPrintfW(u"ERR:[CPanelEasyConnected::EasyConnectedShowWindow] SetWindowPos failed\r\n");
    }
}

BOOL CPanelEasyConnected::Initialize(int id, CPanelGL* pParentPanel, CTexManagerGL* pTexManager,
                                     CTextGL* pText, HWND hWnd, HINSTANCE hInstance, HINSTANCE hPrevInstance,
                                     LPWSTR lpCmdLine, int nCmdShow) {
    CPanelGL::Initialize(id, pParentPanel, pTexManager, pText, hWnd, hInstance, hPrevInstance, lpCmdLine,
                         nCmdShow);
    NKDbgPrintfW(u"MSG:[CPanelEasyConnected::Initialize]: ++ \r\n");
    // The hidden window comes before the client, so that the client's first reports have somewhere
    // to arrive. Both checks use process-wide flags, so another panel does not start a second
    // client.
    if (!g_bServiceReady)
        InitService();
    if (!g_bClientStarted)
        RunApp(FALSE);
    // A device that is already attached marks the widget as plugged now, without waiting for a
    // report from the client.
    if (DeviceStatus())
        SetHomeWidgetPlugged(kWidget, TRUE);
    BuildFace(pTexManager, pText);
    return TRUE;
}

// Ready when the base is and, while the client runs, once its window is shown: the shell then stops
// drawing fast frames for this page.
BOOL CPanelEasyConnected::IsReady() {
    if (!CPanelGL::IsReady())
        return FALSE;
    return !m_bProcessRunning || m_bWindowShown;
}

void CPanelEasyConnected::OnEnterPanel(int iParam, AnimationId idAnimation, CObjectGL* pZoomTarget) {
    EnterAsMediaSource(iParam, idAnimation, pZoomTarget);
    m_bQuitting = FALSE;
}

void CPanelEasyConnected::Render() {
    if (!BeginRender())
        return;
    RenderFace(!m_bQuitting && !m_bInteractive);
    // Starting a program or raising a foreign window waits until the entry animation is over and
    // 500 ms have passed.
    if (IsAnimationDone() && GetTickCount() - m_dwEnterTick > 500) {
        if (!g_bServiceReady) {
            NKDbgPrintfW(u"MSG:[CPanelEasyConnected::Render] EasyConnectedInitSrv\r\n");
            InitService();
        }
        if (!g_bClientStarted) {
            NKDbgPrintfW(u"MSG:[CPanelEasyConnected::Render] EasyConnectedRunApp\r\n");
            // A failed start is tried again on the next frame. After a successful one, later
            // frames take the branch below and raise the window.
            RunApp(TRUE);
        } else if (!m_bInteractive) {
            NKDbgPrintfW(u"MSG:[CPanelEasyConnected::Render] EasyConnectedShowWindow\r\n");
            ShowClientWindow(TRUE);
        }
    }
    EndRender();
}

void CPanelEasyConnected::OnQuitPanel(int iParam, AnimationId idAnimation, CObjectGL* pZoomTarget) {
    CPanelGL::OnQuitPanel(iParam, idAnimation, pZoomTarget);
    CPanelFace::FadeOut(*this);
    m_bQuitting = TRUE;
    // Sends the client's window to the bottom and hides it; the client itself goes on running for
    // the next entry.
    ShowClientWindow(FALSE);
}

void CPanelEasyConnected::OnBack() {
    NKDbgPrintfW(u"MSG:[CPanelEasyConnected::OnBack]\r\n");
    GoHome();
}

void CPanelEasyConnected::OnSystemPowerStatePrepare(int iState) {
    CPanelGL::OnSystemPowerStatePrepare(iState);
    NKDbgPrintfW(u"MSG:[CPanelEasyConnected::OnSystemPowerStatePrepare] idState[%d]\r\n", iState);
    // Copied while the change is still being prepared, so an exit or minimise report arriving
    // afterwards goes home only if the coming state is 1.
    m_iPowerStateCopy = iState;
}

BOOL CPanelEasyConnected::OnKey(int idKey, int idEvent) {
    NKDbgPrintfW(u"MSG:[CPanelEasyConnected::OnKey] idKey[%d]\r\n", idKey);
    MusicKey(idKey, idEvent);
    // Every key counts as handled, whatever MusicKey does with it.
    return TRUE;
}

void CPanelEasyConnected::OnDeviceArrivedReady(const WCHAR* pszName) {
    NKDbgPrintfW(u"MSG:[CPanelEasyConnected::OnDeviceArrivedReady]:%s \r\n", pszName);
    // If the current source is already of this class, neither the page switch nor the raising of
    // the window is repeated.
    if (pszName && wcsstr(pszName, u"ECD1") && CurrentSourceClass() != kEasyConnectedClass) {
        SwitchPage(kEasyConnectedClass, -1, 1, 0);
        ShowClientWindow(TRUE);
    }
}

void CPanelEasyConnected::OnDeviceRemovedReady(const WCHAR* pszName) {
    NKDbgPrintfW(u"MSG:[CPanelEasyConnected::OnDeviceRemovedReady]:%s \r\n", pszName);
    // Going home needs power state 1 and this class as the current source, so a removal does not
    // disturb another source.
    if (pszName && wcsstr(pszName, u"ECD1:") && GetPowerState() == 1 &&
        CurrentSourceClass() == kEasyConnectedClass)
        GoHome();
}
