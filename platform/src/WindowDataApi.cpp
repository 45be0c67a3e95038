// Per-window values: the GWL_ slots, extra bytes, text and owner thread.
#include <cstring>

#include "LockedWindow.h"
#include "RemoteWindowClient.h"

using velmora::LockedWindow;
using velmora::Window;

namespace {

// The style bits that decide where a window sits in the tree stay as it was created with.
constexpr DWORD FixedStyle = WS_CHILD;
constexpr DWORD FixedExStyle = WS_EX_TOPMOST;

// The negative test comes first because the cast would turn -1 into a huge size. The whole value
// has to fit: with 8 extra bytes, index 4 passes for a 4-byte value (4 + 4 <= 8) but not for an
// 8-byte one (4 + 8 > 8).
bool ExtraSlot(const Window& window, int index, size_t size) {
    return index >= 0 && static_cast<size_t>(index) + size <= window.extra.size();
}

// Leaves *value alone when it returns false, so a caller's preset 0 survives. The named slots
// ignore size; it matters only for the extra bytes, where index is a byte offset.
bool GetSlot(const Window& window, int index, size_t size, LONG_PTR* value) {
    switch (index) {
    case GWL_WNDPROC:
        *value = reinterpret_cast<LONG_PTR>(window.proc);
        return true;
    case GWL_HINSTANCE:
        *value = reinterpret_cast<LONG_PTR>(window.instance);
        return true;
    case GWL_HWNDPARENT:
        *value = reinterpret_cast<LONG_PTR>(window.parent);
        return true;
    case GWL_STYLE:
        *value = static_cast<LONG>(window.style);
        return true;
    case GWL_EXSTYLE:
        *value = static_cast<LONG>(window.exStyle);
        return true;
    case GWL_USERDATA:
        *value = window.userData;
        return true;
    case GWL_ID:
        *value = window.id;
        return true;
    }
    if (!ExtraSlot(window, index, size))
        return false;
    // memcpy because the offset need not be aligned for the type. A LONG is read into its own
    // variable first, so that a negative one keeps its sign when widened to LONG_PTR.
    if (size == sizeof(LONG)) {
        LONG v;
        std::memcpy(&v, window.extra.data() + index, sizeof v);
        *value = v;
    } else {
        std::memcpy(value, window.extra.data() + index, sizeof *value);
    }
    return true;
}

// Has no case for GWL_HWNDPARENT: Set refuses that index before it gets here.
bool SetSlot(Window& window, int index, size_t size, LONG_PTR value) {
    switch (index) {
    case GWL_WNDPROC:
        window.proc = reinterpret_cast<WNDPROC>(value);
        return true;
    case GWL_HINSTANCE:
        window.instance = reinterpret_cast<HINSTANCE>(value);
        return true;
    case GWL_STYLE:
        // Takes the fixed bits from the current style and the rest from the caller. A visible
        // child (0x50000000) given 0x10000000 stays 0x50000000, since WS_CHILD (0x40000000) is put
        // back.
        window.style = (static_cast<DWORD>(value) & ~FixedStyle) | (window.style & FixedStyle);
        return true;
    case GWL_EXSTYLE:
        window.exStyle = (static_cast<DWORD>(value) & ~FixedExStyle) | (window.exStyle & FixedExStyle);
        return true;
    case GWL_USERDATA:
        window.userData = value;
        return true;
    case GWL_ID:
        window.id = value;
        return true;
    }
    if (!ExtraSlot(window, index, size))
        return false;
    if (size == sizeof(LONG)) {
        LONG v = static_cast<LONG>(value);
        std::memcpy(window.extra.data() + index, &v, sizeof v);
    } else {
        std::memcpy(window.extra.data() + index, &value, sizeof value);
    }
    return true;
}

LONG_PTR Get(HWND hWnd, int nIndex, size_t size) {
    LockedWindow window(hWnd);
    LONG_PTR value = 0;
    // The index error is set only for a window that was found; with none, the slot lookup is
    // skipped and 0 is returned.
    if (window && !GetSlot(*window, nIndex, size, &value))
        SetLastError(ERROR_INVALID_INDEX);
    return value;
}

LONG_PTR Set(HWND hWnd, int nIndex, size_t size, LONG_PTR value) {
    LockedWindow window(hWnd);
    LONG_PTR old = 0;
    if (!window)
        return old;
    // GetSlot both fetches the old value and checks the index, so nothing is written for a bad
    // one. The parent can be read but not replaced here: writing the field alone would leave the
    // children lists that searches walk unchanged.
    if (nIndex == GWL_HWNDPARENT || !GetSlot(*window, nIndex, size, &old)) {
        SetLastError(ERROR_INVALID_INDEX);
    } else {
        // The result can be ignored, as GetSlot has just accepted the same index and size under
        // the same lock.
        SetSlot(*window, nIndex, size, value);
        SetLastError(ERROR_SUCCESS); // a previous value of 0 is no failure
    }
    return old;
}

} // namespace

