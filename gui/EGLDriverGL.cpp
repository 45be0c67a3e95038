/*
 * Brings EGL up on a window, presents frames and writes the last presented one to a bitmap file.
 * Start runs the base driver first, then display, config, context and surface, and only then the
 * GL state hooks, which need a current context. Captures get their frame in one of two ways,
 * chosen once in SetUpCapture: from a surface that preserves its content across swaps, or from a
 * read-back of the presented frames. In the first case BeginFrame has to come before drawing and
 * SwapBuffers after it, because together they track whether the surface still holds the presented
 * frame.
 */
#include "EGLDriverGL.h"

#include <GLES/gl.h>

#include <vector>

#include "ImageBufferGL.h"
#include "velmora/FrameCapture.h"

namespace {

// One 32-bit RGBA 8888 surface, no depth or stencil buffer, no multisampling.
const EGLint kConfigAttribs[] = {
    EGL_BUFFER_SIZE, 32, EGL_RED_SIZE,     8, EGL_GREEN_SIZE, 8, EGL_BLUE_SIZE,      8, EGL_ALPHA_SIZE, 8,
    EGL_DEPTH_SIZE,  0,  EGL_STENCIL_SIZE, 0, EGL_SAMPLES,    0, EGL_SAMPLE_BUFFERS, 0, EGL_NONE};

// Logs and returns FALSE, so that a failing step can do both in its return statement.
BOOL Fail(const WCHAR* pszLine) {
    OutputDebugString(pszLine);
    return FALSE;
}

// Keeps the top 5, 6 and 5 bits of red, green and blue and drops alpha: (255, 128, 0) becomes 31
// << 11 | 32 << 5 | 0 = 0xFC00.
WORD ToRgb565(const uint8_t* pRgba) {
    return static_cast<WORD>(((pRgba[0] >> 3) << 11) | ((pRgba[1] >> 2) << 5) | (pRgba[2] >> 3));
}

// The frame lies at the screen's origin; what it does not cover stays black. Rows go bottom first.
void CopyFrameAsRgb565(const velmora::CapturedFrame& frame, int nWidth, int nHeight, BYTE* pOut) {
    // The smaller of both sizes limits the copy, in width here and in height in the loop
    // condition, so neither the source nor the output is overrun.
    int nCopyWidth = frame.width < nWidth ? frame.width : nWidth;
    for (int y = 0; y < nHeight && y < frame.height; ++y) {
        const uint8_t* pSrc = &frame.rgba[static_cast<size_t>(y) * frame.width * 4];
        // Source row 0 goes to the last output row: with a height of 480 it lands in row 479. The
        // output must hold nWidth * nHeight * 2 bytes, with no padding between rows.
        BYTE* pDst = pOut + static_cast<size_t>(nHeight - 1 - y) * nWidth * 2;
        for (int x = 0; x < nCopyWidth; ++x) {
            WORD wPixel = ToRgb565(pSrc + static_cast<size_t>(x) * 4);
            // Low byte first, independent of the byte order of the processor.
            pDst[x * 2] = static_cast<BYTE>(wPixel);
            pDst[x * 2 + 1] = static_cast<BYTE>(wPixel >> 8);
        }
    }
}

} // namespace

CEGLDriverGL::CEGLDriverGL() = default;

CEGLDriverGL::~CEGLDriverGL() {
    // Nothing may ask for frames while EGL goes away.
    StopRenderThread();
    ReleaseEgl();
}

// A failure returns at once and leaves what was already made in the members, for example the
// context and surface when eglMakeCurrent fails; ReleaseEgl in the destructor takes them down.
BOOL CEGLDriverGL::Start(HWND hWnd, HINSTANCE hInstance, HINSTANCE hPrevInstance, LPWSTR lpCmdLine,
                         int nCmdShow, int nPriority) {
    if (!CRenderDriverGL::Start(hWnd, hInstance, hPrevInstance, lpCmdLine, nCmdShow, nPriority))
        return FALSE;
    if (!SetUpEgl(hWnd))
        return FALSE;
    SetUpCapture();
    InitGLState();
    PostInitGLState();
    return TRUE;
}

