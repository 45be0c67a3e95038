// Starting and stopping the video: the DirectDraw objects, the port and the overlay, step by step.
#include <cstring>

#include "base/AppConfig.h"
#include "VideoNames.h"
#include "VideoWindow.h"

namespace {

const GUID* const kExternalSync[] = {&DDVPTYPE_E_HREFH_VREFH, &DDVPTYPE_E_HREFH_VREFL,
                                     &DDVPTYPE_E_HREFL_VREFH, &DDVPTYPE_E_HREFL_VREFL};

// Port type 1 needs CCIR 656; every other type takes any of the four external sync polarities.
bool ConnectionFits(int portType, const GUID& type) {
    if (portType == 1)
        return IsEqualGUID(type, DDVPTYPE_CCIR656);
    for (const GUID* g : kExternalSync) {
        if (IsEqualGUID(type, *g))
            return true;
    }
    return false;
}

bool IsRgb565(const DDPIXELFORMAT& f) {
    return (f.dwFlags & DDPF_RGB) && f.dwRGBBitCount == 16 && f.dwRBitMask == 0xF800 &&
           f.dwGBitMask == 0x07E0 && f.dwBBitMask == 0x001F;
}

// Type 3 takes RGB 565, type 1 UYVY, and the remaining types YUYV.
bool InputFits(int portType, const DDPIXELFORMAT& f) {
    if (portType == 3)
        return IsRgb565(f);
    DWORD fourcc = portType == 1 ? kFourCCUYVY : kFourCCYUYV;
    return (f.dwFlags & DDPF_FOURCC) && f.dwFourCC == fourcc;
}

// Indexed directly by m_nOverlayFormat, which must therefore be 0 to 4. In order: 16-bit 5-6-5,
// 32-bit without and with a mask for the top byte, then 16-bit 6-5-5 and 5-5-6.
const DDPIXELFORMAT kOverlayFormats[5] = {
    {sizeof(DDPIXELFORMAT), DDPF_RGB, 0, 16, 0xF800, 0x07E0, 0x001F, 0},
    {sizeof(DDPIXELFORMAT), DDPF_RGB, 0, 32, 0x00FF0000, 0x0000FF00, 0x000000FF, 0},
    {sizeof(DDPIXELFORMAT), DDPF_RGB, 0, 32, 0x00FF0000, 0x0000FF00, 0x000000FF, 0xFF000000},
    {sizeof(DDPIXELFORMAT), DDPF_RGB, 0, 16, 0xFC00, 0x03E0, 0x001F, 0},
    {sizeof(DDPIXELFORMAT), DDPF_RGB, 0, 16, 0xF800, 0x07C0, 0x003F, 0},
};

HRESULT CopyLastPort(LPDDVIDEOPORTCAPS pCaps, LPVOID pContext) {
    *static_cast<DDVIDEOPORTCAPS*>(pContext) = *pCaps;
    // Going on with the enumeration lets each port overwrite the one before, so the last remains.
    return DDENUMRET_OK;
}

// Takes the pointer by reference, so the caller's own variable is nulled and a second call does
// nothing.
template <typename T> void ReleaseAndClear(T*& p) {
    if (p)
        p->Release();
    p = nullptr;
}

} // namespace

// Releases whatever has been made so far and returns false, so a step can end with it directly.
// Null means there is nothing to log here, as when the caller has already logged the result.
bool CVideoWindow::Fail(const WCHAR* message) {
    if (message)
        NKDbgPrintfW(message);
    ReleaseVideoObjects();
    return false;
}

