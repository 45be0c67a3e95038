/*
 * Installs either a whole package or only a logo from the USB drive, on a worker thread started
 * once the user has confirmed. A button opens a message box, whose answer comes back through
 * OnNotify to HandleControlMSG and SetUpdateType; the worker then runs UpdateProc or
 * UpdateLogoProc and asks for a restart. m_nUpdateStatus ties the threads together: buttons act
 * only while it is kIdle, Render picks its view by it, and the progress thread and the installer's
 * callback stop once it is no longer kUpdating. Texts are shared under m_textLock, and the stop
 * event cuts the workers' pauses short.
 */
#include "PanelUpdateARM.h"

#include "base/AppConfig.h"
#include "base/ScreenMetrics.h"
#include "gui/TexManagerGL.h"
#include "gui/TextGL.h"
#include "gui/TextureGL.h"
#include "home/PanelFade.h"
#include "media/FileExists.h"
#include "PackageInstaller.h"
#include "shell/PageRequests.h"
#include "shell/UIWndProcMessages.h"
#include "shell/WinMain.h"
#include "UpdateText.h"
#include "vehicle/OemSectorDevice.h"
#include "windebug.h"

namespace {

// The logo update is offered only when both of these files exist.
constexpr const WCHAR* kLogoBitmap = u"\\USB Disk\\logo.bmp";
constexpr const WCHAR* kLogoPicture = u"\\USB Disk\\logo.jpg";
const float kWhite[4] = {1.0f, 1.0f, 1.0f, 1.0f};

// Replaces the first %s only and does not look into the inserted value, so percent signs in it do
// no harm. "%s All" with "X" gives "X All"; a format without %s comes back unchanged, and a null
// value counts as empty.
std::u16string Filled(const WCHAR* format, const WCHAR* value) {
    std::u16string text = format;
    const size_t at = text.find(u"%s");
    if (at != std::u16string::npos)
        text.replace(at, 2, value ? value : u"");
    return text;
}

} // namespace

CPanelUpdateARM::~CPanelUpdateARM() {
    // The workers touch the panel to their end: they are woken from their waits and awaited first.
    SetEvent(m_hStopEvent);
    // Either handle may be null: the progress thread is started only for a whole package.
    for (HANDLE worker : {m_hWorker, m_hProgress})
        if (worker) {
            WaitForSingleObject(worker, INFINITE);
            CloseHandle(worker);
        }
    CloseHandle(m_hStopEvent);
    // The two handles mark "not open" differently: Initialize turns a failed m_hUPD into null,
    // while m_hOPD keeps INVALID_HANDLE_VALUE.
    if (m_hUPD)
        CloseHandle(m_hUPD);
    if (m_hOPD != INVALID_HANDLE_VALUE)
        CloseHandle(m_hOPD);
}

void CPanelUpdateARM::BuildButton(CButtonGL* pButton, int idControl, const WCHAR* pCaption, float y) {
    pButton->Initialize(idControl, this, CTexManagerGL::TextureOf(m_pTexManager, 606));
    pButton->SetSizeWH((int)ScreenWidth - 210, 72, FALSE);
    pButton->SetTextObject(m_pText);
    pButton->SetCaption(pCaption);
    pButton->SetCaptionSize(22);
    pButton->SetCaptionAlign(2, 20, 0);
    pButton->SetCaptionColor(kWhite, kWhite);
    // The panel itself is the context, which OnNotify casts back.
    pButton->SetNotify(OnNotify, this);
    pButton->SetPos(0.0f, y, 0.0f, FALSE);
}