BOOL CEGLDriverGL::SetUpEgl(HWND hWnd) {
    eglGetError(); // an error left by earlier calls is not ours
    HDC hdc = GetDC(hWnd);
    m_eglDisplay = eglGetDisplay(hdc);
    ReleaseDC(hWnd, hdc);
    if (m_eglDisplay == EGL_NO_DISPLAY || eglGetError() != EGL_SUCCESS)
        return Fail(u"ERROR: failed on eglGetDisplay\n");
    EGLint nMajor = 0, nMinor = 0;
    if (!eglInitialize(m_eglDisplay, &nMajor, &nMinor))
        return Fail(u"ERROR: failed on eglInitialize\n");
    // Selects the API that eglCreateContext makes contexts for, so it comes before the context.
    eglBindAPI(EGL_OPENGL_ES_API);
    EGLConfig config = nullptr;
    if (!ChooseConfig(&config))
        return FALSE;
    if (!CreateContextAndSurface(config, hWnd))
        return FALSE;
    eglMakeCurrent(m_eglDisplay, m_eglSurface, m_eglSurface, m_eglContext);
    EGLint nError = eglGetError();
    if (nError != EGL_SUCCESS) {
        NKDbgPrintfW(u"ERROR: failed in eglMakeCurrent,%x\n", nError);
        return FALSE;
    }
    NKDbgPrintfW(u"GL_VERSION: %S, EGL_VERSION: %S\n", reinterpret_cast<const char*>(glGetString(GL_VERSION)),
                 eglQueryString(m_eglDisplay, EGL_VERSION));
    return TRUE;
}

BOOL CEGLDriverGL::ChooseConfig(EGLConfig* pConfig) {
    EGLint nConfigs = 0;
    // Without an output array EGL only reports the number of matches, which sizes the vector for
    // the second call. That call writes the count again, so it is checked again before the first
    // config is taken.
    eglChooseConfig(m_eglDisplay, kConfigAttribs, nullptr, 0, &nConfigs);
    if (eglGetError() != EGL_SUCCESS || nConfigs < 1)
        return Fail(u"ERROR: failed on eglGetConfigs\n");
    std::vector<EGLConfig> configs(nConfigs);
    eglChooseConfig(m_eglDisplay, kConfigAttribs, configs.data(), nConfigs, &nConfigs);
    if (eglGetError() != EGL_SUCCESS || nConfigs < 1)
        return Fail(u"ERROR: failed on eglChooseConfig\n");
    NKDbgPrintfW(u"eglChooseConfig numConfigs:%d\n", nConfigs);
    *pConfig = configs[0];
    return TRUE;
}

BOOL CEGLDriverGL::CreateContextAndSurface(EGLConfig config, HWND hWnd) {
    // Without an attribute list EGL makes an OpenGL ES 1.x context, the version with the
    // fixed-function pipeline.
    m_eglContext = eglCreateContext(m_eglDisplay, config, EGL_NO_CONTEXT, nullptr);
    if (eglGetError() != EGL_SUCCESS || m_eglContext == EGL_NO_CONTEXT) {
        m_eglContext = EGL_NO_CONTEXT;
        return Fail(u"ERROR: failed in eglCreateContext\n");
    }
    m_eglSurface = eglCreateWindowSurface(m_eglDisplay, config, hWnd, nullptr);
    if (eglGetError() != EGL_SUCCESS || m_eglSurface == EGL_NO_SURFACE) {
        m_eglSurface = EGL_NO_SURFACE;
        // Context and surface exist together or not at all after this function; the display stays
        // for ReleaseEgl.
        eglDestroyContext(m_eglDisplay, m_eglContext);
        m_eglContext = EGL_NO_CONTEXT;
        return Fail(u"ERROR: failed in eglCreateSurface\n");
    }
    return TRUE;
}