// Each step relies on the earlier ones: the formats are asked of the created port, and the overlay
// takes its size from the fitted rectangle. A step that returns false has already cleaned up
// through Fail, so a bare return is enough. m_bRunning is set only at the end, which leaves a
// failed start free to be tried again.
void CVideoWindow::StartVideo() {
    if (!m_pfnDirectDrawCreate || m_bRunning)
        return;
    DDVIDEOPORTDESC desc = {};
    if (!CreateObjects() || !ChoosePort(&desc))
        return;
    HRESULT hr = m_pVPContainer->CreateVideoPort(DDVPCREATE_VIDEOONLY, &desc, &m_pVideoPort, nullptr);
    if (hr != DD_OK) {
        // Nulled so that the release in Fail does not touch a port that was never made.
        m_pVideoPort = nullptr;
        NKDbgPrintfW(u"APP:ERROR:VIP: Create video port FAILED %S!\r\n", CVideoNames::DirectDrawResult(hr));
        Fail(nullptr);
        return;
    }
    if (!ChooseFormats())
        return;
    FitWindow();
    if (m_bUseOverlay && !CreateOverlay())
        return;
    // Without the overlay the port writes straight to the primary surface.
    IDirectDrawSurface* target = m_bUseOverlay ? m_pOverlay : m_pPrimary;
    if (m_pVideoPort->SetTargetSurface(target, DDVPTARGET_VIDEO) != DD_OK) {
        Fail(u"APP:ERROR:VIP: Set target surface FAILED!\r\n");
        return;
    }
    // The port's current values are read first, because ApplyColorControls replaces only some of
    // the fields and writes the whole structure back.
    std::memset(&m_colorControl, 0, sizeof m_colorControl);
    m_colorControl.dwSize = sizeof m_colorControl;
    if (m_pVideoPort->GetColorControls(&m_colorControl) != DD_OK) {
        Fail(u"APP:ERROR:VIP: Get color controls FAILED!\r\n");
        return;
    }
    ApplyColorControls();
    if (!FillPortInfo())
        return;
    hr = m_pVideoPort->StartVideo(&m_vpInfo);
    if (hr != DD_OK) {
        NKDbgPrintfW(u"APP:ERROR:VIP: Start video FAILED %S!\r\n", CVideoNames::DirectDrawResult(hr));
        Fail(nullptr);
        return;
    }
    // The video counts as shown from here, so the first timer check that finds no good signal
    // hides it.
    ShowVideo(TRUE);
    if (m_hWnd)
        SetTimer(m_hWnd, kSignalTimer, kSignalPeriodMs, nullptr);
    m_bRunning = TRUE;
    m_dwStartTick = GetTickCount();
}

// Steps 1 to 4: the DirectDraw object, its port container, the level and the primary surface.
bool CVideoWindow::CreateObjects() {
    if (m_pfnDirectDrawCreate(nullptr, &m_pDD, nullptr) != DD_OK) {
        m_pDD = nullptr;
        return Fail(u"APP:ERROR:VIP: DirectDrawCreate FAILED!\r\n");
    }
    if (m_pDD->QueryInterface(IID_IDDVideoPortContainer, reinterpret_cast<void**>(&m_pVPContainer)) !=
        DD_OK) {
        m_pVPContainer = nullptr;
        return Fail(u"APP:ERROR:VIP: QueryInterface for IID_IDDVideoPortContainer FAILED!\r\n");
    }
    if (m_pDD->SetCooperativeLevel(m_hWnd, 0) != DD_OK)
        return Fail(u"APP:ERROR:VIP: SetCooperativeLevel FAILED!\r\n");
    DDSURFACEDESC sd = {};
    sd.dwSize = sizeof sd;
    sd.dwFlags = DDSD_CAPS;
    // The video port capability is asked for because the primary surface is itself the port's
    // target when no overlay is used.
    sd.ddsCaps.dwCaps = DDSCAPS_PRIMARYSURFACE | DDSCAPS_VIDEOPORT;
    if (m_pDD->CreateSurface(&sd, &m_pPrimary, nullptr) != DD_OK) {
        m_pPrimary = nullptr;
        return Fail(u"APP:ERROR:VIP: Create primary surface FAILED!\r\n");
    }
    return true;
}

