// Start-up of the shell for now: the screen-sized UI window with EGL on it, one plain frame per paint.
#include <GLES/gl.h>

#include "windows.h"

namespace {

const WCHAR kUiClass[] = u"MAIN_UI_WINDOW";

struct Egl {
    EGLDisplay display = EGL_NO_DISPLAY;
    EGLContext context = EGL_NO_CONTEXT;
    EGLSurface surface = EGL_NO_SURFACE;
};

Egl g_egl;

bool Fail(const WCHAR* line) {
    OutputDebugString(line);
    return false;
}

bool SetUpEgl(HWND hWnd) {
    g_egl.display = eglGetDisplay(GetDC(hWnd));
    if (g_egl.display == EGL_NO_DISPLAY || eglGetError() != EGL_SUCCESS)
        return Fail(u"ERROR: failed on eglGetDisplay\n");
    EGLint major = 0, minor = 0;
    if (!eglInitialize(g_egl.display, &major, &minor))
        return Fail(u"ERROR: failed on eglInitialize\n");
    eglBindAPI(EGL_OPENGL_ES_API);
    const EGLint attribs[] = {
        EGL_BUFFER_SIZE, 32, EGL_RED_SIZE,     8, EGL_GREEN_SIZE, 8, EGL_BLUE_SIZE,      8, EGL_ALPHA_SIZE, 8,
        EGL_DEPTH_SIZE,  0,  EGL_STENCIL_SIZE, 0, EGL_SAMPLES,    0, EGL_SAMPLE_BUFFERS, 0, EGL_NONE};
    EGLint count = 0;
    eglChooseConfig(g_egl.display, attribs, nullptr, 0, &count);
    if (eglGetError() != EGL_SUCCESS || count < 1)
        return Fail(u"ERROR: failed on eglGetConfigs\n");
    EGLConfig* configs = new EGLConfig[count];
    eglChooseConfig(g_egl.display, attribs, configs, count, &count);
    if (eglGetError() != EGL_SUCCESS) {
        delete[] configs;
        return Fail(u"ERROR: failed on eglChooseConfig\n");
    }
    NKDbgPrintfW(u"eglChooseConfig numConfigs:%d\n", count);
    EGLConfig config = configs[0];
    delete[] configs;
    g_egl.context = eglCreateContext(g_egl.display, config, EGL_NO_CONTEXT, nullptr);
    if (eglGetError() != EGL_SUCCESS)
        return Fail(u"ERROR: failed in eglCreateContext\n");
    g_egl.surface = eglCreateWindowSurface(g_egl.display, config, hWnd, nullptr);
    if (eglGetError() != EGL_SUCCESS) {
        eglDestroyContext(g_egl.display, g_egl.context);
        g_egl.context = EGL_NO_CONTEXT;
        return Fail(u"ERROR: failed in eglCreateSurface\n");
    }
    eglMakeCurrent(g_egl.display, g_egl.surface, g_egl.surface, g_egl.context);
    EGLint error = eglGetError();
    if (error != EGL_SUCCESS) {
        NKDbgPrintfW(u"ERROR: failed in eglMakeCurrent,%x\n", error);
        return false;
    }
    NKDbgPrintfW(u"GL %S, EGL %S\n", reinterpret_cast<const char*>(glGetString(GL_VERSION)),
                 eglQueryString(g_egl.display, EGL_VERSION));
    return true;
}

void TearDownEgl() {
    if (g_egl.display == EGL_NO_DISPLAY)
        return;
    eglMakeCurrent(g_egl.display, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
    if (g_egl.context != EGL_NO_CONTEXT)
        eglDestroyContext(g_egl.display, g_egl.context);
    if (g_egl.surface != EGL_NO_SURFACE)
        eglDestroySurface(g_egl.display, g_egl.surface);
    eglTerminate(g_egl.display);
    eglReleaseThread();
    g_egl = Egl();
}

void Paint(HWND hWnd) {
    PAINTSTRUCT ps;
    BeginPaint(hWnd, &ps);
    if (g_egl.surface != EGL_NO_SURFACE) {
        glClearColor(0.0f, 0.2f, 0.4f, 1.0f);
        glClear(GL_COLOR_BUFFER_BIT);
        glFlush();
        eglSwapBuffers(g_egl.display, g_egl.surface);
    }
    EndPaint(hWnd, &ps);
}

LRESULT CALLBACK UiWndProc(HWND hWnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    switch (msg) {
    case WM_PAINT:
        Paint(hWnd);
        return 0;
    case WM_LBUTTONDOWN:
        NKDbgPrintfW(u"touch down %d,%d\n", GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam));
        return 0;
    case WM_CLOSE:
        DestroyWindow(hWnd);
        return 0;
    case WM_DESTROY:
        PostQuitMessage(0);
        return 0;
    default:
        return DefWindowProc(hWnd, msg, wParam, lParam);
    }
}

} // namespace

int WINAPI WinMain(HINSTANCE hInstance, HINSTANCE /*hPrevInstance*/, LPWSTR /*lpCmdLine*/, int nCmdShow) {
    WNDCLASS wc = {};
    wc.lpfnWndProc = UiWndProc;
    wc.hInstance = hInstance;
    wc.lpszClassName = kUiClass;
    if (!RegisterClass(&wc)) {
        Fail(u"ERROR: cannot register the UI window class\n");
        return 1;
    }
    HWND hWnd = CreateWindowEx(0, kUiClass, u"Main UI Window", WS_POPUP, 0, 0, GetSystemMetrics(SM_CXSCREEN),
                               GetSystemMetrics(SM_CYSCREEN), nullptr, nullptr, hInstance, nullptr);
    if (!hWnd) {
        Fail(u"ERROR: cannot create the UI window\n");
        return 1;
    }
    SetUpEgl(hWnd);
    ShowWindow(hWnd, nCmdShow);
    UpdateWindow(hWnd);

    MSG msg;
    while (GetMessage(&msg, nullptr, 0, 0)) {
        TranslateMessage(&msg);
        DispatchMessage(&msg);
    }
    TearDownEgl();
    UnregisterClass(kUiClass, hInstance);
    return static_cast<int>(msg.wParam);
}