// The controls are built before the drivers are opened, so a driver failure returns 0 but leaves a
// panel that can be drawn. Handles opened up to then stay open until the destructor.
BOOL CPanelUpdateARM::Initialize(int id, CPanelGL* pParentPanel, CTexManagerGL* pTexManager, CTextGL* pText,
                                 HWND hWnd, HINSTANCE hInstance, HINSTANCE hPrevInstance, LPWSTR lpCmdLine,
                                 int nCmdShow) {
    CPanelGL::Initialize(id, pParentPanel, pTexManager, pText, hWnd, hInstance, hPrevInstance, lpCmdLine,
                         nCmdShow);
    // Fills in the title and message of the idle state.
    SetUpdateStatus(kIdle);
    const float width = (float)(int)ScreenWidth, height = (float)(int)ScreenHeight;
    if (CTextureGL* background = CTexManagerGL::TextureOf(m_pTexManager, 2000)) {
        SIZE picture = {};
        background->GetSize(&picture);
        m_imgBackground.Initialize(0, this, background);
        // Stretches the picture over the whole screen: 400 pixels on a screen 800 wide give a
        // factor of 2. A size of zero is passed over, as it would divide by zero.
        if (picture.cx > 0 && picture.cy > 0)
            m_imgBackground.SetScale(width / static_cast<float>(picture.cx),
                                     height / static_cast<float>(picture.cy), 1.0f, FALSE);
    }
    m_btnBack.Initialize(IDC_BTN_BACK, this, CTexManagerGL::TextureOf(m_pTexManager, 12), nullptr,
                         CTexManagerGL::TextureOf(m_pTexManager, 12));
    m_btnBack.SetNotify(OnNotify, this);
    m_btnBack.SetPos(width / 2 - 40, height / 2 - 40, 0.0f, FALSE);
    m_imgBusy.Initialize(0, this, CTexManagerGL::TextureOf(m_pTexManager, 713));
    m_imgBusy.SetUniformScale(0.6f);
    m_imgBusy.SetPos(0.0f, -180.0f, 0.0f, FALSE);
    const std::u16string all = Filled(u"%s All", UpdateText(224).c_str());
    const std::u16string logo = Filled(u"%s Logo", UpdateText(224).c_str());
    BuildButton(&m_btnUpdateAll, IDC_BTN_UPDATE_ALL, all.c_str(), height / 2 - 120);
    // 82 below the first button: at a height of 72 this leaves a gap of 10. On a screen 480 high
    // the two stand at 120 and 38.
    BuildButton(&m_btnUpdateLogo, IDC_BTN_UPDATE_LOGO, logo.c_str(), height / 2 - 120 - 82);
    // OnDeviceChanged enables it when the logo files are there.
    m_btnUpdateLogo.SetEnable(FALSE);
    m_btnMessage.Initialize(0, this, nullptr);
    m_btnMessage.SetTextObject(m_pText);
    m_btnMessage.SetPos(0.0f, -80.0f, 0.0f, FALSE);
    m_btnMessage.SetVisible(FALSE, FALSE);
    SliderParams bar = {0, 0, 0, 0, 0, static_cast<DWORD>((int)ScreenWidth - 280), 32, 0, 1, 1, 0, 0, 0};
    m_sliProgress.Initialize(0, nullptr, &bar, m_pTexManager);
    m_sliProgress.SetStretchTrack(TRUE);
    m_sliProgress.SetShowThumb(FALSE);
    // 65 is the number of steps ProgressThreadPro takes and the divisor of the percentage in
    // Render; the three must change together.
    m_sliProgress.SetRange(0, 65);
    m_sliProgress.SetValue(0, FALSE);
    m_sliProgress.SetPos(0.0f, -130.0f, 0.0f, FALSE);
    // From here on OnDeviceChanged may touch the buttons, even if a driver fails to open below.
    m_bInitialized = TRUE;

    m_hUPD = CreateFile(u"UPD1:", GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                        OPEN_EXISTING, FILE_FLAG_RANDOM_ACCESS, nullptr);
    if (m_hUPD == INVALID_HANDLE_VALUE) {
        m_hUPD = nullptr;
        NKDbgPrintfW(u"ERR:[%s]: CreateFile [UPD1] failed. err=%d\r\n", u"CPanelUpdateARM::Initialize",
                     GetLastError());
        return 0;
    }
    m_hOPD = OpenOemSectorDevice();
    if (m_hOPD == INVALID_HANDLE_VALUE) {
        NKDbgPrintfW(u"ERR:[%s]: CreateFile [OPD1] failed. err=%d\r\n", u"CPanelUpdateARM::Initialize",
                     GetLastError());
        return 0;
    }
    DWORD returned = 0;
    // The sector is read once, here, and this copy is what InstallPackage hands to the installer.
    if (!DeviceIoControl(m_hOPD, IOCTL_OEMSECTOR_READ, nullptr, 0, &m_byOemSector, sizeof m_byOemSector,
                         &returned, nullptr)) {
        NKDbgPrintfW(u"ERR[%s] Get whole oemsector failed. err=%d\r\n", u"CPanelUpdateARM::Initialize",
                     GetLastError());
        return 0;
    }
    NKDbgPrintfW(u"MSG:[%s]: drivers open\r\n", u"CPanelUpdateARM::Initialize");
    return 1;
}

