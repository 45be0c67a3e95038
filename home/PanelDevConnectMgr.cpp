/*
 * Shows a short notice when a device is plugged in or removed, then moves on to a fitting screen.
 * OnEnterPanel unpacks the device type and direction from its parameter and starts the clock;
 * Render does the rest frame by frame. Once the type's delay has passed, Render calls
 * HandleArrival or HandleRemoval until m_bHandled is set. An arrival is tried again each frame
 * until the device is ready or the time limit is exceeded, and meanwhile the panel is marked
 * unavailable.
 */
#include "PanelDevConnectMgr.h"

#include "base/AppConfig.h"
#include "base/ShellFlags.h"
#include "base/WideString.h"
#include "gui/TexManagerGL.h"
#include "PanelFade.h"
#include "shell/PageRequests.h"
#include "shell/PanelClasses.h"
#include "shell/ResString.h"
#include "shell/UIWndProcMessages.h"
#include "shell/WinMain.h"

namespace {

constexpr int kTextInsert = 93;
constexpr int kTextRemove = 92;
constexpr DWORD kWaitingFrameMs = 30;
// Once the event is handled the wait symbol no longer turns, so far fewer frames are needed.
constexpr DWORD kHandledFrameMs = 500;
constexpr PanelId kHomeId = 0x1ffff;
const float kGrey[4] = {0.85f, 0.85f, 0.85f, 1.0f};

// The screen an arrival opens, and its enter parameter.
struct Opening {
    PanelId id;
    int para;
};

Opening OpeningOf(int type) {
    switch (type) {
    case CPanelDevConnectMgr::kUsbDisk:
    case CPanelDevConnectMgr::kMemoryCard:
    case CPanelDevConnectMgr::kUsbDisk2:
        return {0x20000, 0};
    case CPanelDevConnectMgr::kGpsCard:
        // The card normally leads to the application launcher 0x70000, but to another panel while
        // a navigation update is running.
        return {IsNaviUpdateRunning() ? 0x190000u : 0x70000u, 0};
    case CPanelDevConnectMgr::kiPod:
        return {0xd0000, -1};
    case CPanelDevConnectMgr::kPhoneLink:
        return {0xbffff, 0};
    case CPanelDevConnectMgr::kEasyConnected:
        return {0x12ffff, 0};
    default:
        // An unknown type still gets a destination, the home screen.
        return {kHomeId, 0};
    }
}

// The previous screen belonged to the device that went.
BOOL BelongsToDevice(int type, DWORD idClass) {
    // A GPS card falls under the default, so removing one returns to the previous screen whatever
    // that was.
    switch (type) {
    case CPanelDevConnectMgr::kPhoneLink:
        return idClass == UI_CLASS_VANTRELL;
    case CPanelDevConnectMgr::kEasyConnected:
        return idClass == UI_CLASS_EASYCONNECTED;
    case CPanelDevConnectMgr::kiPod:
        return idClass == UI_CLASS_IPOD;
    case CPanelDevConnectMgr::kUsbDisk:
    case CPanelDevConnectMgr::kMemoryCard:
    case CPanelDevConnectMgr::kUsbDisk2:
        return idClass == UI_CLASS_MEDIA || idClass == UI_CLASS_IMAGE;
    default:
        return FALSE;
    }
}

BOOL Exists(const WCHAR* pattern) {
    WIN32_FIND_DATA found = {};
    HANDLE h = FindFirstFile(pattern, &found);
    if (h == INVALID_HANDLE_VALUE)
        return FALSE;
    // A successful search holds a handle until it is closed, and this function may run on every
    // frame while a device is awaited.
    FindClose(h);
    return TRUE;
}

} // namespace

// Null marks a type without a storage folder, which IsDeviceReady takes as ready at once.
const WCHAR* CPanelDevConnectMgr::StorageRoot(int type) {
    switch (type) {
    case kUsbDisk:
        return u"\\USB Disk\\";
    case kMemoryCard:
        return u"\\MEDIA CARD\\";
    case kGpsCard:
        return u"\\GPS CARD\\";
    case kUsbDisk2:
        return u"\\USB Disk2\\";
    default:
        return nullptr;
    }
}

BOOL CPanelDevConnectMgr::IsDeviceReady(int type) {
    const WCHAR* root = StorageRoot(type);
    if (!root)
        return TRUE;
    CWideString pattern(root);
    pattern.Append(u"*.*");
    if (Exists(pattern.GetBuffer()))
        return TRUE;
    CWideString temp(root);
    temp.Append(u"temp\\");
    // An empty medium has no entry to find, so creating a folder is the proof that it is mounted
    // and writable. The folder can't exist already, as the search above would have found it. It
    // stays on the medium.
    return CreateDirectory(temp.GetBuffer(), nullptr);
}