// Steps 5 to 8: the last port enumerated, its connections and the description of the port to make.
bool CVideoWindow::ChoosePort(DDVIDEOPORTDESC* desc) {
    DDVIDEOPORTCAPS caps = {};
    caps.dwSize = sizeof caps;
    if (m_pVPContainer->EnumVideoPorts(0, nullptr, &caps, CopyLastPort) != DD_OK)
        return Fail(u"APP:ERROR:VIP: Enumerate video ports FAILED!\r\n");
    DDVIDEOPORTCONNECT connections[4] = {};
    for (DDVIDEOPORTCONNECT& c : connections)
        c.dwSize = sizeof c;
    // Passed in as the room in the array and returned as a count. DDERR_MOREDATA is accepted, as
    // the entries that fit are still usable, and the loop stops at 4 even if the count is higher.
    DWORD count = 4;
    HRESULT hr = m_pVPContainer->GetVideoPortConnectInfo(caps.dwVideoPortID, &count, connections);
    if (hr != DD_OK && hr != DDERR_MOREDATA)
        return Fail(u"APP:ERROR:VIP: Get connect information of video port FAILED.!\r\n");
    const DDVIDEOPORTCONNECT* chosen = nullptr;
    for (DWORD i = 0; i < count && i < 4 && !chosen; ++i) {
        if (ConnectionFits(m_nPortType, connections[i].guidTypeID))
            chosen = &connections[i];
    }
    if (!chosen)
        return Fail(nullptr);
    *desc = {};
    desc->dwSize = sizeof *desc;
    desc->dwFieldWidth = static_cast<DWORD>(m_iSrcWidth);
    desc->dwVBIWidth = 0;
    desc->dwFieldHeight = static_cast<DWORD>(m_nSrcHeight + m_nVBILines);
    // Microseconds, as the field's name says: 16 666 at 30 frames, 20 000 at 25.
    desc->dwMicrosecondsPerField = static_cast<DWORD>(1000000 / (2 * m_nFrameRate));
    // Height times frame rate times width: 720 by 480 at 30 frames gives 10 368 000.
    desc->dwMaxPixelsPerSecond = static_cast<DWORD>(m_nSrcHeight * m_nFrameRate * m_iSrcWidth);
    desc->dwVideoPortID = caps.dwVideoPortID;
    // Copied by value, since the array it points into ends with this function.
    desc->VideoPortType = *chosen;
    return true;
}

// Steps 9 and 10: an input format of the port type and 16-bit RGB 565 among its outputs.
bool CVideoWindow::ChooseFormats() {
    // The formats live in a member because m_pInputFormat points into them and FillPortInfo later
    // hands that pointer to the port.
    std::memset(m_ddpfInput, 0, sizeof m_ddpfInput);
    for (DDPIXELFORMAT& f : m_ddpfInput)
        f.dwSize = sizeof f;
    DWORD count = 4;
    HRESULT hr = m_pVideoPort->GetInputFormats(&count, m_ddpfInput, DDVPFORMAT_VIDEO);
    if (hr != DD_OK && hr != DDERR_MOREDATA)
        return Fail(u"APP:ERROR:VIP: Get input formats FAILED!\r\n");
    m_pInputFormat = nullptr;
    for (DWORD i = 0; i < count && i < 4 && !m_pInputFormat; ++i) {
        if (InputFits(m_nPortType, m_ddpfInput[i]))
            m_pInputFormat = &m_ddpfInput[i];
    }
    if (!m_pInputFormat)
        return Fail(u"APP:ERROR:VIP: Could not Get appropriate input pixelformat!\r\n");
    DDPIXELFORMAT outputs[6] = {};
    for (DDPIXELFORMAT& f : outputs)
        f.dwSize = sizeof f;
    // Set again, because the query for input formats has overwritten it.
    count = 6;
    hr = m_pVideoPort->GetOutputFormats(m_pInputFormat, &count, outputs, DDVPFORMAT_VIDEO);
    if (hr != DD_OK && hr != DDERR_MOREDATA)
        return Fail(u"APP:ERROR:VIP: Get input formats FAILED!\r\n");
    // Only the presence of RGB 565 is checked; the entry found is not kept.
    for (DWORD i = 0; i < count && i < 6; ++i) {
        if (IsRgb565(outputs[i]))
            return true;
    }
    return Fail(u"APP:ERROR:VIP: Could not Get appropriate Output pixelformat!\r\n");
}

// Step 11: full screen in display mode 5, else the rectangle cut to the screen.
void CVideoWindow::FitWindow() {
    if (m_nDisplayMode == 5) {
        m_rcWindow = RECT{0, 0, m_nScreenWidth, m_nScreenHeight};
        return;
    }
    // right is a width here: with left 600, width 300 and a screen of 800, it is cut to 200.
    if (m_rcWindow.left + m_rcWindow.right > m_nScreenWidth)
        m_rcWindow.right = m_nScreenWidth - m_rcWindow.left;
    if (m_rcWindow.top + m_rcWindow.bottom > m_nScreenHeight)
        m_rcWindow.bottom = m_nScreenHeight - m_rcWindow.top;
}