const CButtonGL& CPanelUpdateARM::GetButton(int idControl) const {
    switch (idControl) {
    case IDC_BTN_UPDATE_ALL:
        return m_btnUpdateAll;
    case IDC_BTN_UPDATE_LOGO:
        return m_btnUpdateLogo;
    // An unknown id yields the back button, so the returned reference is always valid.
    default:
        return m_btnBack;
    }
}

void CPanelUpdateARM::OnEnterPanel(int iParam, AnimationId idAnimation, CObjectGL* pZoomTarget) {
    CPanelFade::EnterFadeIn(this, iParam, idAnimation, pZoomTarget);
    NKDbgPrintfW(u"--->>CPanelUpdateARM OnEnterPanel :%d,%d,%d\n", iParam, static_cast<int>(idAnimation), 0);
    // Looks at the drive on each entry, so the buttons match the files present now.
    OnDeviceChanged();
}

void CPanelUpdateARM::OnQuitPanel(int iParam, AnimationId idAnimation, CObjectGL* pZoomTarget) {
    CPanelFade::QuitFadeOut(this, iParam, idAnimation, pZoomTarget);
}

void CPanelUpdateARM::OnBack() {
    CPanelFade::ReturnToPrevious(this, 0);
}

// The controls and message boxes call a plain function, so the panel travels along as pPanel; a
// null one is ignored.
void CPanelUpdateARM::OnNotify(int idControl, int wMsg, int wPara, LPARAM lpPara, void* pPanel) {
    NKDbgPrintfW(u"CPanelUpdateARM OnNotify id:%d,msg:%d,para:%d\n", idControl, wMsg, wPara);
    if (pPanel)
        static_cast<CPanelUpdateARM*>(pPanel)->HandleControlMSG(idControl, wMsg, wPara, lpPara);
}

void CPanelUpdateARM::OnDeviceChanged() {
    m_bHasUpdateFile = FileExists(kPackage);
    m_bHasLogoFiles = FileExists(kLogoBitmap) && FileExists(kLogoPicture);
    NKDbgPrintfW(u"MSG:[%s] \r\n", u"CPanelUpdateARM::OnDeviceChanged");
    if (m_nUpdateStatus == kUpdating) {
        // Only the files of the running kind count: a logo update goes on without the package, and
        // a package update without the logo files.
        const BOOL needed = m_nUpdateType == kKindLogo ? m_bHasLogoFiles : m_bHasUpdateFile;
        if (!needed) {
            SetUpdateError(8);
            SetUpdateStatus(kFailed);
        }
        // During an update the buttons keep their state; they are brought up to date by the next
        // call that comes outside one.
        return;
    }
    if (!m_bInitialized)
        return;
    m_btnUpdateAll.SetEnable(m_bHasUpdateFile);
    m_btnUpdateLogo.SetEnable(m_bHasLogoFiles);
}

void CPanelUpdateARM::HandleControlMSG(int idControl, int wMsg, int wPara, LPARAM) {
    NKDbgPrintfW(u"CPanelUpdateARM::HandleControlMSG id:%d,msg:%d,para:%d\n", idControl, wMsg, wPara);
    switch (idControl) {
    case IDC_BTN_UPDATE_ALL:
    case IDC_BTN_UPDATE_LOGO: {
        // While an update runs or its result is still shown, a press opens no second box.
        if (m_nUpdateStatus != kIdle)
            return;
        const bool all = idControl == IDC_BTN_UPDATE_ALL;
        const std::u16string text = Filled(all ? u"%s All ?" : u"%s Logo ?", UpdateText(282).c_str());
        ShowMessageBox(g_hUIWnd, all ? IDC_CONFIRM_ALL : IDC_CONFIRM_LOGO, OnNotify, this, 0, text.c_str(),
                       nullptr, 0, FALSE, static_cast<DWORD>(-1));
        return;
    }
    // Message 1 is the answer that starts the update; any other one only closes the box.
    case IDC_CONFIRM_LOGO:
    case IDC_CONFIRM_ALL:
        // The Bluetooth files go only once a package was installed (UpdateProc), not on the answer.
        if (wMsg == 1)
            SetUpdateType(idControl == IDC_CONFIRM_LOGO ? kKindLogo : kKindAll);
        CloseMessageBox(g_hUIWnd);
        return;
    case IDC_BTN_BACK:
    case IDC_BTN_HOME:
        SwitchPage(10, -1, 0, 11, nullptr, 0);
        return;
    default:
        return;
    }
}