// Time from entering the panel to the first action, for arrivals and removals alike. Storage types
// use the default of 2000 ms.
DWORD CPanelDevConnectMgr::DelayOf(int type) {
    switch (type) {
    case kiPod:
    case kEasyConnected:
        return 1000;
    case kPhoneLink:
        return 3000;
    default:
        return 2000;
    }
}

BOOL CPanelDevConnectMgr::Initialize(int id, CPanelGL* pParentPanel, CTexManagerGL* pTexManager,
                                     CTextGL* pText, HWND hWnd, HINSTANCE hInstance, HINSTANCE hPrevInstance,
                                     LPWSTR lpCmdLine, int nCmdShow) {
    CPanelGL::Initialize(id, pParentPanel, pTexManager, pText, hWnd, hInstance, hPrevInstance, lpCmdLine,
                         nCmdShow);
    SetShowStatusBar(FALSE);
    SetAvailable(FALSE);
    // Gives null without a texture manager, so the pictures are still initialized, just without a
    // texture.
    auto texture = [pTexManager](int idTexture) {
        return pTexManager ? pTexManager->GetTexture(idTexture) : nullptr;
    };
    const struct {
        CImageGL* image;
        int idTexture;
        float scale;
    } pictures[] = {{&m_imgDisk, 133, 0.96f},
                    {&m_imgCard, 127, 0.96f},
                    {&m_imgPlayer, 153, 0.96f},
                    {&m_imgWait, 713, 1.5f}};
    for (const auto& p : pictures) {
        p.image->Initialize(0, this, texture(p.idTexture));
        p.image->SetUniformScale(p.scale);
    }
    m_imgWait.SetPos(0.0f, 0.0f, 0.0f, FALSE);
    m_btnCaption.Initialize(0, this, nullptr);
    m_btnCaption.SetSizeWH(600, 40, FALSE);
    m_btnCaption.SetTextObject(pText);
    m_btnCaption.SetPos(0.0f, 160.0f, 0.0f, FALSE);
    m_btnCaption.SetCaptionSize(32, 32);
    m_btnCaption.SetSubCaptionSize(25);
    m_btnCaption.ShowBackground(FALSE);
    m_btnCaption.SetCaptionAlign(5);
    m_btnCaption.SetCaptionColor(kGrey, kGrey);
    return TRUE;
}

void CPanelDevConnectMgr::OnEnterPanel(int iParam, AnimationId idAnimation, CObjectGL* pZoomTarget) {
    CPanelGL::OnEnterPanel(iParam, idAnimation, pZoomTarget);
    // The low 16 bits are the type and anything above them means insertion: 0x10002 is the arrival
    // of type 2, 0x2 its removal.
    m_idDeviceType = iParam & 0xFFFF;
    m_bInsert = (static_cast<DWORD>(iParam) >> 16) != 0;
    NKDbgPrintfW(u"+++++++++CPanelDevConnectMgr OnEnterPanel m_idDeviceType[%d], m_bInsert[%d]\r\n",
                 m_idDeviceType, m_bInsert);
    m_btnCaption.SetCaption(GetResString(m_bInsert ? kTextInsert : kTextRemove, -1));
    if (idAnimation != 0) {
        SetAlpha(0.1f, FALSE);
        SetAlpha(1.0f, TRUE);
    } else {
        SetAlpha(1.0f, FALSE);
    }
    // During an arrival the controller may not switch away until the panel has acted.
    SetAvailable(!m_bInsert);
    // The panel is reused for later devices, so the flag, the clock and the angle start afresh at
    // each entry.
    m_bHandled = FALSE;
    m_dwEnterTick = GetTickCount();
    m_fWaitAngle = 0.0f;
    SetFrameInterval(kWaitingFrameMs);
}

void CPanelDevConnectMgr::OnQuitPanel(int iParam, AnimationId idAnimation, CObjectGL* pZoomTarget) {
    CPanelFade::QuitFadeOut(this, iParam, idAnimation, pZoomTarget);
}

CImageGL* CPanelDevConnectMgr::PictureOf(int type) {
    switch (type) {
    case kUsbDisk:
    case kPhoneLink:
    case kUsbDisk2:
    case kEasyConnected:
        return &m_imgDisk;
    case kMemoryCard:
    case kGpsCard:
        return &m_imgCard;
    case kiPod:
        return &m_imgPlayer;
    default:
        return nullptr;
    }
}