// Step 12: the overlay the port writes into, cleared and hidden.
bool CVideoWindow::CreateOverlay() {
    std::memset(&m_ddCaps, 0, sizeof m_ddCaps);
    m_ddCaps.dwSize = sizeof m_ddCaps;
    if (m_pDD->GetCaps(&m_ddCaps, nullptr) != DD_OK)
        return Fail(u"APP:ERROR:VIP: GetCaps FAILED!\r\n");
    if (!(m_ddCaps.ddsCaps.dwCaps & DDSCAPS_OVERLAY))
        return Fail(u"APP:ERROR:VIP: Overlays are not supported in hardware!!\r\n");
    LONG align = static_cast<LONG>(m_ddCaps.dwOverlayAlignSize);
    // Rounds the width up to the hardware's alignment: 645 with an alignment of 16 becomes 41 * 16
    // = 656. An alignment of 0 means no rounding and must not reach the division.
    if (align != 0 && m_rcWindow.right % align != 0)
        m_rcWindow.right = (m_rcWindow.right / align + 1) * align;
    DDSURFACEDESC sd = {};
    sd.dwSize = sizeof sd;
    sd.dwFlags = DDSD_CAPS | DDSD_HEIGHT | DDSD_WIDTH | DDSD_BACKBUFFERCOUNT | DDSD_PIXELFORMAT;
    sd.ddsCaps.dwCaps = DDSCAPS_OVERLAY | DDSCAPS_FLIP | DDSCAPS_VIDEOMEMORY | DDSCAPS_VIDEOPORT;
    // Two back buffers and the front surface make a flip chain of three.
    sd.dwBackBufferCount = 2;
    sd.dwWidth = static_cast<DWORD>(m_rcWindow.right);
    sd.dwHeight = static_cast<DWORD>(m_rcWindow.bottom);
    sd.ddpfPixelFormat = kOverlayFormats[m_nOverlayFormat];
    if (m_pDD->CreateSurface(&sd, &m_pOverlay, nullptr) != DD_OK) {
        m_pOverlay = nullptr;
        return Fail(u"APP:ERROR:VIP: CVideoWindow Create Overlay surface FAILED!\r\n");
    }
    DDBLTFX fx = {};
    fx.dwSize = sizeof fx;
    fx.dwFillColor = 0;
    // The new surface is filled with 0 before it can be seen, so old video memory does not show.
    // It stays hidden until StartVideo calls ShowVideo.
    RECT all = {0, 0, m_rcWindow.right, m_rcWindow.bottom};
    if (m_pOverlay->Blt(&all, nullptr, nullptr, DDBLT_COLORFILL, &fx) != DD_OK)
        return Fail(u"APP:ERROR:VIP: Initialize Overlay surface to 0x0 FAILED!\r\n");
    m_pOverlay->UpdateOverlay(nullptr, m_pPrimary, nullptr, DDOVER_HIDE, nullptr);
    return true;
}

// Step 14: the picture settings (0..64 each) scaled to the port's ranges; a refused write is ignored.
void CVideoWindow::ApplyColorControls() {
    // With no configuration the port keeps the values it reported.
    if (!m_pConfig)
        return;
    const AppConfigData& d = m_pConfig->GetData();
    m_colorControl.lColorEnable = 1;
    // Multiplying before dividing keeps small settings from becoming 0: 1 gives 312, 32 gives
    // 10000 and 64 gives 20000.
    m_colorControl.lContrast = d.iVideoContrast * 20000 / 64;
    m_colorControl.lBrightness = d.iVideoBrightness * 10000 / 64;
    // Hue is centred on 32: 0 gives -180, 32 gives 0 and 64 gives 180.
    m_colorControl.lHue = (d.iVideoHUE - 32) * 180 / 32;
    m_colorControl.lSaturation = d.iVideoSaturation * 20000 / 64;
    m_pVideoPort->SetColorControls(&m_colorControl);
}

