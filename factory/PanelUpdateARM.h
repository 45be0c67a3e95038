// The system update screen 0x130000: the whole package "\USB Disk\update.bin" or the logo from a USB
// drive, each confirmed first, checked whole before anything changes, and ended by the restart.
#pragma once

#include <mutex>
#include <string>

#include "gui/ButtonGL.h"
#include "gui/ImageGL.h"
#include "gui/PanelGL.h"
#include "gui/SliderGL.h"
#include "LogoUpdater.h"
#include "vehicle/OemSector.h"

class CPanelUpdateARM : public CPanelGL {
public:
    enum ControlId {
        IDC_BTN_BACK = 3104,
        IDC_BTN_HOME = 3101,
        IDC_BTN_UPDATE_ALL = 1096,
        IDC_BTN_UPDATE_LOGO = 1094,
        IDC_CONFIRM_ALL = 1116,
        IDC_CONFIRM_LOGO = 1115,
    };
    enum Kind { kKindLogo = 2, kKindAll = 4 };
    enum Status { kIdle = 0, kUpdating = 1, kSucceeded = 2, kFailed = 3 };
    static constexpr const WCHAR* kPackage = u"\\USB Disk\\update.bin";
    static constexpr const WCHAR* kBtConfig = u"\\ResidentFlash\\dll\\config\\config.zel";
    static constexpr const WCHAR* kBtDatabase = u"\\ResidentFlash\\dll\\ESIBT.ddb";

    CPanelUpdateARM() = default;
    ~CPanelUpdateARM() override;

    // Not ready while an update runs: the busy image turns and the bar moves on every frame.
    BOOL IsReady() override { return CPanelGL::IsReady() && m_nUpdateStatus != kUpdating; }
    void Render() override;
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Woverloaded-virtual"
    BOOL Initialize(int id, CPanelGL* pParentPanel, CTexManagerGL* pTexManager, CTextGL* pText, HWND hWnd,
                    HINSTANCE hInstance, HINSTANCE hPrevInstance, LPWSTR lpCmdLine, int nCmdShow) override;
#pragma GCC diagnostic pop
    void OnEnterPanel(int iParam, AnimationId idAnimation, CObjectGL* pZoomTarget) override;
    void OnQuitPanel(int iParam, AnimationId idAnimation, CObjectGL* pZoomTarget) override;
    void OnBack() override;
    void HandleControlMSG(int idControl, int wMsg, int wPara, LPARAM lpPara) override;

    static void OnNotify(int idControl, int wMsg, int wPara, LPARAM lpPara, void* pPanel);
    // A drive came or went. While an update runs, the loss of its file stops it with error 8.
    void OnDeviceChanged();
    void SetUpdateType(BYTE kind);
    void SetUpdateStatus(BYTE status);
    void SetUpdateError(BYTE code);
    // The procedures the worker runs; public for the tests, which run them on their own thread.
    void UpdateProc();
    void UpdateLogoProc();
    BOOL InstallPackage(LPCWSTR path);

    BYTE GetUpdateStatus() const {
        return m_nUpdateStatus;
    }
    BYTE GetUpdateError() const {
        return m_nUpdateError;
    }
    const std::u16string& GetMessage() const {
        return m_strMessageCaption;
    }
    const CButtonGL& GetButton(int idControl) const;
    // Waits after an outcome before the restart, in ms (the tests shorten them).
    void SetRestartDelays(DWORD success, DWORD failure) {
        m_dwSuccessDelay = success, m_dwFailureDelay = failure;
    }

private:
    static DWORD UpdateThreadPro(LPVOID pPanel);
    static DWORD ProgressThreadPro(LPVOID pPanel);
    void BuildButton(CButtonGL* pButton, int idControl, const WCHAR* pCaption, float y);
    void RequestRestart();
    // Sleeps, woken early when the panel goes; true when it goes.
    bool Pause(DWORD ms);
    void TurnBusyImage();

    HANDLE m_hUPD = nullptr;
    HANDLE m_hStopEvent = CreateEvent(nullptr, TRUE, FALSE, nullptr);
    HANDLE m_hWorker = nullptr;
    HANDLE m_hProgress = nullptr;
    HANDLE m_hOPD = INVALID_HANDLE_VALUE;
    OemSector m_byOemSector = {};
    volatile BYTE m_nUpdateType = 0;
    volatile BYTE m_nUpdateStatus = kIdle;
    volatile BYTE m_nUpdateError = 0;
    volatile BOOL m_bHasUpdateFile = FALSE;
    volatile BOOL m_bHasLogoFiles = FALSE;
    BOOL m_bInitialized = FALSE;
    DWORD m_dwLastUpdateTick = 0;
    BOOL m_bDrawnWhileUpdating = FALSE;
    DWORD m_dwSuccessDelay = 3000;
    DWORD m_dwFailureDelay = 10000;
    float m_fBusyAngle = 0.0f;
    std::mutex m_textLock;
    std::u16string m_strUpdateTitle;
    std::u16string m_strUpdateMessage;
    std::u16string m_strMessageCaption;
    CButtonGL m_btnBack, m_btnUpdateAll, m_btnUpdateLogo, m_btnMessage;
    CImageGL m_imgBackground, m_imgBusy;
    CSliderGL m_sliProgress;
    CLogoUpdater m_logo;
};
