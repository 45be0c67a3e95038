// The video window's life, its registry values and its setters.
#include "VideoWindow.h"

#include <cstdio>

#include "base/AppConfig.h"
#include "VideoNames.h"

namespace {

const WCHAR kRegistryKey[] = u"Drivers\\Display\\VPORT";
const WCHAR kDeinterlacingValue[] = u"deinterlacing_mode";
const WCHAR kColorSystemValue[] = u"color_system";
constexpr DWORD kDefaultDeinterlacing = 4;
constexpr DWORD kDefaultColorSystem = 0;

struct ColorTiming {
    int lines;
    int frameRate;
    int vbiLines;
};
// Indexed by colour system: 0 to 3 are 480 lines at 30 frames, 4 to 7 are 576 lines at 25.
const ColorTiming kColorTimings[8] = {{480, 30, 15}, {480, 30, 15}, {480, 30, 15}, {480, 30, 15},
                                      {576, 25, 1},  {576, 25, 8},  {576, 25, 1},  {576, 25, 8}};

// Indexed by window mode. The RECT fields hold x, y, width and height, not edges: mode 1 starts at
// x = 144 and is 512 wide, so it ends at 656. Entry 0 is a placeholder that SetWindowMode replaces
// with the screen size.
const RECT kModeRects[6] = {{0, 0, 0, 0},       {144, 80, 512, 288}, {300, 72, 384, 224},
                            {10, 10, 800, 480}, {168, 72, 464, 256}, {10, 10, 780, 380}};

const WCHAR* DeinterlacingText(int mode) {
    return CVideoNames::Deinterlacing(mode) ? CVideoNames::Deinterlacing(mode) : u"Unknown";
}

const WCHAR* ColorSystemText(int system) {
    return CVideoNames::ColorSystem(system) ? CVideoNames::ColorSystem(system) : u"Unknown";
}

// Reads into a local first, so a missing value, another type or a wrong size leaves *value as it
// was.
bool ReadDword(HKEY key, const WCHAR* name, DWORD* value) {
    DWORD type = 0, size = sizeof(DWORD), read = 0;
    if (RegQueryValueEx(key, name, nullptr, &type, reinterpret_cast<BYTE*>(&read), &size) != ERROR_SUCCESS ||
        type != REG_DWORD || size != sizeof(DWORD))
        return false;
    *value = read;
    return true;
}

void WriteDword(HKEY key, const WCHAR* name, DWORD value) {
    std::string text = velmora::Utf16ToUtf8(name);
    if (RegSetValueEx(key, name, 0, REG_DWORD, reinterpret_cast<const BYTE*>(&value), sizeof value) ==
        ERROR_SUCCESS)
        std::printf("write registry %s succeed, value = %d \r\n", text.c_str(), static_cast<int>(value));
    else
        std::printf("Fail to set registry %s \r\n", text.c_str());
    std::fflush(stdout);
}

} // namespace

// The video stops while its window still exists. Forget comes before the brush is deleted, so a
// window that outlives DestroyWindow no longer reaches this object. The library goes last because
// DirectDraw's code lives in it.
CVideoWindow::~CVideoWindow() {
    StopVideo();
    if (m_hWnd)
        DestroyWindow(m_hWnd);
    Forget(this);
    if (m_hEraseBrush)
        DeleteObject(m_hEraseBrush);
    if (m_hDDrawModule)
        FreeLibrary(m_hDDrawModule);
}

