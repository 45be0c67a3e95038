/*
 * Runs the client in steps taken from Render: a ready frame more than 500 ms after entry launches
 * it, and a later frame posts the start message once m_bConnected is set. NotifyProc hands window
 * messages to OnNotifyMessage, which filters them by sender and updates the connection flag, the
 * client window and the pending request. A driver request takes two messages: WM_COPYDATA stores
 * the record, then clientTrans runs it and sends the reply. StopClient clears m_bStarted, so a
 * client that is still connected can be started again on a later entry.
 */
#include "PanelVantrell.h"

#include <cstring>

#include "base/AppConfig.h"
#include "base/PhoneLinkMessages.h"
#include "bluetooth/PanelBluetoothWrapper.h"
#include "gui/TexManagerGL.h"
#include "HomeWidgetPlug.h"
#include "PanelFace.h"
#include "shell/PageRequests.h"
#include "shell/ResString.h"
#include "shell/ShellCommands.h"
#include "shell/UIWndProcMessages.h"
#include "shell/WinMain.h"
#include "velmora/RemoteWindows.h"

namespace {

const WCHAR kNotifyClass[] = u"VT:NOTIFY_WND";
const WCHAR kProgram[] = u"\\ResidentFlash\\Vantrell\\HMI\\VantrellClient.exe";
// The class is the high word of a panel or source id: 0xbffff >> 16 is 0xb, which is 11.
constexpr DWORD kVantrellClass = 11;

} // namespace

CPanelVantrell::~CPanelVantrell() {
    // The window goes first: a class cannot be unregistered while a window of it exists, and the
    // window holds a pointer to this panel.
    if (m_hwndNotify) {
        DestroyWindow(m_hwndNotify);
        UnregisterClass(kNotifyClass, g_hInstance);
    }
    if (m_hDriver != INVALID_HANDLE_VALUE)
        CloseHandle(m_hDriver);
}

BOOL CPanelVantrell::Initialize(int id, CPanelGL* pParentPanel, CTexManagerGL* pTexManager, CTextGL* pText,
                                HWND hWnd, HINSTANCE hInstance, HINSTANCE hPrevInstance, LPWSTR lpCmdLine,
                                int nCmdShow) {
    CPanelGL::Initialize(id, pParentPanel, pTexManager, pText, hWnd, hInstance, hPrevInstance, lpCmdLine,
                         nCmdShow);
    m_imgPicture.Initialize(0, nullptr, CTexManagerGL::TextureOf(pTexManager, 128));
    m_imgPicture.SetUniformScale(1.6f);
    m_imgPicture.SetPos(0.0f, 0.0f, 0.0f, FALSE);
    CPanelFace::InitCaptionField(m_txtStatus, pText, 800, 32, -160.0f);
    ShowStatusText(86);
    return TRUE;
}

void CPanelVantrell::ShowStatusText(int idText) {
    m_txtStatus.SetCaption(GetResString(idText, -1));
}

// Without a texture manager or configuration the answer is FALSE, so a disconnect then leaves the
// page as it is.
BOOL CPanelVantrell::IsCurrentPage() const {
    CAppConfig* config = m_pTexManager ? m_pTexManager->GetConfig() : nullptr;
    return config && (config->GetData().idCurPanel >> 16) == kVantrellClass;
}

DWORD CPanelVantrell::CurrentSourceClass() const {
    CAppConfig* config = m_pTexManager ? m_pTexManager->GetConfig() : nullptr;
    return config ? config->GetData().idCurSRC >> 16 : 0;
}

DWORD CPanelVantrell::SenderProcess() const {
    return velmora::MessageSenderProcess();
}

DWORD CPanelVantrell::WindowProcess(HWND hwnd) const {
    // An invalid window leaves 0 here, which cannot match a started client's process id.
    DWORD pid = 0;
    GetWindowThreadProcessId(hwnd, &pid);
    return pid;
}

DWORD CPanelVantrell::StartClient() {
    SHELLEXECUTEINFO info = {};
    info.cbSize = sizeof info;
    // This flag makes ShellExecuteEx return a process handle. The caller owns it, so it is closed
    // once the id has been read.
    info.fMask = SEE_MASK_NOCLOSEPROCESS;
    info.lpFile = kProgram;
    info.nShow = SW_SHOW;
    if (!ShellExecuteEx(&info))
        return 0;
    DWORD pid = GetProcessId(info.hProcess);
    CloseHandle(info.hProcess);
    return pid;
}

LRESULT CALLBACK CPanelVantrell::NotifyProc(HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam) {
    // CreateWindowEx passes the panel in the create parameters. Messages that arrive before
    // WM_CREATE find a null pointer and go to DefWindowProc alone.
    if (message == WM_CREATE) {
        auto* create = reinterpret_cast<CREATESTRUCT*>(lParam);
        SetWindowLongPtr(hWnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(create->lpCreateParams));
    }
    if (auto* panel = reinterpret_cast<CPanelVantrell*>(GetWindowLongPtr(hWnd, GWLP_USERDATA)))
        panel->OnNotifyMessage(message, wParam, lParam);
    return DefWindowProc(hWnd, message, wParam, lParam);
}

