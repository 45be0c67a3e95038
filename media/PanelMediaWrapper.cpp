/*
 * Starts and ends the media controller and ties it to the rest of the shell. Initialize makes the
 * video window and a thread that creates the engine, which other threads can await through an
 * event. SetChildPanels and SetLinkedPanel then hand over the screens and the media bar, and from
 * there drive changes go to the library and the home tiles. Phone projection messages end in
 * TerminateVideoPlayback. The destructor undoes all this in a fixed order, threads before the
 * objects they use.
 */
#include "PanelMediaWrapper.h"

#include "base/AppConfig.h"
#include "gui/TexManagerGL.h"
#include "home/SmartBarMedia.h"
#include "PanelMediaDevice.h"
#include "PanelMediaLibrary.h"
#include "PanelMediaMain.h"
#include "projection/CarplayAdapter.h"
#include "shell/GUI_Quillon.h"

namespace {

constexpr DWORD kEngineSettleMs = 100;
constexpr DWORD kCarPlayModesChanged = 6;
constexpr int kAndroidAutoVoice = 2;

} // namespace

// Both events are manual-reset and start unset: once set they stay set, so every later wait passes
// at once, however many threads wait.
CPanelMediaWrapper::CPanelMediaWrapper()
    : m_hEngineCreated(CreateEvent(nullptr, TRUE, FALSE, nullptr)),
      m_hEngineStop(CreateEvent(nullptr, TRUE, FALSE, nullptr)) {}

// The order matters: open threads, engine thread, queued messages, player objects, window, engine.
// The queue is emptied while the engine still exists, because event records go back to it.
CPanelMediaWrapper::~CPanelMediaWrapper() {
    // The opens first: their threads may wait for the engine.
    if (m_pOpen)
        CMediaOpenRunner::Cancel(*m_pOpen);
    m_pOpen.reset();
    m_runner.JoinAll();
    if (m_hEngineThread) {
        SetEvent(m_hEngineStop);
        WaitForSingleObject(m_hEngineThread, INFINITE);
        CloseHandle(m_hEngineThread);
    }
    if (m_hVideoWnd) {
        KillTimer(m_hVideoWnd, TIMER_POSITION);
        DrainVideoQueue();
    }
    if (m_pObjects)
        m_pObjects->Release();
    m_pPlayer = nullptr;
    if (m_hVideoWnd) {
        // With the user data zeroed first, messages sent during DestroyWindow find no pointer to
        // this half-destroyed object there.
        SetWindowLongPtr(m_hVideoWnd, GWLP_USERDATA, 0);
        DestroyWindow(m_hVideoWnd);
    }
    if (IMediaEngine* pEngine = m_pEngine.exchange(nullptr))
        pEngine->Release();
    // Closed last, when the threads that could wait on them have ended.
    for (HANDLE hEvent : {m_hEngineCreated, m_hEngineStop, m_hGstReady})
        if (hEvent)
            CloseHandle(hEvent);
    if (m_hColorKeyBrush)
        DeleteObject(m_hColorKeyBrush);
}

// What the open threads posted and the engine sent after the last look: run nothing more, free it all.
void CPanelMediaWrapper::DrainVideoQueue() {
    MSG msg;
    // Each step message owns a heap function in its lParam; taking the message off the queue makes
    // this code its owner, so it is deleted without being called.
    while (PeekMessage(&msg, m_hVideoWnd, WM_MSG_MEDIA_OPEN_STEP, WM_MSG_MEDIA_OPEN_STEP, PM_REMOVE))
        delete reinterpret_cast<std::function<void()>*>(msg.lParam);
    while (PeekMessage(&msg, m_hVideoWnd, WM_MSG_MEDIA_ENGINE_EVENT, WM_MSG_MEDIA_ENGINE_EVENT, PM_REMOVE)) {
        auto* record = reinterpret_cast<MediaEventRecord*>(msg.wParam);
        if (IMediaEngine* pEngine = m_pEngine)
            pEngine->ReleaseEvent(record);
    }
}

BOOL CPanelMediaWrapper::Initialize(int id, CPanelGL* pParentPanel, CTexManagerGL* pTexManager,
                                    CTextGL* pText, HWND hWnd, HINSTANCE hInstance, HINSTANCE hPrevInstance,
                                    LPWSTR lpCmdLine, int nCmdShow) {
    CPanelGL::Initialize(id, pParentPanel, pTexManager, pText, hWnd, hInstance, hPrevInstance, lpCmdLine,
                         nCmdShow);
    // Auto-reset, unlike the two events of the constructor: one successful wait uses up the
    // signal. The name lets it be shared with whoever opens the same event.
    if (!m_hGstReady)
        m_hGstReady = CreateEvent(nullptr, FALSE, FALSE, u"EVT_GSTREAMER_READY");
    if (!m_hVideoWnd)
        CreateVideoWindow(hInstance);
    // Without a configuration the category and play mode keep the values they have.
    if (AppConfigData* data = Config()) {
        m_idCategory = data->idMediaCategory;
        SetPlayMode(static_cast<int>(data->idMediaPlayMode));
    }
    // Kept, not closed at once: the controller waits for it before it goes.
    if (!m_hEngineThread)
        m_hEngineThread = CreateThread(nullptr, 0, CreateEngineThreadPro, this, 0, nullptr);
    TakeGstResource(1);
    return 1;
}

DWORD WINAPI CPanelMediaWrapper::CreateEngineThreadPro(LPVOID lpParameter) {
    static_cast<CPanelMediaWrapper*>(lpParameter)->CreateEngine();
    return 0;
}