// FALSE means DirectDraw could not be loaded or lacks its entry point; the destructor frees a
// library that did load. The result does not cover the window itself: GetWindow() is null when
// that was not made.
BOOL CVideoWindow::Create(HINSTANCE hInstance, CAppConfig* pConfig, HWND hParent) {
    m_pConfig = pConfig;
    m_nScreenWidth = GetSystemMetrics(SM_CXSCREEN);
    m_nScreenHeight = GetSystemMetrics(SM_CYSCREEN);
    m_nDisplayMode = 2;
    m_nPortType = 1;
    m_nOverlayFormat = 1;
    m_nVBILines = 0;
    m_bUseOverlay = TRUE;
    m_rcWindow = kModeRects[1];
    m_iSrcWidth = 720;
    m_nSrcHeight = 480;
    m_nFrameRate = 30;
    // Starts from the defaults because LoadVideoSettings leaves the struct untouched when the key
    // cannot be opened. After a failed load both values are written back: a stored mode 2 without
    // a colour system is saved as 2 and 0.
    VideoSettings values = {kDefaultDeinterlacing, kDefaultColorSystem};
    if (!LoadVideoSettings(&values))
        SaveVideoSettings(values);
    m_nDeinterlacing = static_cast<int>(values.deinterlacing);
    m_nColorSystem = static_cast<int>(values.colorSystem);
    // Replaces the 480 lines, 30 frames and 0 VBI lines set above; a stored system outside 0 to 7
    // keeps them.
    ApplyColorSystemTiming(m_nColorSystem);

    m_hDDrawModule = LoadLibrary(u"ddraw.dll");
    if (!m_hDDrawModule) {
        NKDbgPrintfW(u"APP:ERROR:VIP: Don't support DDRAW!\r\n");
        return FALSE;
    }
    m_pfnDirectDrawCreate = reinterpret_cast<HRESULT (*)(GUID*, IDirectDraw**, IUnknown*)>(
        GetProcAddress(m_hDDrawModule, "DirectDrawCreate"));
    if (!m_pfnDirectDrawCreate) {
        NKDbgPrintfW(u"APP:ERROR:VIP: Could not Get DirectDrawCreate function\r\n");
        return FALSE;
    }
    WNDCLASS wc = {};
    wc.lpfnWndProc = WndProc;
    wc.hInstance = hInstance;
    wc.hbrBackground = static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH));
    wc.lpszClassName = u"CAM_VIDEO_WND";
    RegisterClass(&wc);
    // The position and size repeat kModeRects[1], which m_rcWindow was given above, so change them
    // together. The last argument hands this object to the window procedure through the creation
    // data.
    m_hWnd = CreateWindowEx(WS_EX_NOANIMATION, u"CAM_VIDEO_WND", u"Camera video window", WS_CHILD, 144, 80,
                            512, 288, hParent, nullptr, hInstance, this);
    if (m_hWnd)
        ShowWindow(m_hWnd, SW_HIDE);
    return TRUE;
}

// A missing colour system keeps the deinterlacing mode that was read; only the missing value takes
// its default.
BOOL CVideoWindow::LoadVideoSettings(VideoSettings* values) {
    HKEY key = nullptr;
    if (RegOpenKeyEx(HKEY_LOCAL_MACHINE, kRegistryKey, 0, 0, &key) != ERROR_SUCCESS) {
        NKDbgPrintfW(u"APP:ERROR:VIP: Registry %s is missing, use default interlacing mode %s \r\n",
                     kRegistryKey, DeinterlacingText(kDefaultDeinterlacing));
        return FALSE;
    }
    DWORD deinterlacing = kDefaultDeinterlacing, colorSystem = kDefaultColorSystem;
    // A missing deinterlacing mode alone does not make the load fail: the default is used for this
    // run and is not written back.
    if (!ReadDword(key, kDeinterlacingValue, &deinterlacing)) {
        NKDbgPrintfW(u"APP:ERROR:VIP: Fail to get registry %s value, use default interlacing mode %s \r\n",
                     kDeinterlacingValue, DeinterlacingText(kDefaultDeinterlacing));
        deinterlacing = kDefaultDeinterlacing;
    }
    values->deinterlacing = deinterlacing;
    if (!ReadDword(key, kColorSystemValue, &colorSystem)) {
        NKDbgPrintfW(u"APP:ERROR:VIP: Fail to get registry %s value, use default colorsystem %s \r\n",
                     kColorSystemValue, ColorSystemText(kDefaultColorSystem));
        values->colorSystem = kDefaultColorSystem;
        RegCloseKey(key);
        return FALSE;
    }
    values->colorSystem = colorSystem;
    RegCloseKey(key);
    return TRUE;
}

// RegCreateKeyEx opens the key when it already exists, so this serves the first save and later
// ones alike. Both values are written each time, so callers pass the current value of the one they
// did not change.
void CVideoWindow::SaveVideoSettings(const VideoSettings& values) {
    HKEY key = nullptr;
    DWORD disposition = 0;
    if (RegCreateKeyEx(HKEY_LOCAL_MACHINE, kRegistryKey, 0, nullptr, 0, 0, nullptr, &key, &disposition) !=
        ERROR_SUCCESS) {
        std::printf("Registry %s is missing and create fail! \r\n",
                    velmora::Utf16ToUtf8(kRegistryKey).c_str());
        std::fflush(stdout);
        return;
    }
    WriteDword(key, kDeinterlacingValue, values.deinterlacing);
    WriteDword(key, kColorSystemValue, values.colorSystem);
    RegCloseKey(key);
}

// A system outside the table leaves the timing unchanged; system 5, for example, gives 576 lines,
// 25 frames and 8 VBI lines.
void CVideoWindow::ApplyColorSystemTiming(int system) {
    if (system < 0 || system >= 8)
        return;
    m_nSrcHeight = kColorTimings[system].lines;
    m_nFrameRate = kColorTimings[system].frameRate;
    m_nVBILines = kColorTimings[system].vbiLines;
}