void CPanelUpdateARM::SetUpdateType(BYTE kind) {
    NKDbgPrintfW(u"MSG:[%s]: %d\r\n", u"CPanelUpdateARM::SetUpdateType", kind);
    // Stored before the threads start, since both read it. A kind other than the two below is
    // stored but starts nothing.
    m_nUpdateType = kind;
    if (kind != kKindLogo && kind != kKindAll)
        return;
    if (kind == kKindAll) {
        m_btnBack.SetVisible(FALSE, FALSE);
        m_btnUpdateAll.SetVisible(FALSE, FALSE);
        m_btnUpdateLogo.SetVisible(FALSE, FALSE);
    }
    // Both old threads must be gone before their handles are replaced: two progress threads would
    // move the same bar, and a lost handle could not be awaited by the destructor.
    for (HANDLE* ended : {&m_hWorker, &m_hProgress})
        if (*ended) {
            WaitForSingleObject(*ended, INFINITE); // the last update's, which has ended
            CloseHandle(*ended);
            *ended = nullptr;
        }
    // On Windows CE a lower number means a higher priority; 250 is one step above the normal 251.
    if ((m_hWorker = CreateThread(nullptr, 0, UpdateThreadPro, this, 0, nullptr)))
        CeSetThreadPriority(m_hWorker, 250);
    // A logo update has no bar; Render turns the busy image instead.
    if (kind == kKindAll)
        m_hProgress = CreateThread(nullptr, 0, ProgressThreadPro, this, 0, nullptr);
}

// Each state changes only the texts it names: kUpdating keeps the message set by kIdle, and
// kSucceeded keeps the title set by kUpdating. The method takes m_textLock itself, so a caller
// must not hold it: std::mutex is not recursive.
void CPanelUpdateARM::SetUpdateStatus(BYTE status) {
    NKDbgPrintfW(u"MSG:[%s]: %d\r\n", u"CPanelUpdateARM::SetUpdateStatus", status);
    {
        // The worker sets the texts that the GUI thread draws.
        std::lock_guard<std::mutex> g(m_textLock);
        switch (status) {
        case kIdle:
            m_strUpdateTitle = UpdateText(224);
            m_strUpdateMessage = UpdateText(228);
            break;
        case kUpdating:
            m_strUpdateTitle = UpdateText(281);
            break;
        case kSucceeded:
            m_strUpdateMessage = UpdateText(283);
            break;
        case kFailed:
            m_strUpdateTitle = UpdateText(231);
            m_strUpdateMessage = UpdateText(283);
            break;
        default:
            break;
        }
    }
    // Only success clears the flag in the configuration; after a failure it keeps its value.
    if (status == kSucceeded)
        if (CAppConfig* config = m_pTexManager ? m_pTexManager->GetConfig() : nullptr)
            config->GetData().dwSoftwareUpdateFlag = 0;
    // Written after the texts, because Render and the other threads choose what to do by it.
    m_nUpdateStatus = status;
}

// Any code but 0 stops the progress thread and makes the installer's callback answer false.
// UpdateProc sets it back to 0.
void CPanelUpdateARM::SetUpdateError(BYTE code) {
    NKDbgPrintfW(u"MSG:[%s]: %d\r\n", u"CPanelUpdateARM::SetUpdateError", code);
    m_nUpdateError = code;
}

DWORD CPanelUpdateARM::UpdateThreadPro(LPVOID pPanel) {
    auto* panel = static_cast<CPanelUpdateARM*>(pPanel);
    if (!panel) {
        NKDbgPrintfW(u"ERR:CPanelUpdateARM::UpdateThreadPro ERR!!!\r\n");
        return static_cast<DWORD>(-1);
    }
    panel->SetAvailable(FALSE);
    panel->m_btnBack.SetEnable(FALSE);
    panel->m_btnMessage.SetVisible(FALSE, FALSE);
    panel->SetUpdateStatus(kUpdating);
    NKDbgPrintfW(u"MSG:[CPanelUpdateARM::UpdateThreadPro] ++ m_nUpdateType[%d]\r\n", panel->m_nUpdateType);
    if (panel->m_nUpdateType == kKindLogo)
        panel->UpdateLogoProc();
    else if (panel->m_nUpdateType == kKindAll)
        panel->UpdateProc();
    panel->SetAvailable(TRUE);
    panel->m_btnBack.SetEnable(TRUE);
    panel->m_btnUpdateAll.SetVisible(TRUE, FALSE);
    panel->m_btnUpdateLogo.SetVisible(TRUE, FALSE);
    // Keeps the result on the screen for a second, since Render shows the buttons again as soon as
    // the status is kIdle.
    panel->Pause(1000);
    panel->SetUpdateStatus(kIdle);
    NKDbgPrintfW(u"MSG:[CPanelUpdateARM::UpdateThreadPro] --\r\n");
    return 0;
}