void CPanelMediaWrapper::CreateEngine() {
    if (!m_pEngine) {
        IMediaEngine* pEngine = nullptr;
        if (FAILED(CSRCreateMedia(&pEngine)))
            return;
        m_pEngine = pEngine;
        // The settling pause ends early when the controller goes.
        WaitForSingleObject(m_hEngineStop, kEngineSettleMs);
    }
    // Set after the engine pointer is stored and the pause is over, so a thread woken by it finds
    // the engine in m_pEngine.
    SetEvent(m_hEngineCreated);
}

// Points into the live configuration, not at a copy; null while the texture manager or its
// configuration is absent, so callers must check it.
AppConfigData* CPanelMediaWrapper::Config() const {
    return m_pTexManager && m_pTexManager->GetConfig() ? &m_pTexManager->GetConfig()->GetData() : nullptr;
}

DWORD CPanelMediaWrapper::SourceClass() const {
    AppConfigData* data = Config();
    return data ? GET_PANEL_CLASS_ID(data->idCurSRC) : 0;
}

PanelId CPanelMediaWrapper::CurrentPanel() const {
    AppConfigData* data = Config();
    return data ? data->idCurPanel : 0;
}

BOOL CPanelMediaWrapper::IsRenderBusy() const {
    CGUI_Quillon* owner = m_pTexManager ? m_pTexManager->GetOwner() : nullptr;
    return owner && owner->IsRenderBusy();
}

BOOL CPanelMediaWrapper::ScanRunning() const {
    return m_bScanning || (m_pPanelLibrary && m_pPanelLibrary->IsScanning());
}

void CPanelMediaWrapper::OperateSourceWidget(UINT idWidget, int code, int value) {
    CGUI_Quillon* owner = m_pTexManager ? m_pTexManager->GetOwner() : nullptr;
    // The callee gets the address of this call's own parameter, so the pointer is good only until
    // the call returns.
    if (owner)
        owner->OperateHomeWidget(idWidget, 0, code, &value);
}

// The casts are unchecked: each argument must be null or exactly the panel type expected. The
// library gets the window handle as it is now, so Initialize has to come first.
void CPanelMediaWrapper::SetChildPanels(CPanelGL* pMain, CPanelGL* pLibrary, CPanelGL* pDevice) {
    m_pPanelMain = static_cast<CPanelMediaMain*>(pMain);
    m_pPanelLibrary = static_cast<CPanelMediaLibrary*>(pLibrary);
    m_pPanelDevice = static_cast<CPanelMediaDevice*>(pDevice);
    if (m_pPanelMain)
        m_pPanelMain->SetPlayMode(m_iModeIndex);
    if (m_pPanelLibrary)
        m_pPanelLibrary->SetNotifyWindow(m_hVideoWnd);
}

void CPanelMediaWrapper::SetLinkedPanel(CSmartBarMedia* pBar) {
    m_pSmartBarMedia = pBar;
    if (m_pPanelMain)
        m_pPanelMain->SetMediaSmartBar(pBar);
}

void CPanelMediaWrapper::AttachGuiObject(int index, DWORD_PTR object) {
    if (m_pPanelLibrary)
        m_pPanelLibrary->SetSourceAvailable(index, object);
    // The home screen's storage tiles follow the drives: USB (73) while either USB drive is there.
    BOOL bPresent = object != 0;
    // Each drive has its own flag. With 8 and 14 both present, removing 8 gives 0 || 1 = 1 and the
    // tile stays; removing 14 as well gives 0.
    if (index == 8 || index == 14) {
        (index == 8 ? m_bUsb1Present : m_bUsb2Present) = bPresent;
        OperateSourceWidget(73, 16, m_bUsb1Present || m_bUsb2Present);
    } else if (index == 9) {
        OperateSourceWidget(72, 16, bPresent);
    }
}

void CPanelMediaWrapper::RefreshDevices() {
    if (m_pPanelDevice)
        m_pPanelDevice->ScanDevices();
}

void CPanelMediaWrapper::OnCarPlayMsg(int type, int value) {
    (void)value;
    if (type != static_cast<int>(kCarPlayModesChanged))
        return;
    // The first word of the modes: 1 while the phone owns the screen.
    const DWORD* modes = CCarplayAdapter::GetInstance()->GetCurrentModes();
    if (modes && modes[0] == 1)
        TerminateVideoPlayback();
}

void CPanelMediaWrapper::OnAndroidAutoMsg(int event, int value) {
    // A zero value does nothing here, so playback stopped by the voice event is not resumed from
    // this method.
    if (event == kAndroidAutoVoice && value)
        TerminateVideoPlayback();
}

void CPanelMediaWrapper::TerminateVideoPlayback() {
    // A stream with audio alone plays on. For video the pending open is cancelled before the
    // player is stopped and released; the resource call below runs in both cases.
    if (m_bHasMediaStream && !m_bAudioOnly) {
        NKDbgPrintfW(u"++++TerminateVideoPlayback++++\r\n");
        CancelOpen(TRUE);
        Stop();
        ReleasePlayer();
    }
    TakeGstResource(0);
}

void CPanelMediaWrapper::OnFactoryCmd(WPARAM code, LPARAM value) {
    // Codes 1 to 5 are just stored with their value; any other code leaves the earlier pair
    // untouched.
    if (code >= 1 && code <= 5) {
        m_iFactoryCode = static_cast<int>(code);
        m_iFactoryValue = static_cast<int>(value);
    }
}