// An unknown type changes nothing. Narrowing applies to the types whose row allows it: type 0 with
// bNarrow gets a width of 696, type 1 stays at 720. The line count shares m_nSrcHeight with the
// colour system's timing, so whichever is set last wins; the frame rate is not touched here.
void CVideoWindow::SetInputType(int type, BOOL bNarrow) {
    struct InputType {
        int lines;
        bool narrows;
        int deinterlacing;
    };
    static const InputType kTypes[5] = {
        {480, true, 2}, {480, false, 2}, {576, false, 2}, {480, true, 2}, {480, true, 0}};
    if (type < 0 || type >= 5)
        return;
    m_nInputType = type;
    m_iSrcWidth = bNarrow && kTypes[type].narrows ? 696 : 720;
    m_nSrcHeight = kTypes[type].lines;
    if (bNarrow)
        NKDbgPrintfW(u"APP:MSG:VIP: m_iSrcWidth = %d\r\n", m_iSrcWidth);
    m_nPortType = 1;
    SetDeinterlacing(kTypes[type].deinterlacing);
    // Restarts a running picture after the new values are in place, so that StartVideo runs with
    // them. The 500 ms pause blocks the calling thread.
    if (m_bRunning) {
        StopVideo();
        Sleep(500);
        StartVideo();
    }
}

// The early return spares a registry write when the mode is unchanged. A running picture is not
// restarted here; SetInputType does that after its call.
void CVideoWindow::SetDeinterlacing(int mode) {
    if (mode == m_nDeinterlacing)
        return;
    m_nDeinterlacing = mode;
    SaveVideoSettings({static_cast<DWORD>(m_nDeinterlacing), static_cast<DWORD>(m_nColorSystem)});
}

void CVideoWindow::SetColorSystem(int system) {
    ApplyColorSystemTiming(system);
    // Compared before the member is overwritten. An unchanged system skips just the registry
    // write; the timing is applied and a running picture restarted all the same.
    bool changed = system != m_nColorSystem;
    m_nColorSystem = system;
    if (changed)
        SaveVideoSettings({static_cast<DWORD>(m_nDeinterlacing), static_cast<DWORD>(m_nColorSystem)});
    if (m_bRunning) {
        StopVideo();
        Sleep(500);
        StartVideo();
    }
}

void CVideoWindow::SetWindowMode(int mode) {
    if (mode == m_nWindowMode)
        return;
    // Stamped before the range check, so a rejected mode also renews the tick, while asking for
    // the current mode does not.
    m_dwModeTick = GetTickCount();
    if (mode < 0 || mode > 5)
        return;
    RECT r = kModeRects[mode];
    // Create measures the screen, so full screen needs it to have run; before that the size is 0
    // by 0.
    if (mode == 0)
        r = RECT{0, 0, m_nScreenWidth, m_nScreenHeight};
    SetRect(r.left, r.top, r.right, r.bottom);
    m_nWindowMode = mode;
}

void CVideoWindow::SetRect(int x, int y, int width, int height) {
    // Remembers the state from before StopVideo, so a picture that was stopped stays stopped. The
    // rectangle changes between stop and start, which lets the restart use the new place.
    BOOL wasRunning = m_bRunning;
    if (wasRunning)
        StopVideo();
    m_rcWindow = RECT{x, y, width, height};
    if (m_hWnd)
        SetWindowPos(m_hWnd, HWND_TOPMOST, x, y, width, height, 0);
    if (wasRunning)
        StartVideo();
}

void CVideoWindow::SetGestureCallback(VideoGestureCallback callback, void* pContext) {
    m_pfnOnGesture = callback;
    m_pGestureContext = pContext;
}

// The four callbacks share one context pointer. It is stored as given, so what it points to must
// live as long as the callbacks may be called.
void CVideoWindow::SetTouchCallbacks(VideoTouchCallback down, VideoTouchCallback move, VideoTouchCallback up,
                                     VideoTouchCallback doubleClick, void* pContext) {
    m_pfnOnTouchDown = down;
    m_pfnOnTouchMove = move;
    m_pfnOnTouchUp = up;
    m_pfnOnDoubleClick = doubleClick;
    m_pTouchContext = pContext;
}

// A null pointer skips that value. Right and bottom are returned without subtracting, since they
// already hold width and height: window mode 1 gives 144, 80, 512, 288.
void CVideoWindow::GetVideoRect(int* x, int* y, int* width, int* height) const {
    if (x)
        *x = m_rcWindow.left;
    if (y)
        *y = m_rcWindow.top;
    if (width)
        *width = m_rcWindow.right;
    if (height)
        *height = m_rcWindow.bottom;
}