// Needs the surface, so it runs after SetUpEgl. EGL may refuse the preserved behaviour for the
// chosen config, and then frame capture is requested instead, until ReleaseEgl takes the request
// back.
void CEGLDriverGL::SetUpCapture() {
    // A frame nobody captures is not read back: the surface keeps it until the next one is drawn.
    m_bSurfaceKeepsFrame =
        eglSurfaceAttrib(m_eglDisplay, m_eglSurface, EGL_SWAP_BEHAVIOR, EGL_BUFFER_PRESERVED);
    if (m_bSurfaceKeepsFrame)
        return;
    eglGetError(); // the refusal is not left for the next caller to find
    velmora::RequestFrameCapture(true);
    m_bFrameCaptureRequested = true;
}

// Works from any stage of the set-up, since each step looks at its own flag or handle and resets
// it; a second call finds nothing to do. The last frame has to be kept first, while the surface
// that holds it still exists.
void CEGLDriverGL::ReleaseEgl() {
    if (m_bSurfaceKeepsFrame) {
        // Captured after the surface is gone, such as the final frame at exit.
        velmora::KeepLastFrame();
        velmora::SetSurfaceHoldsLastFrame(false);
        m_bSurfaceKeepsFrame = false;
    }
    if (m_bFrameCaptureRequested) {
        velmora::RequestFrameCapture(false);
        m_bFrameCaptureRequested = false;
    }
    if (m_eglDisplay == EGL_NO_DISPLAY)
        return;
    // EGL puts off destroying a context or surface that is still current, so both are detached
    // from the thread first.
    eglMakeCurrent(m_eglDisplay, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
    if (m_eglContext != EGL_NO_CONTEXT)
        eglDestroyContext(m_eglDisplay, m_eglContext);
    if (m_eglSurface != EGL_NO_SURFACE)
        eglDestroySurface(m_eglDisplay, m_eglSurface);
    eglTerminate(m_eglDisplay);
    eglReleaseThread();
    m_eglContext = EGL_NO_CONTEXT;
    m_eglSurface = EGL_NO_SURFACE;
    m_eglDisplay = EGL_NO_DISPLAY;
}

void CEGLDriverGL::BeginFrame() {
    if (!m_bSurfaceKeepsFrame)
        return;
    // A frame that will not be presented would wipe out the one on screen without replacing it.
    if (!m_bSwapEnabled)
        velmora::KeepLastFrame();
    velmora::SetSurfaceHoldsLastFrame(false);
}

BOOL CEGLDriverGL::SwapBuffers() {
    if (m_eglSurface == EGL_NO_SURFACE)
        return FALSE;
    glFlush();
    if (!eglSwapBuffers(m_eglDisplay, m_eglSurface))
        return FALSE;
    // Marked only after a successful swap; BeginFrame clears the mark before the next frame is
    // drawn.
    if (m_bSurfaceKeepsFrame)
        velmora::SetSurfaceHoldsLastFrame(true);
    return TRUE;
}

// The bitmap takes the size of the screen, not of the frame, with 2 bytes for each pixel. Without
// a presented frame or without pixel memory it returns FALSE before any file is written.
BOOL CEGLDriverGL::CaptureScreenToFile(const WCHAR* pszPath) {
    int nWidth = GetSystemMetrics(SM_CXSCREEN);
    int nHeight = GetSystemMetrics(SM_CYSCREEN);
    velmora::CapturedFrame frame;
    if (!velmora::GetLastPresentedFrame(&frame))
        return Fail(u"ERROR: CaptureScreenToFile: no presented frame to capture\n");
    CImageBufferGL image(nWidth, nHeight, 2);
    if (!image.GetPixels())
        return FALSE;
    CopyFrameAsRgb565(frame, nWidth, nHeight, image.GetPixels());
    image.SetInfo(nWidth, nHeight, 2, CImageBufferGL::kFormatRGB565);
    return image.SaveAsBmp(pszPath);
}