DWORD CPanelUpdateARM::ProgressThreadPro(LPVOID pPanel) {
    auto* panel = static_cast<CPanelUpdateARM*>(pPanel);
    // Gives the worker time to set kUpdating and to clear the last error; without it the loop
    // could see the old values and end straight away.
    if (panel->Pause(1200))
        return 0;
    NKDbgPrintfW(u"MSG:[%s]: m_nUpdateType:%d m_nUpdateStatus:%d\r\n", u"CPanelUpdateARM::ProgressThreadPro",
                 panel->m_nUpdateType, panel->m_nUpdateStatus);
    for (int step = 1; step <= 65 && !panel->m_nUpdateError; ++step) {
        if (panel->Pause(200))
            break;
        if (panel->m_nUpdateStatus == kUpdating) {
            panel->m_sliProgress.SetValue(step, FALSE);
        } else {
            if (panel->m_nUpdateStatus == kSucceeded)
                panel->m_sliProgress.SetValue(65, FALSE);
            break;
        }
    }
    return 0;
}

BOOL CPanelUpdateARM::InstallPackage(LPCWSTR path) {
    CPackageInstaller installer(m_hUPD, m_hOPD, &m_byOemSector);
    BYTE error = 0;
    // The controller tells only the settings' own instance of a drive change: the running update looks
    // at its drive itself between steps, and its loss is error 8.
    auto keepGoing = [this, path] {
        // Only the first loss is recorded; once an error or another status is set, the file is no
        // longer looked for.
        if (m_nUpdateError == 0 && m_nUpdateStatus == kUpdating && !FileExists(path)) {
            SetUpdateError(8);
            SetUpdateStatus(kFailed);
        }
        return m_nUpdateStatus == kUpdating && m_nUpdateError == 0;
    };
    const BOOL ok = installer.Install(path, keepGoing, &error);
    // An error already recorded, such as the lost drive, takes precedence over the installer's own
    // code.
    if (m_nUpdateError == 0 && error)
        SetUpdateError(error);
    // Even an installation reported as successful fails here if an error was recorded meanwhile.
    return ok && m_nUpdateError == 0;
}

void CPanelUpdateARM::UpdateProc() {
    NKDbgPrintfW(u"MSG:[CPanelUpdateARM::UpdateProc] ++ \r\n");
    // Each update starts afresh: an earlier drive's error says nothing of this one.
    m_nUpdateError = 0;
    Pause(1000);
    const BOOL ok = InstallPackage(kPackage);
    if (ok) {
        NKDbgPrintfW(u"Delete BT config.zel and ESIBT.ddb\r\n");
        // Done only after a successful installation; a failure leaves both files in place.
        DeleteFile(kBtConfig);
        DeleteFile(kBtDatabase);
        SetUpdateStatus(kSucceeded);
    } else {
        if (m_nUpdateError == 5)
            NKDbgPrintfW(u"ERR:[CPanelUpdateARM::UpdateProc] -- update package header check failed.\r\n");
        SetUpdateStatus(kFailed);
    }
    // The result stays visible for its delay, and then a restart is requested after a failure as
    // well as after a success. When the panel is going, no request is made.
    if (!Pause(ok ? m_dwSuccessDelay : m_dwFailureDelay))
        RequestRestart();
}

void CPanelUpdateARM::UpdateLogoProc() {
    CAppConfig* config = m_pTexManager ? m_pTexManager->GetConfig() : nullptr;
    const BOOL ok = m_logo.Run(m_hUPD, config, &m_strMessageCaption);
    SetUpdateStatus(ok ? kSucceeded : kFailed);
    if (!m_strMessageCaption.empty() && m_bInitialized) {
        // Taken only after SetUpdateStatus has returned, as that locks the same mutex. Render
        // draws the message button under this lock, so it never meets a half-changed caption.
        std::lock_guard<std::mutex> g(m_textLock);
        m_btnMessage.SetCaption(m_strMessageCaption.c_str());
        m_btnMessage.SetVisible(TRUE, FALSE);
    }
    RequestRestart();
    NKDbgPrintfW(u"MSG:[CPanelUpdateARM::UpdateLogoProc] -- \r\n");
}