// With no previous panel recorded there is nothing to go back to, and the home screen takes its
// place.
void CPanelDevConnectMgr::ReturnToPrevious() {
    if (m_idPrevPanel)
        CPanelFade::ReturnToPrevious(this, 0);
    else
        SwitchPage(UI_CLASS_HOME, -1, 0, 0, nullptr, 0);
}

void CPanelDevConnectMgr::HandleArrival(DWORD elapsed) {
    if (IsDeviceReady(m_idDeviceType)) {
        NKDbgPrintfW(u"+++++++++CPanelDevConnectMgr device ready:%d\r\n", m_idDeviceType);
        // Only the first USB disk is searched for these two files. Either one opens the settings
        // with parameter 11 in place of the media screen.
        BOOL update = m_idDeviceType == kUsbDisk &&
                      (Exists(u"\\USB Disk\\MCU.bin") || Exists(u"\\USB Disk\\update.bin"));
        // Must come before the switch below, which an unavailable panel would hold up.
        SetAvailable(TRUE);
        if (update) {
            SwitchPage(UI_CLASS_SETTING, -1, 0, 11, nullptr, 0);
        } else {
            Opening open = OpeningOf(m_idDeviceType);
            PostMessage(g_hUIWnd, WM_MSG_CHANGE_PANEL_BROADCAST, open.id, open.para);
        }
        // Stops Render from calling again, so the screen change is requested once.
        m_bHandled = TRUE;
    } else if (elapsed > kGiveUpMs) {
        NKDbgPrintfW(u"+++++++++CPanelDevConnectMgr no device or device has no files: %d\r\n",
                     m_idDeviceType);
        SetAvailable(TRUE);
        m_bHandled = TRUE;
        ReturnToPrevious();
    }
}

void CPanelDevConnectMgr::HandleRemoval(DWORD) {
    NKDbgPrintfW(u"+++++++++CPanelDevConnectMgr device remove:%d\r\n", m_idDeviceType);
    // Going back to a screen of the removed device would show content that is gone. A USB disk
    // removed over the image screen leads home, while one removed over the iPod screen returns
    // there.
    if (BelongsToDevice(m_idDeviceType, GET_PANEL_CLASS_ID(m_idPrevPanel))) {
        PostMessage(g_hUIWnd, WM_MSG_CHANGE_PANEL, kHomeId, 0);
        // The current source is moved to home as well, so it no longer names the removed device.
        if (CAppConfig* config = m_pTexManager ? m_pTexManager->GetConfig() : nullptr)
            config->GetData().idCurSRC = kHomeId;
    } else {
        ReturnToPrevious();
    }
    m_bHandled = TRUE;
}

// The wait symbol turns 5 degrees a frame, clockwise.
void CPanelDevConnectMgr::TurnWait() {
    m_fWaitAngle -= 5.0f;
    // The angle runs from 0 down to -360; the step to -365 is replaced by 0, which keeps the value
    // bounded.
    if (m_fWaitAngle < -360.0f)
        m_fWaitAngle = 0.0f;
    TransformGL tf;
    m_imgWait.GetTransform(tf);
    tf.fRotateZ = m_fWaitAngle;
    m_imgWait.SetTransform(tf);
    m_imgWait.SetAlpha(m_fAlpha, FALSE);
    m_imgWait.Render();
}

void CPanelDevConnectMgr::Render() {
    if (!BeginRender())
        return;
    // The panel's current alpha is handed to each element on every frame, so that they fade
    // together with it.
    m_btnCaption.SetAlpha(m_fAlpha, FALSE);
    m_btnCaption.Render();
    if (CImageGL* picture = PictureOf(m_idDeviceType)) {
        picture->SetAlpha(m_fAlpha, FALSE);
        picture->Render();
    }
    // Unsigned subtraction keeps the elapsed time right even if the tick counter wraps while the
    // panel is shown.
    const DWORD elapsed = GetTickCount() - m_dwEnterTick;
    if (!m_bInsert)
        SetAvailable(TRUE);
    if (!m_bHandled && elapsed > DelayOf(m_idDeviceType)) {
        if (m_bInsert)
            HandleArrival(elapsed);
        else
            HandleRemoval(elapsed);
    }
    // Set after the handlers, so the slower rate applies from the very frame that handled the
    // event.
    SetFrameInterval(m_bHandled ? kHandledFrameMs : kWaitingFrameMs);
    if (!m_bHandled)
        TurnWait();
    EndRender();
}