// Step 15: where the port writes, its flags and the crop of each field by input type.
bool CVideoWindow::FillPortInfo() {
    std::memset(&m_vpInfo, 0, sizeof m_vpInfo);
    m_vpInfo.dwSize = sizeof m_vpInfo;
    // An overlay is a surface of its own and is filled from its corner; on the primary surface the
    // picture has to start at the window's position.
    m_vpInfo.dwOriginX = m_bUseOverlay ? 0 : static_cast<DWORD>(m_rcWindow.left);
    m_vpInfo.dwOriginY = m_bUseOverlay ? 0 : static_cast<DWORD>(m_rcWindow.top);
    // Read after CreateOverlay, so the width includes any rounding for alignment.
    m_vpInfo.dwPrescaleWidth = static_cast<DWORD>(m_rcWindow.right);
    m_vpInfo.dwPrescaleHeight = static_cast<DWORD>(m_rcWindow.bottom);
    m_vpInfo.lpddpfInputFormat = m_pInputFormat;
    const LONG width = m_iSrcWidth, height = m_nSrcHeight;
    static const int kHighByte[4] = {0, 1, 2, 0};
    if (m_nInputType >= 0 && m_nInputType <= 3) {
        m_nVPFlagsHigh = kHighByte[m_nInputType];
        if (m_nPortType == 1) {
            // With 480 lines and 20 VBI lines the crop runs from -5 to 20 + 240 - 5 = 255, which
            // is 260 lines: the VBI lines and half the height.
            m_vpInfo.rCrop = RECT{0, -5, width, m_nVBILines + height / 2 - 5};
            m_vpInfo.dwVBIHeight = static_cast<DWORD>(m_nVBILines);
        } else {
            // Half the height less 4 lines: 480 gives 236.
            m_vpInfo.rCrop = RECT{0, 0, width, height / 2 - 4};
            m_vpInfo.dwVBIHeight = 4;
        }
    } else if (m_nInputType == 4) {
        m_nVPFlagsHigh = 0;
        // Type 4 keeps the full height instead of half of it.
        m_vpInfo.rCrop = RECT{0, 0, width, height};
        m_vpInfo.dwVBIHeight = 5;
    } else {
        return Fail(u"APP:ERROR:VIP: Format invalid.\r\n");
    }
    // The table's value goes into the top byte, so input type 2 adds 0x02000000 to the crop and
    // prescale flags.
    m_vpInfo.dwVPFlags = static_cast<DWORD>(m_nVPFlagsHigh) << 24 | DDVP_CROP | DDVP_PRESCALE;
    return true;
}

// The timer goes first, so that no later tick shows the video again, and the overlay is hidden
// while it still exists. The result of stopping the port is kept and logged only after the
// release, which happens either way.
void CVideoWindow::StopVideo() {
    if (!m_bRunning)
        return;
    if (m_hWnd)
        KillTimer(m_hWnd, kSignalTimer);
    ShowVideo(FALSE);
    m_bRunning = FALSE;
    HRESULT hr = m_pVideoPort ? m_pVideoPort->StopVideo() : DD_OK;
    ReleaseVideoObjects();
    if (hr != DD_OK)
        NKDbgPrintfW(u"APP:ERROR:VIP: Stop video FAILED %S!:%d\r\n", CVideoNames::DirectDrawResult(hr),
                     static_cast<int>(hr));
}

// Also runs after a partly finished start, so each pointer may be null. The port goes before its
// container, the overlay is hidden while the primary surface it lies on still exists, and the
// DirectDraw object that made the surfaces goes last.
void CVideoWindow::ReleaseVideoObjects() {
    ReleaseAndClear(m_pVideoPort);
    ReleaseAndClear(m_pVPContainer);
    if (m_pOverlay)
        m_pOverlay->UpdateOverlay(nullptr, m_pPrimary, nullptr, DDOVER_HIDE, nullptr);
    ReleaseAndClear(m_pOverlay);
    ReleaseAndClear(m_pPrimary);
    ReleaseAndClear(m_pDD);
    // Points into m_ddpfInput and owns nothing, so it is only cleared.
    m_pInputFormat = nullptr;
}