LONG GetWindowLong(HWND hWnd, int nIndex) {
    return static_cast<LONG>(Get(hWnd, nIndex, sizeof(LONG)));
}

LONG SetWindowLong(HWND hWnd, int nIndex, LONG dwNewLong) {
    return static_cast<LONG>(Set(hWnd, nIndex, sizeof(LONG), dwNewLong));
}

LONG_PTR GetWindowLongPtr(HWND hWnd, int nIndex) {
    return Get(hWnd, nIndex, sizeof(LONG_PTR));
}

LONG_PTR SetWindowLongPtr(HWND hWnd, int nIndex, LONG_PTR dwNewLong) {
    return Set(hWnd, nIndex, sizeof(LONG_PTR), dwNewLong);
}

// The text travels as a message, so the window's procedure decides what becomes of it. The handle
// is checked first to give a bad one its own error instead of a bare FALSE.
BOOL SetWindowText(HWND hWnd, LPCWSTR lpString) {
    if (!IsWindow(hWnd)) {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return FALSE;
    }
    return SendMessage(hWnd, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(lpString)) != 0;
}

int GetWindowText(HWND hWnd, LPWSTR lpString, int nMaxCount) {
    if (!lpString || nMaxCount <= 0)
        return 0;
    // Terminated before anything can fail, so the caller holds an empty string after a bad handle
    // or a message that wrote nothing.
    lpString[0] = 0;
    if (!IsWindow(hWnd)) {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return 0;
    }
    return static_cast<int>(
        SendMessage(hWnd, WM_GETTEXT, static_cast<WPARAM>(nMaxCount), reinterpret_cast<LPARAM>(lpString)));
}

int GetWindowTextLength(HWND hWnd) {
    if (!IsWindow(hWnd)) {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return 0;
    }
    return static_cast<int>(SendMessage(hWnd, WM_GETTEXTLENGTH, 0, 0));
}

DWORD GetWindowThreadProcessId(HWND hWnd, LPDWORD lpdwProcessId) {
    // For another process's window the process id is taken from the handle itself, while the
    // thread id has to be asked of the owner. If that query fails, *lpdwProcessId is left
    // untouched.
    if (velmora::RemoteWindowClient::IsRemote(hWnd)) {
        uint64_t thread = 0;
        if (!velmora::RemoteWindowClient::Query(hWnd, velmora::WireRequest::ThreadId, &thread))
            return 0;
        if (lpdwProcessId)
            *lpdwProcessId = static_cast<DWORD>(velmora::RemoteWindowClient::OwnerOf(hWnd));
        return static_cast<DWORD>(thread);
    }
    LockedWindow window(hWnd);
    if (!window)
        return 0;
    if (lpdwProcessId)
        *lpdwProcessId = GetCurrentProcessId();
    return window->threadId;
}
