// The video input window: a child of the main window whose picture is the external video input,
// brought through a DirectDraw video port into an overlay at the window's rectangle. It follows the
// input's signal and colour system every 2 s and keeps the deinterlacing mode and colour system under
// HKLM "Drivers\Display\VPORT" for the video-input driver.
#pragma once

#include "ddvideo.h"
#include "windows.h"

class CAppConfig;

// Callbacks of the window's touches (point, context, extra) and gestures (wParam, lParam, context).
typedef void (*VideoTouchCallback)(POINT pt, void* pContext, DWORD extra);
typedef void (*VideoGestureCallback)(WPARAM wParam, LPARAM lParam, void* pContext);

class CVideoWindow {
public:
    static constexpr UINT_PTR kSignalTimer = 129;
    static constexpr UINT kSignalPeriodMs = 2000;

    CVideoWindow() = default;
    virtual ~CVideoWindow();
    CVideoWindow(const CVideoWindow&) = delete;
    CVideoWindow& operator=(const CVideoWindow&) = delete;

    // hParent is the program's main window, whose child the video window becomes.
    BOOL Create(HINSTANCE hInstance, CAppConfig* pConfig, HWND hParent);
    void StartVideo();
    void StopVideo();
    void SetInputType(int type, BOOL bNarrow);
    void SetDeinterlacing(int mode);
    void SetColorSystem(int system);
    void SetWindowMode(int mode);
    void SetRect(int x, int y, int width, int height);
    void SetGestureCallback(VideoGestureCallback callback, void* pContext);
    void SetTouchCallbacks(VideoTouchCallback down, VideoTouchCallback move, VideoTouchCallback up,
                           VideoTouchCallback doubleClick, void* pContext);
    void GetVideoRect(int* x, int* y, int* width, int* height) const;
    void ShowVideo(BOOL bShow);

    BOOL IsRunning() const { return m_bRunning; }
    BOOL IsShown() const { return m_bShown; }
    BOOL HasSignal() const { return m_bSignal; }
    HWND GetWindow() const { return m_hWnd; }
    int GetWindowMode() const { return m_nWindowMode; }
    int GetInputType() const { return m_nInputType; }
    int GetDeinterlacing() const { return m_nDeinterlacing; }
    int GetColorSystem() const { return m_nColorSystem; }
    int GetSourceWidth() const { return m_iSrcWidth; }
    int GetSourceHeight() const { return m_nSrcHeight; }
    int GetFrameRate() const { return m_nFrameRate; }
    DWORD GetModeTick() const { return m_dwModeTick; }
    const DDVIDEOPORTINFO& GetPortInfo() const { return m_vpInfo; }

private:
    struct VideoSettings {
        DWORD deinterlacing;
        DWORD colorSystem;
    };

    static LRESULT CALLBACK WndProc(HWND hWnd, UINT msg, WPARAM wParam, LPARAM lParam);
    // The window procedure no longer hands messages to this object: a window another thread owns
    // outlives the destructor's DestroyWindow.
    static void Forget(CVideoWindow* pWindow);
    LRESULT HandleMessage(HWND hWnd, UINT msg, WPARAM wParam, LPARAM lParam);
    void OnButtonUp(LPARAM lParam);
    void CheckSignal();

    static BOOL LoadVideoSettings(VideoSettings* values);
    static void SaveVideoSettings(const VideoSettings& values);
    void ApplyColorSystemTiming(int system);

    // The steps of StartVideo; each false releases what was made.
    bool CreateObjects();
    bool ChoosePort(DDVIDEOPORTDESC* desc);
    bool ChooseFormats();
    bool CreateOverlay();
    void ApplyColorControls();
    bool FillPortInfo();
    void FitWindow();
    bool Fail(const WCHAR* message);
    void ReleaseVideoObjects();

    BOOL m_bRunning = FALSE;
    int m_nPortType = 1;
    int m_nDisplayMode = 2;
    int m_nVBILines = 0;
    BOOL m_bUseOverlay = TRUE;
    int m_nScreenWidth = 0;
    int m_nScreenHeight = 0;
    int m_nInputType = 1;
    int m_nVPFlagsHigh = 1;
    DWORD m_dwStartTick = 0;
    DWORD m_dwModeTick = 0;
    BOOL m_bSignal = FALSE;
    BOOL m_bShown = FALSE;
    RECT m_rcWindow = {144, 80, 512, 288}; // x, y, width, height
    int m_iSrcWidth = 720;
    int m_nSrcHeight = 480;
    int m_nFrameRate = 30;
    int m_nWindowMode = 1;
    CAppConfig* m_pConfig = nullptr;
    HRESULT (*m_pfnDirectDrawCreate)(GUID*, IDirectDraw**, IUnknown*) = nullptr;
    HMODULE m_hDDrawModule = nullptr;
    int m_nDeinterlacing = 4;
    int m_nColorSystem = -1;
    VideoTouchCallback m_pfnOnTouchDown = nullptr;
    VideoTouchCallback m_pfnOnTouchMove = nullptr;
    VideoTouchCallback m_pfnOnTouchUp = nullptr;
    VideoTouchCallback m_pfnOnDoubleClick = nullptr;
    void* m_pTouchContext = nullptr;
    VideoGestureCallback m_pfnOnGesture = nullptr;
    void* m_pGestureContext = nullptr;
    int m_nOverlayFormat = 1;
    HWND m_hWnd = nullptr;
    IDDVideoPortContainer* m_pVPContainer = nullptr;
    IDirectDrawVideoPort* m_pVideoPort = nullptr;
    DDPIXELFORMAT m_ddpfInput[4] = {};
    DDVIDEOPORTINFO m_vpInfo = {};
    DDCOLORCONTROL m_colorControl = {};
    IDirectDraw* m_pDD = nullptr;
    IDirectDrawSurface* m_pPrimary = nullptr;
    IDirectDrawSurface* m_pOverlay = nullptr;
    DDCAPS m_ddCaps = {};
    DDPIXELFORMAT* m_pInputFormat = nullptr; // the chosen entry of m_ddpfInput
    DWORD m_dwTouchDownTick = 0;
    HBRUSH m_hEraseBrush = nullptr;
};
