#include "PanelMediaWrapper.h"

namespace {

constexpr DWORD kEngineSettleMs = 100;

} // namespace

CPanelMediaWrapper::CPanelMediaWrapper()
    : m_hEngineCreated(CreateEvent(nullptr, FALSE, FALSE, nullptr)),
      m_hEngineStop(CreateEvent(nullptr, TRUE, FALSE, nullptr)) {}

CPanelMediaWrapper::~CPanelMediaWrapper() {
    if (m_hEngineThread) {
        SetEvent(m_hEngineStop);
        WaitForSingleObject(m_hEngineThread, INFINITE);
        CloseHandle(m_hEngineThread);
    }
    if (IMediaEngine* pEngine = m_pEngine.exchange(nullptr))
        pEngine->Release();
    for (HANDLE hEvent : {m_hEngineCreated, m_hEngineStop}) {
        if (hEvent)
            CloseHandle(hEvent);
    }
}

BOOL CPanelMediaWrapper::Initialize(int id, CPanelGL* pParentPanel, CTexManagerGL* pTexManager,
                                    CTextGL* pText, HWND hWnd, HINSTANCE hInstance, HINSTANCE hPrevInstance,
                                    LPWSTR lpCmdLine, int nCmdShow) {
    BOOL bRet = CPanelGL::Initialize(id, pParentPanel, pTexManager, pText, hWnd, hInstance, hPrevInstance,
                                     lpCmdLine, nCmdShow);
    // Kept, not closed at once: the controller waits for it before it goes.
    if (!m_hEngineThread)
        m_hEngineThread = CreateThread(nullptr, 0, CreateEngineThreadPro, this, 0, nullptr);
    return bRet;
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
    SetEvent(m_hEngineCreated);
}

void CPanelMediaWrapper::SetChildPanels(CPanelGL* pMain, CPanelGL* pLibrary, CPanelGL* pDevice) {
    m_pPanelMain = pMain;
    m_pPanelLibrary = pLibrary;
    m_pPanelDevice = pDevice;
}
