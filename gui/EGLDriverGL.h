// The render driver with EGL: the display, context and window surface on the UI window, the buffer
// swap and the screen capture. The GUI controller derives from it and fills in the pure operations.
#pragma once

#include "RenderDriverGL.h"
#include "windows.h"

class CEGLDriverGL : public CRenderDriverGL {
public:
    CEGLDriverGL();
    // Releases EGL after the render thread has stopped.
    ~CEGLDriverGL() override;
    // The render thread, then EGL on the window, then InitGLState and PostInitGLState. FALSE when
    // either the thread or EGL could not be set up (EGL's failure is logged by its step).
    BOOL Start(HWND hWnd, HINSTANCE hInstance, HINSTANCE hPrevInstance, LPWSTR lpCmdLine, int nCmdShow,
               int nPriority) override;
    // The fixed GL state, once EGL is current.
    virtual BOOL InitGLState() = 0;
    // A second set-up hook after InitGLState.
    virtual void PostInitGLState() = 0;

    // Before a frame is drawn over the surface: it no longer holds the frame on screen.
    void BeginFrame();
    // Presents the frame drawn on the GUI thread.
    BOOL SwapBuffers();
    // Writes the screen as shown by the last presented frame to a 16-bit RGB565 bitmap file.
    BOOL CaptureScreenToFile(const WCHAR* pszPath);

protected:
    EGLSurface m_eglSurface = EGL_NO_SURFACE;
    EGLContext m_eglContext = EGL_NO_CONTEXT;
    EGLDisplay m_eglDisplay = EGL_NO_DISPLAY;

private:
    BOOL SetUpEgl(HWND hWnd);
    BOOL ChooseConfig(EGLConfig* pConfig);
    BOOL CreateContextAndSurface(EGLConfig config, HWND hWnd);
    void SetUpCapture();
    void ReleaseEgl();

    // The surface keeps the presented frame after a swap, so captures read it from there on demand.
    bool m_bSurfaceKeepsFrame = false;
    // Else every presented frame is read back for the captures, while EGL is up.
    bool m_bFrameCaptureRequested = false;
};