void CPanelVantrell::Launch() {
    // A driver that does not open does not stop the launch; RunRequest checks the handle later.
    m_hDriver = CreateFile(u"VTN1:", GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                           nullptr, OPEN_EXISTING, 0, nullptr);
    WNDCLASS wc = {};
    wc.lpfnWndProc = NotifyProc;
    wc.hInstance = g_hInstance;
    wc.lpszClassName = kNotifyClass;
    if (!RegisterClass(&wc))
        return;
    // A top-level window, though hidden and disabled, still receives broadcasts, which a
    // message-only window would not. It is created before the client starts, so the client can
    // find it.
    m_hwndNotify = CreateWindowEx(0, kNotifyClass, kNotifyClass, WS_POPUP | WS_DISABLED, 0, 0, 1, 1, nullptr,
                                  nullptr, g_hInstance, this);
    if (m_hwndNotify)
        ::ShowWindow(m_hwndNotify, SW_HIDE);
    m_dwClientProcess = StartClient();
}

void CPanelVantrell::StopClient() {
    if (m_hwndClient)
        PostMessage(m_hwndClient, UWM_VANTRELL_STOP, 0, 0);
    // m_bConnected and m_hwndClient stay as they are, so Render can post the start message again
    // without a new handshake.
    m_bStarted = FALSE;
}

void CPanelVantrell::TellWidget() {
    SetHomeWidgetPlugged(64, m_bConnected);
}

BOOL CPanelVantrell::RunRequest() {
    // Type 0 maps to 0x220008 and type 1 to 0x220004; any other type, such as 2, ends here without
    // a driver call.
    DWORD code = m_Request.type == 0 ? kControlType0 : m_Request.type == 1 ? kControlType1 : 0;
    if (!code || m_hDriver == INVALID_HANDLE_VALUE)
        return FALSE;
    DWORD returned = 0;
    // The record is passed as the output buffer, so what the driver returns lands in m_Request,
    // and the reply is built from that.
    if (!DeviceIoControl(m_hDriver, code, nullptr, 0, &m_Request, sizeof m_Request, &returned, nullptr))
        return FALSE;
    return BuildVantrellReply(m_Request, &m_Reply);
}

void CPanelVantrell::OnNotifyMessage(UINT message, WPARAM wParam, LPARAM lParam) {
    const PhoneLinkMessages& m = PhoneLinkMessages::Get();
    bool ours = message == WM_COPYDATA;
    // The ids are read from the message table at run time, so they are compared in a loop and an
    // if chain, not in a switch. Other window messages stop at the check below.
    for (size_t i = 0; i < PhoneLinkMessages::kEntryCount && !ours; ++i)
        ours = message == m.*(PhoneLinkMessages::kEntries[i].pMessage);
    // Only the client this shell started may steer the panel or reach the driver.
    if (!ours || !m_dwClientProcess || SenderProcess() != m_dwClientProcess)
        return;
    if (message == m.connected) {
        m_bConnected = TRUE;
        TellWidget();
    } else if (message == m.disconnect) {
        // Cleared before TellWidget, which reports the current value of this flag.
        m_bConnected = FALSE;
        StopClient();
        if (IsCurrentPage())
            SwitchPage(1, -1, 1, 0);
        TellWidget();
    } else if (message == m.exit) {
        StopClient();
        SwitchPage(1, -1, 1, 0);
    } else if (message == m.handClient) {
        HWND hwnd = reinterpret_cast<HWND>(wParam);
        // The handle is only a message parameter, so its owner is checked as well before replies
        // go to it. The broadcast then tells the client which window is ours.
        if (hwnd && WindowProcess(hwnd) == m_dwClientProcess) {
            m_hwndClient = hwnd;
            PostMessage(HWND_BROADCAST, m.handMain, reinterpret_cast<WPARAM>(m_hwndNotify), 0);
        }
    } else if (message == WM_COPYDATA) {
        auto* data = reinterpret_cast<const COPYDATASTRUCT*>(lParam);
        // The sender's data is valid only during this message, hence the copy. A record of another
        // size is ignored and the previous request stays.
        if (data && data->cbData == sizeof m_Request && data->lpData)
            std::memcpy(&m_Request, data->lpData, sizeof m_Request);
    } else if (message == m.clientTrans) {
        if (RunRequest() && m_hwndClient) {
            COPYDATASTRUCT reply = {0, sizeof m_Reply, &m_Reply};
            // WM_COPYDATA has to be sent, not posted, so that the data stays valid while the
            // client reads it. The mainTrans message follows once that call has returned.
            SendMessage(m_hwndClient, WM_COPYDATA, reinterpret_cast<WPARAM>(m_hwndNotify),
                        reinterpret_cast<LPARAM>(&reply));
            PostMessage(m_hwndClient, m.mainTrans, 0, 0);
        }
    } else if (message == m.install) {
        ShowStatusText(83);
    } else if (message == m.installOk) {
        ShowStatusText(84);
    } else if (message == m.connecting) {
        ShowStatusText(86);
    } else if (message == m.noUsbDebug) {
        ShowStatusText(85);
    } else if (message == m.reset) {
        // Posted, so it reaches the client after its own reset message is done; no sleep on the GUI thread.
        if (m_hwndClient)
            PostMessage(m_hwndClient, m.resetOk, 0, 0);
    }
}