// True when the panel is going. A stop shortens only these pauses: an installation under way does
// not look at the event, and the destructor waits for it.
bool CPanelUpdateARM::Pause(DWORD ms) {
    return WaitForSingleObject(m_hStopEvent, ms) == WAIT_OBJECT_0;
}

void CPanelUpdateARM::RequestRestart() {
    // Posted and not sent: a worker that waited for the GUI thread here could block for ever while
    // that thread waits for the worker in the destructor.
    PostMessage(g_hUIWnd, WM_MSG_SYSTEM_POWER_STATE, 2, 0);
}

// 6 degrees further on every frame, back to 0 after a full turn.
void CPanelUpdateARM::TurnBusyImage() {
    // A full turn takes 60 frames: 354 + 6 reaches 360 and becomes 0.
    m_fBusyAngle += 6.0f;
    if (m_fBusyAngle >= 360.0f)
        m_fBusyAngle = 0.0f;
    TransformGL tf;
    // The current transform is fetched first, so that only the rotation changes and the position
    // and scale from Initialize remain.
    m_imgBusy.GetTransform(tf);
    tf.fRotateZ = m_fBusyAngle;
    m_imgBusy.SetTransform(tf);
    m_imgBusy.SetAlpha(m_fAlpha, FALSE);
    m_imgBusy.Render();
}

void CPanelUpdateARM::Render() {
    if (!BeginRender())
        return;
    CAppConfig* config = m_pTexManager ? m_pTexManager->GetConfig() : nullptr;
    m_imgBackground.SetAlpha(m_fAlpha, FALSE);
    // The configured background luminance dims the picture on top of the panel's own brightness;
    // without a configuration it counts as 1.
    m_imgBackground.SetBrightness((config ? config->GetData().fBackLuminance : 1.0f) * GetBrightness());
    m_imgBackground.Render();
    // Held to the end of the frame, because the strings and the message button are drawn in place
    // and not copied. A worker that changes them waits until the frame is done.
    std::lock_guard<std::mutex> g(m_textLock);
    // The message stays for 5 seconds after the last frame drawn outside kIdle. The flag keeps it
    // away before any update was drawn, when the stored tick means nothing; the unsigned
    // difference also holds when the tick count wraps round.
    if (m_bDrawnWhileUpdating && GetTickCount() - m_dwLastUpdateTick < 5000)
        m_btnMessage.Render();
    if (m_nUpdateStatus == kIdle) {
        for (CButtonGL* button : {&m_btnBack, &m_btnUpdateAll, &m_btnUpdateLogo}) {
            button->SetAlpha(m_fAlpha, FALSE);
            button->Render();
        }
        // This early way out needs its own EndRender to match BeginRender.
        EndRender();
        return;
    }
    m_dwLastUpdateTick = GetTickCount();
    m_bDrawnWhileUpdating = TRUE;
    if (m_pText) {
        const float colour[4] = {1.0f, 1.0f, 1.0f, m_fAlpha};
        m_pText->SetAlpha(m_fAlpha, FALSE);
        m_pText->SetBrightness(GetBrightness());
        m_pText->SetColor(colour, FALSE);
    }
    if (m_nUpdateType == kKindLogo) {
        // The stored title only decides whether the fixed line is drawn; its text is not shown for
        // a logo update.
        if (!m_strUpdateTitle.empty())
            DrawUpdateLine(m_pText, u"Update logo", 1.2f, 160.0f);
        DrawUpdateLine(m_pText, m_strUpdateMessage, 1.0f, 80.0f);
        TurnBusyImage();
    } else {
        DrawUpdateLine(m_pText, m_strUpdateTitle, 1.2f, 160.0f);
        DrawUpdateLine(m_pText, m_strUpdateMessage, 1.0f, 80.0f);
        // Step 13 gives 13 * 100 / 65 = 20, step 33 gives 50 after rounding down, and step 65
        // gives 100.
        const std::string digits = std::to_string(m_sliProgress.GetValue() * 100 / 65) + "%";
        DrawUpdateLine(m_pText, std::u16string(digits.begin(), digits.end()), 1.0f, -30.0f);
        m_sliProgress.SetAlpha(m_fAlpha, FALSE);
        m_sliProgress.Render();
    }
    EndRender();
}