void CPanelVantrell::Render() {
    if (!BeginRender())
        return;
    if (!m_bConnected) {
        m_txtStatus.Render();
        m_imgPicture.Render();
    }
    // The unsigned difference survives a tick counter wrap: entry at 0xFFFFFF00 and now 0x00000100
    // give 0x200, or 512 ms, which is past the limit.
    if (IsReady() && GetTickCount() - m_dwEnterTick > 500) {
        if (!m_bLaunched) {
            // The client finds the notify window by itself: no pause of the GUI thread after starting it.
            Launch();
            m_bLaunched = TRUE;
        } else if (m_bConnected && !m_bStarted) {
            if (m_hwndClient)
                PostMessage(m_hwndClient, UWM_VANTRELL_START, 0, 0);
            // Keeps the start message from being posted on each frame; StopClient clears it.
            m_bStarted = TRUE;
        } else if (m_bDevicePresent && GetTickCount() - m_dwEnterTick > 30000) {
            // With the device present but no connection, this text replaces the earlier one 30
            // seconds after entry. Once connected, the status line is not drawn.
            ShowStatusText(267);
        }
    }
    EndRender();
}

void CPanelVantrell::OnEnterPanel(int iParam, AnimationId idAnimation, CObjectGL* pZoomTarget) {
    CPanelGL::OnEnterPanel(iParam, idAnimation, pZoomTarget);
    CPanelFace::FadeIn(*this, idAnimation);
    // The query writes its answer through this address; starting from 0 means no answer counts as
    // not playing.
    DWORD a2dp = 0;
    SendBluetoothCommand(BT_CMD_QUERY_PLAYING, reinterpret_cast<LPARAM>(&a2dp));
    m_bA2dpOn = a2dp != 0;
    NKDbgPrintfW(u"............CPanelVantrell bA2dpOn :%d ......................\r\n", m_bA2dpOn);
    if (m_bA2dpOn && SwitchMediaClassSRC(0xbffff, 0))
        SwitchAudioSRC(1, 1, 400, 1);
    PostMessage(g_hUIWnd, WM_MSG_SOURCE_INFO, 12, 48);
    if (m_bDevicePresent)
        ShowStatusText(86);
    else if (m_bConnected)
        m_txtStatus.SetCaption(u"");
    else
        ShowStatusText(82);
    // Restarts both the 500 ms launch delay and the 30 second limit in Render.
    m_dwEnterTick = GetTickCount();
}

void CPanelVantrell::OnQuitPanel(int iParam, AnimationId idAnimation, CObjectGL* pZoomTarget) {
    CPanelGL::OnQuitPanel(iParam, idAnimation, pZoomTarget);
    CPanelFace::FadeOut(*this);
    // A stop is posted only if a start went before it.
    if (m_bConnected && m_bStarted)
        StopClient();
}

void CPanelVantrell::OnSystemPowerStatePrepare(int iState) {
    CPanelGL::OnSystemPowerStatePrepare(iState);
    if (iState == 3 && m_bConnected)
        StopClient();
}

void CPanelVantrell::OnDeviceArrivedReady(const WCHAR* pszName) {
    // A substring match: a name such as "VTA1:" counts, and other devices leave the flag alone.
    if (pszName && wcsstr(pszName, u"VTA"))
        m_bDevicePresent = TRUE;
}

void CPanelVantrell::OnDeviceRemovedReady(const WCHAR* pszName) {
    if (!pszName || !wcsstr(pszName, u"VTA"))
        return;
    // The page changes only in power state 1 with this panel's class as the current source; the
    // device flag is cleared either way.
    if (GetPowerState() == 1 && CurrentSourceClass() == kVantrellClass)
        SwitchPage(1, -1, 1, 0, nullptr, 0);
    m_bDevicePresent = FALSE;
}

void CPanelVantrell::OnBack() {
    SwitchPage(1, -1, 1, 0, nullptr, 0);
}

void CPanelVantrell::OnGestureMsg(WPARAM wParam, LPARAM) {
    if (wParam == 52)
        SwitchPage(1, -1, 3, 0, nullptr, 0);
}

void CPanelVantrell::HandleControlMSG(int idControl, int, int, LPARAM) {
    if (idControl == kHomeControl) {
        SwitchPage(1, -1, 1, 0, nullptr, 0);
        PlaySoundEffect(0);
    }
}
